#include "MotionBlurSprite.h"

#include <GLES2/gl2.h>

#include "Director.h"
#include "Log.h"
#include "VexaProgramRegistry.h"

MotionBlurSprite* MotionBlurSprite::create(engine::Texture2D* texture) {
    auto* sprite = new MotionBlurSprite();
    if (!ShaderPassQuad::setUpSprite(sprite, texture)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    sprite->initProgram();
    engine::Size size = texture->getContentSize();
    sprite->mBlurFactorX = (1.f / size.width) * getBlurFactorX();
    sprite->mBlurFactorY = (1.f / size.height) * getBlurFactorY();
    sprite->mBlurAmount = engine::Vec2(0, 0);
    return sprite;
}

MotionBlurSprite::~MotionBlurSprite() {
    releaseRenderTextures();
}

float MotionBlurSprite::getBlurFactorX() {
    return engine::Director::getInstance().getWinSize().width / 800.f;
}

float MotionBlurSprite::getBlurFactorY() {
    return engine::Director::getInstance().getWinSize().height / 480.f;
}

void MotionBlurSprite::initProgram() {
    reloadRenderTextures();
    VexaProgramRegistry& registry = VexaProgramRegistry::getInstance();
    mPlainProgram = registry.getVexaProgram("default");
    mVerticalBlurProgram = registry.getVexaProgram("blury");
    mHorizontalBlurProgram = registry.getVexaProgram("blurx");
    if (!mPlainProgram || !mVerticalBlurProgram || !mHorizontalBlurProgram)
        ENGINE_REPORT("MotionBlurSprite: the shared programs are not registered (VexaShaders::initAllShaders)");
}

void MotionBlurSprite::releaseRenderTextures() {
    for (engine::RenderTexture*& rt : mRenderTextures) {
        if (rt) rt->release();
        rt = nullptr;
    }
}

void MotionBlurSprite::reloadRenderTextures() {
    releaseRenderTextures();
    engine::Size size = mTexture ? mTexture->getContentSize() : engine::Size();
    for (engine::RenderTexture*& rt : mRenderTextures) {
        rt = engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        if (rt) rt->retain();
    }
    mRenderTextureIndex = 0;
}

engine::RenderTexture* MotionBlurSprite::getRenderTexture() {
    engine::RenderTexture* rt = mRenderTextures[mRenderTextureIndex];
    mRenderTextureIndex = 1 - mRenderTextureIndex;
    return rt;
}

VexaShaderProgram* MotionBlurSprite::programFor(ShaderToBeUsed shader) const {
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

ShaderPassQuad MotionBlurSprite::localQuad() const {
    engine::Vertex corners[4];
    buildQuad(engine::AffineTransform(), corners);
    return ShaderPassQuad(corners);
}

void MotionBlurSprite::drawImageFromTextureToTexture(engine::Texture2D* source, engine::RenderTexture* target,
                                                     ShaderToBeUsed shader) {
    engine::GLRenderer* gl = ShaderPassQuad::drawingRenderer();
    VexaShaderProgram* program = programFor(shader);
    if (!gl || !source || !target || !program) return;
    if (!target->beginWithClear(engine::Color4F(0, 0, 0, 0))) return;
    ShaderPassQuad::enableAttributes();
    ShaderPassQuad::setBlend(mBlend);
    if (program->use(nullptr)) {
        bool fromPicture = !source->isRenderTarget();
        if (shader == ShaderToBeUsed::HorizontalBlur) {
            mHorizontalBlurSizeLocation = program->getUniformLocation("blurSize");
            glUniform1f(mHorizontalBlurSizeLocation, fromPicture ? mBlurFactorX * mBlurAmount.x : mBlurFactorX);
        } else if (shader == ShaderToBeUsed::VerticalBlur) {
            mVerticalBlurSizeLocation = program->getUniformLocation("blurSize");
            glUniform1f(mVerticalBlurSizeLocation, fromPicture ? mBlurFactorY * mBlurAmount.y : mBlurFactorY);
        }
        ShaderPassQuad::bindTexture(*gl, source);
        ShaderPassQuad quad = localQuad();
        // A render target holds the quad the right way up at its own pixels; read those back.
        if (!fromPicture) quad = quad.forRenderTarget(source->getPixelsWide(), source->getPixelsHigh());
        quad.draw(*gl);
    }
    target->end();
}

void MotionBlurSprite::draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) {
    engine::GLRenderer* gl = ShaderPassQuad::drawingRenderer();
    if (!gl || gl != ctx.renderer) {
        // No GL to run the passes on (the null renderer): count it as the plain sprite.
        Sprite::draw(ctx, nodeToWorld);
        return;
    }
    if (!mTexture || !mRenderTextures[0] || !mRenderTextures[1] || !mPlainProgram) return;

    engine::RenderTexture* r = getRenderTexture();
    drawImageFromTextureToTexture(mTexture, r, ShaderToBeUsed::HorizontalBlur);

    // The blend stays the sprite's own, as the pass left it.
    ShaderPassQuad::enableAttributes();
    ShaderPassQuad::setBlend(mBlend);
    float model[16];
    ShaderPassQuad::modelMatrix(nodeToWorld, model);
    if (mPlainProgram->use(model)) {
        engine::Texture2D* result = r->getTexture();
        ShaderPassQuad::bindTexture(*gl, result);
        ShaderPassQuad::setLinearClampParameters();
        localQuad().forRenderTarget(result->getPixelsWide(), result->getPixelsHigh()).draw(*gl);
    }
    gl->resetStateCache();
}
