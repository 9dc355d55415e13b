/*
 * Draws the glow of a texture by running the inherited bright and blur passes off screen and
 * blending the last result onto the screen. create() prepares the render textures, programs and
 * blur steps; draw() repeats the passes on each call.
 */
#include "BloomSprite.h"

#include "Log.h"
#include "VexaProgramRegistry.h"

BloomSprite* BloomSprite::create(engine::Texture2D* texture, const engine::BlendFunc& finalBlend) {
    auto* sprite = new BloomSprite();
    if (!ShaderPassQuad::setUpSprite(sprite, texture)) {
        // Not autoreleased yet, so it is deleted directly.
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    // Needs the texture set first, since the render textures take their size from it.
    sprite->initProgram();
    engine::Size size = texture->getContentSize();
    // One texel scaled by the window factor: a texture 200 wide in a window 1600 wide gives 2 /
    // 200 = 0.01.
    sprite->mBlurFactorX = (1.f / size.width) * getBlurFactorX();
    sprite->mBlurFactorY = (1.f / size.height) * getBlurFactorY();
    sprite->mFinalBlend = finalBlend;
    return sprite;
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

void BloomSprite::draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) {
    engine::GLRenderer* gl = passRenderer(ctx, nodeToWorld);
    if (!gl || !mTexture || !hasRenderTextures() || !mBrightPassProgram || !mPlainProgram) return;
    engine::RenderTexture* result = drawGlowPasses(*gl);
    drawResult(*gl, nodeToWorld, result, mFinalBlend, false);
}
