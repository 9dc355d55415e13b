#include "BloomSprite.h"

#include <GLES2/gl2.h>

#include "Director.h"
#include "Log.h"
#include "VexaProgramRegistry.h"

BloomSprite* BloomSprite::create(engine::Texture2D* texture, const engine::BlendFunc& finalBlend) {
    auto* sprite = new BloomSprite();
    if (!ShaderPassQuad::setUpSprite(sprite, texture)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    sprite->initProgram();
    engine::Size size = texture->getContentSize();
    sprite->mBlurFactorX = (1.f / size.width) * getBlurFactorX();
    sprite->mBlurFactorY = (1.f / size.height) * getBlurFactorY();
    sprite->mFinalBlend = finalBlend;
    return sprite;
}

BloomSprite::~BloomSprite() {
    releaseRenderTextures();
}

float BloomSprite::getBlurFactorX() {
    return engine::Director::getInstance().getWinSize().width / 800.f;
}

float BloomSprite::getBlurFactorY() {
    return engine::Director::getInstance().getWinSize().height / 480.f;
}

void BloomSprite::initProgram() {
    reloadRenderTextures();
    VexaProgramRegistry& registry = VexaProgramRegistry::getInstance();
    mBrightPassProgram = registry.getVexaProgram("brightpass");
    mPlainProgram = registry.getVexaProgram("default");
    mVerticalBlurProgram = registry.getVexaProgram("blury");
    mHorizontalBlurProgram = registry.getVexaProgram("blurx");
    if (!mBrightPassProgram || !mPlainProgram || !mVerticalBlurProgram || !mHorizontalBlurProgram)
        ENGINE_REPORT("BloomSprite: the shared programs are not registered (VexaShaders::initAllShaders)");
}

void BloomSprite::releaseRenderTextures() {
    for (engine::RenderTexture*& rt : mRenderTextures) {
        if (rt) rt->release();
        rt = nullptr;
    }
}

void BloomSprite::reloadRenderTextures() {
    releaseRenderTextures();
    engine::Size size = mTexture ? mTexture->getContentSize() : engine::Size();
    for (engine::RenderTexture*& rt : mRenderTextures) {
        rt = engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        if (rt) rt->retain();
    }
    mRenderTextureIndex = 0;
}

engine::RenderTexture* BloomSprite::getRenderTexture() {
    engine::RenderTexture* rt = mRenderTextures[mRenderTextureIndex];
    mRenderTextureIndex = 1 - mRenderTextureIndex;
    return rt;
}

VexaShaderProgram* BloomSprite::programFor(ShaderToBeUsed shader) const {
    switch (shader) {
        case ShaderToBeUsed::HorizontalBlur:
            return mHorizontalBlurProgram.get();
        case ShaderToBeUsed::VerticalBlur:
            return mVerticalBlurProgram.get();
        case ShaderToBeUsed::Plain:
            break;
    }
    return mPlainProgram.get();
}

ShaderPassQuad BloomSprite::localQuad() const {
    engine::Vertex corners[4];
    buildQuad(engine::AffineTransform(), corners);
    return ShaderPassQuad(corners);
}

void BloomSprite::drawImageFromTextureToTexture(engine::Texture2D* source, engine::RenderTexture* target,
                                                ShaderToBeUsed shader) {
    engine::GLRenderer* gl = ShaderPassQuad::drawingRenderer();
    VexaShaderProgram* program = programFor(shader);
    if (!gl || !source || !target || !program) return;
    if (!target->beginWithClear(engine::Color4F(0, 0, 0, 0))) return;
    ShaderPassQuad::enableAttributes();
    ShaderPassQuad::setBlend(mBlend);
    if (program->use(nullptr)) {
        if (shader == ShaderToBeUsed::HorizontalBlur) {
            mHorizontalBlurSizeLocation = program->getUniformLocation("blurSize");
            glUniform1f(mHorizontalBlurSizeLocation, mBlurFactorX);
        } else if (shader == ShaderToBeUsed::VerticalBlur) {
            mVerticalBlurSizeLocation = program->getUniformLocation("blurSize");
            glUniform1f(mVerticalBlurSizeLocation, mBlurFactorY);
        }
        ShaderPassQuad::bindTexture(*gl, source);
        ShaderPassQuad quad = localQuad();
        // A render target holds the quad the right way up at its own pixels; read those back.
        if (source->isRenderTarget()) quad = quad.forRenderTarget(source->getPixelsWide(), source->getPixelsHigh());
        quad.draw(*gl);
    }
    target->end();
}

void BloomSprite::draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) {
    engine::GLRenderer* gl = ShaderPassQuad::drawingRenderer();
    if (!gl || gl != ctx.renderer) {
        // No GL to run the passes on (the null renderer): count it as the plain sprite.
        Sprite::draw(ctx, nodeToWorld);
        return;
    }
    if (!mTexture || !mRenderTextures[0] || !mRenderTextures[1] || !mBrightPassProgram || !mPlainProgram) return;
    ShaderPassQuad quad = localQuad();

    engine::RenderTexture* a = getRenderTexture();
    if (a->beginWithClear(engine::Color4F(0, 0, 0, 0))) {
        ShaderPassQuad::enableAttributes();
        ShaderPassQuad::setBlend(mBlend);
        if (mBrightPassProgram->use(nullptr)) {
            ShaderPassQuad::bindTexture(*gl, mTexture);
            quad.draw(*gl);
        }
        a->end();
    }
    engine::RenderTexture* b = getRenderTexture();
    drawImageFromTextureToTexture(a->getTexture(), b, ShaderToBeUsed::HorizontalBlur);
    engine::RenderTexture* c = getRenderTexture();
    drawImageFromTextureToTexture(b->getTexture(), c, ShaderToBeUsed::VerticalBlur);

    ShaderPassQuad::enableAttributes();
    ShaderPassQuad::setBlend(mFinalBlend);
    float model[16];
    ShaderPassQuad::modelMatrix(nodeToWorld, model);
    if (mPlainProgram->use(model)) {
        engine::Texture2D* result = c->getTexture();
        ShaderPassQuad::bindTexture(*gl, result);
        ShaderPassQuad::setLinearClampParameters();
        quad.forRenderTarget(result->getPixelsWide(), result->getPixelsHigh()).draw(*gl);
    }
    gl->resetStateCache();
}
