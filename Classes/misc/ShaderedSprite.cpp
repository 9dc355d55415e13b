/*
 * Builds a sprite with its own bright pass, plain and two blur programs, then draws it by running
 * the glow passes off screen and putting their result on screen with the final blend. Creation
 * attaches the texture first, because the render textures and the blur steps both depend on it.
 * The uniform locations saved while building are handed back during the passes through
 * blurSizeLocation.
 */
#include "ShaderedSprite.h"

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
        // Not yet in the autorelease pool, so it is deleted directly.
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    sprite->initProgram();
    // One texel in texture coordinates: 256 pixels wide gives 1/256. setUpSprite has already ruled
    // out a zero size.
    sprite->mBlurFactorX = 1.f / static_cast<float>(texture->getPixelsWide());
    sprite->mBlurFactorY = 1.f / static_cast<float>(texture->getPixelsHigh());
    sprite->mFinalBlend = finalBlend;
    return sprite;
}

void ShaderedSprite::initProgram() {
    reloadRenderTextures();
    mBrightPassProgram = buildOwnProgram("misc/frag_bright_pass.csh");
    mPlainProgram = buildOwnProgram("misc/frag_normal.csh");
    mVerticalBlurProgram = buildOwnProgram("misc/frag_blur_vert.csh");
    // Locations exist only after linking, and building the program again would require reading
    // them again.
    mVerticalBlurSizeLocation = mVerticalBlurProgram->getUniformLocation("blurSize");
    VEXA_CHECK_GL_ERROR();
    mHorizontalBlurProgram = buildOwnProgram("misc/frag_blur_hor.csh");
    mHorizontalBlurSizeLocation = mHorizontalBlurProgram->getUniformLocation("blurSize");
    VEXA_CHECK_GL_ERROR();
}

int ShaderedSprite::blurSizeLocation(ShaderToBeUsed shader, VexaShaderProgram*) {
    // Everything except VerticalBlur gets the horizontal location, Plain included.
    return shader == ShaderToBeUsed::VerticalBlur ? mVerticalBlurSizeLocation : mHorizontalBlurSizeLocation;
}

void ShaderedSprite::draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) {
    engine::GLRenderer* gl = passRenderer(ctx, nodeToWorld);
    // The passes need the renderer, the texture, the targets and these programs together; if one
    // is missing nothing is drawn this frame.
    if (!gl || !mTexture || !hasRenderTextures() || !mBrightPassProgram || !mPlainProgram) return;
    engine::RenderTexture* result = drawGlowPasses(*gl);
    drawResult(*gl, nodeToWorld, result, mFinalBlend, true);
}
