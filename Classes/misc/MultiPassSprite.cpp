/*
 * Runs the off-screen shader passes for sprites that need them. A subclass's draw() calls
 * passRenderer, stops on null, runs its passes and hands the last target to drawResult. The passes
 * work in the sprite's local space; the node's transform is applied only in drawResult. The two
 * render textures are handed out alternately, so a pass can read the latest result while writing
 * into the other one.
 */
#include "MultiPassSprite.h"

#include <GLES2/gl2.h>

#include "Director.h"

MultiPassSprite::~MultiPassSprite() {
    releaseRenderTextures();
}

float MultiPassSprite::getBlurFactorX() {
    return engine::Director::getInstance().getWinSize().width / 800.f;
}

float MultiPassSprite::getBlurFactorY() {
    return engine::Director::getInstance().getWinSize().height / 480.f;
}

// Clearing each slot lets this be called repeatedly, as reloadRenderTextures and the destructor
// both do.
void MultiPassSprite::releaseRenderTextures() {
    for (engine::RenderTexture*& rt : mRenderTextures) {
        if (rt) rt->release();
        rt = nullptr;
    }
}

void MultiPassSprite::reloadRenderTextures() {
    releaseRenderTextures();
    engine::Size size = mTexture ? mTexture->getContentSize() : engine::Size();
    for (engine::RenderTexture*& rt : mRenderTextures) {
        rt = engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        // releaseRenderTextures gives this reference back. A failed create leaves the slot null,
        // which hasRenderTextures reports.
        if (rt) rt->retain();
    }
    mRenderTextureIndex = 0;
}

engine::RenderTexture* MultiPassSprite::getRenderTexture() {
    engine::RenderTexture* rt = mRenderTextures[mRenderTextureIndex];
    mRenderTextureIndex = 1 - mRenderTextureIndex;
    return rt;
}

// The pointer is borrowed from the RefPtr members and is null when the program was never obtained,
// so the caller has to check it.
VexaShaderProgram* MultiPassSprite::programFor(ShaderToBeUsed shader) const {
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

float MultiPassSprite::blurStep(ShaderToBeUsed shader, const engine::Texture2D*) const {
    return shader == ShaderToBeUsed::VerticalBlur ? mBlurFactorY : mBlurFactorX;
}

// This version asks the program on each call and records the answer in the field of the shader's
// axis.
int MultiPassSprite::blurSizeLocation(ShaderToBeUsed shader, VexaShaderProgram* program) {
    int location = program->getUniformLocation("blurSize");
    (shader == ShaderToBeUsed::VerticalBlur ? mVerticalBlurSizeLocation : mHorizontalBlurSizeLocation) = location;
    return location;
}

// Built with the identity transform because drawResult passes the node's transform as the model
// matrix; corners already in world space would be transformed twice.
ShaderPassQuad MultiPassSprite::localQuad() const {
    engine::Vertex corners[4];
    buildQuad(engine::AffineTransform(), corners);
    return ShaderPassQuad(corners);
}

void MultiPassSprite::drawImageFromTextureToTexture(engine::Texture2D* source, engine::RenderTexture* target,
                                                    ShaderToBeUsed shader) {
    engine::GLRenderer* gl = ShaderPassQuad::drawingRenderer();
    VexaShaderProgram* program = programFor(shader);
    if (!gl || !source || !target || !program) return;
    // Clearing to transparent keeps the target's previous content out of the result. When the
    // begin fails, the pass leaves before end(), which belongs to a successful begin.
    if (!target->beginWithClear(engine::Color4F(0, 0, 0, 0))) return;
    ShaderPassQuad::enableAttributes();
    ShaderPassQuad::setBlend(mBlend);
    if (program->use(nullptr)) {
        if (shader != ShaderToBeUsed::Plain) glUniform1f(blurSizeLocation(shader, program), blurStep(shader, source));
        ShaderPassQuad::bindTexture(*gl, source);
        ShaderPassQuad quad = localQuad();
        // A render target holds the quad the right way up at its own pixels; read those back.
        if (source->isRenderTarget()) quad = quad.forRenderTarget(source->getPixelsWide(), source->getPixelsHigh());
        quad.draw(*gl);
    }
    target->end();
}

engine::GLRenderer* MultiPassSprite::passRenderer(engine::RenderContext& ctx,
                                                  const engine::AffineTransform& nodeToWorld) {
    engine::GLRenderer* gl = ShaderPassQuad::drawingRenderer();
    if (!gl || gl != ctx.renderer) {
        // No GL to run the passes on (the null renderer): count it as the plain sprite.
        Sprite::draw(ctx, nodeToWorld);
        return nullptr;
    }
    return gl;
}

// Uses the render textures and the bright pass program without testing them, so the caller must
// have checked both.
engine::RenderTexture* MultiPassSprite::drawGlowPasses(engine::GLRenderer& gl) {
    engine::RenderTexture* a = getRenderTexture();
    if (a->beginWithClear(engine::Color4F(0, 0, 0, 0))) {
        ShaderPassQuad::enableAttributes();
        ShaderPassQuad::setBlend(mBlend);
        if (mBrightPassProgram->use(nullptr)) {
            ShaderPassQuad::bindTexture(gl, mTexture);
            localQuad().draw(gl);
        }
        a->end();
    }
    engine::RenderTexture* b = getRenderTexture();
    drawImageFromTextureToTexture(a->getTexture(), b, ShaderToBeUsed::HorizontalBlur);
    // The third hand-out is the first target again: starting at index 0, a and c are render
    // texture 0 and b is 1. Overwriting it works because the horizontal pass has already read it.
    // The index ends at 1, so the next draw starts with the other target.
    engine::RenderTexture* c = getRenderTexture();
    drawImageFromTextureToTexture(b->getTexture(), c, ShaderToBeUsed::VerticalBlur);
    return c;
}

void MultiPassSprite::drawResult(engine::GLRenderer& gl, const engine::AffineTransform& nodeToWorld,
                                 engine::RenderTexture* result, const engine::BlendFunc& blend, bool mipmapped) {
    ShaderPassQuad::enableAttributes();
    ShaderPassQuad::setBlend(blend);
    float model[16];
    ShaderPassQuad::modelMatrix(nodeToWorld, model);
    if (mPlainProgram->use(model)) {
        engine::Texture2D* texture = result->getTexture();
        ShaderPassQuad::bindTexture(gl, texture);
        if (mipmapped) {
            // These calls act on the bound texture, so the bind above must come first. The
            // minifying filter reads mip levels, which are generated anew here because the passes
            // redraw the base level.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glGenerateMipmap(GL_TEXTURE_2D);
        } else {
            ShaderPassQuad::setLinearClampParameters();
        }
        localQuad().forRenderTarget(texture->getPixelsWide(), texture->getPixelsHigh()).draw(gl);
    }
    // The attributes, blend and texture were set outside the renderer's own drawing, so its cached
    // state is dropped, even when the program could not be used.
    gl.resetStateCache();
}
