/*
 * Draws a texture smeared horizontally: one blur pass into a render texture, then that result on
 * screen. The owner's blur amount enters through the blurStep override, which the inherited pass
 * calls for its uniform, so a change takes effect at the next draw without rebuilding anything.
 */
#include "MotionBlurSprite.h"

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
    // The blur step from the plain texture is 0 until setBlurAmount is called.
    sprite->mBlurAmount = engine::Vec2(0, 0);
    return sprite;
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

// The amount applies only to a plain source, so a pass that reads an already blurred render
// texture does not scale by it again. With a blur factor of 0.01 and x at 0.5, the first pass
// steps 0.005.
float MotionBlurSprite::blurStep(ShaderToBeUsed shader, const engine::Texture2D* source) const {
    float step = MultiPassSprite::blurStep(shader, source);
    if (source->isRenderTarget()) return step;
    return step * (shader == ShaderToBeUsed::VerticalBlur ? mBlurAmount.y : mBlurAmount.x);
}

void MotionBlurSprite::draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) {
    engine::GLRenderer* gl = passRenderer(ctx, nodeToWorld);
    if (!gl || !mTexture || !hasRenderTextures() || !mPlainProgram) return;
    // Each hand-out flips the index, so successive draws alternate between the two targets.
    engine::RenderTexture* result = getRenderTexture();
    drawImageFromTextureToTexture(mTexture, result, ShaderToBeUsed::HorizontalBlur);
    // The blend stays the sprite's own, as the pass left it.
    drawResult(*gl, nodeToWorld, result, mBlend, false);
}
