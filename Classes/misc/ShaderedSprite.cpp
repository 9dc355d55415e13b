#include "ShaderedSprite.h"

#include <GLES2/gl2.h>

#include "VexaShaders.h"

namespace {

VexaShaderProgram* buildOwnProgram(const char* fragmentFile) {
    VexaShaderProgram* program = VexaShaderProgram::create();
    VexaShaders::buildProgramFromFragmentFile(program, fragmentFile);
    return program;
}

}  // namespace

ShaderedSprite* ShaderedSprite::create(engine::Texture2D* texture, const engine::BlendFunc& finalBlend) {
    auto* sprite = new ShaderedSprite();
    if (!ShaderPassQuad::setUpSprite(sprite, texture)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    sprite->initProgram();
    sprite->mBlurFactorX = 1.f / static_cast<float>(texture->getPixelsWide());
    sprite->mBlurFactorY = 1.f / static_cast<float>(texture->getPixelsHigh());
    sprite->mFinalBlend = finalBlend;
    return sprite;
}

ShaderedSprite::~ShaderedSprite() {
    releaseRenderTextures();
}

void ShaderedSprite::initProgram() {
    releaseRenderTextures();
    engine::Size size = mTexture ? mTexture->getContentSize() : engine::Size();
    for (engine::RenderTexture*& rt : mRenderTextures) {
        rt = engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        if (rt) rt->retain();
    }
    mRenderTextureIndex = 0;

    mBrightPassProgram = buildOwnProgram("misc/frag_bright_pass.csh");
    mPlainProgram = buildOwnProgram("misc/frag_normal.csh");
    mVerticalBlurProgram = buildOwnProgram("misc/frag_blur_vert.csh");
    mVerticalBlurSizeLocation = mVerticalBlurProgram->getUniformLocation("blurSize");
    VEXA_CHECK_GL_ERROR();
    mHorizontalBlurProgram = buildOwnProgram("misc/frag_blur_hor.csh");
    mHorizontalBlurSizeLocation = mHorizontalBlurProgram->getUniformLocation("blurSize");
    VEXA_CHECK_GL_ERROR();
}

void ShaderedSprite::releaseRenderTextures() {
    for (engine::RenderTexture*& rt : mRenderTextures) {
        if (rt) rt->release();
        rt = nullptr;
    }
}

engine::RenderTexture* ShaderedSprite::getRenderTexture() {
    engine::RenderTexture* rt = mRenderTextures[mRenderTextureIndex];
    mRenderTextureIndex = 1 - mRenderTextureIndex;
    return rt;
}

VexaShaderProgram* ShaderedSprite::programFor(ShaderToBeUsed shader) const {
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

ShaderPassQuad ShaderedSprite::localQuad() const {
    engine::Vertex corners[4];
    buildQuad(engine::AffineTransform(), corners);
    return ShaderPassQuad(corners);
}

void ShaderedSprite::drawImageFromTextureToTexture(engine::Texture2D* source, engine::RenderTexture* target,
                                                   ShaderToBeUsed shader) {
    engine::GLRenderer* gl = ShaderPassQuad::drawingRenderer();
    VexaShaderProgram* program = programFor(shader);
    if (!gl || !source || !target || !program) return;
    if (!target->beginWithClear(engine::Color4F(0, 0, 0, 0))) return;
    ShaderPassQuad::enableAttributes();
    ShaderPassQuad::setBlend(mBlend);
    if (program->use(nullptr)) {
        // The locations read once when the programs were linked.
        if (shader == ShaderToBeUsed::HorizontalBlur)
            glUniform1f(mHorizontalBlurSizeLocation, mBlurFactorX);
        else if (shader == ShaderToBeUsed::VerticalBlur)
            glUniform1f(mVerticalBlurSizeLocation, mBlurFactorY);
        ShaderPassQuad::bindTexture(*gl, source);
        ShaderPassQuad quad = localQuad();
        // A render target holds the quad the right way up at its own pixels; read those back.
        if (source->isRenderTarget()) quad = quad.forRenderTarget(source->getPixelsWide(), source->getPixelsHigh());
        quad.draw(*gl);
    }
    target->end();
}

void ShaderedSprite::draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) {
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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenerateMipmap(GL_TEXTURE_2D);
        quad.forRenderTarget(result->getPixelsWide(), result->getPixelsHigh()).draw(*gl);
    }
    gl->resetStateCache();
}
