#pragma once
// A sprite drawn as the glow of its texture: a bright pass, a horizontal and a vertical blur in
// two render textures taken in turn, then the result drawn with the blend given at creation.
// Its programs come from the registry, so VexaShaders::initAllShaders must have run first.
#include "Ref.h"
#include "RenderTexture.h"
#include "ShaderPassQuad.h"
#include "ShaderToBeUsed.h"
#include "Sprite.h"
#include "VexaShaderProgram.h"

class BloomSprite : public engine::Sprite {
public:
    // Null when the sprite cannot be set up with the texture.
    static BloomSprite* create(engine::Texture2D* texture, const engine::BlendFunc& finalBlend);
    ~BloomSprite() override;

    // Makes the render textures and takes the programs from the registry.
    virtual void initProgram();
    // New render textures of the texture's content size; the next hand-out is the first.
    void reloadRenderTextures();
    // The render texture at the index; flips the index.
    engine::RenderTexture* getRenderTexture();
    // One blur (or plain) pass from source into target.
    void drawImageFromTextureToTexture(engine::Texture2D* source, engine::RenderTexture* target,
                                       ShaderToBeUsed shader);

    // Window width / 800 and window height / 480.
    static float getBlurFactorX();
    static float getBlurFactorY();
    // The step between blur taps in texture coordinates.
    engine::Vec2 getBlurFactors() const { return {mBlurFactorX, mBlurFactorY}; }
    const engine::BlendFunc& getFinalBlendFunc() const { return mFinalBlend; }
    int getRenderTextureIndex() const { return mRenderTextureIndex; }

    void draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) override;

protected:
    BloomSprite() = default;

private:
    VexaShaderProgram* programFor(ShaderToBeUsed shader) const;
    ShaderPassQuad localQuad() const;
    void releaseRenderTextures();

    float mBlurFactorX = 0.f;
    float mBlurFactorY = 0.f;
    engine::RefPtr<VexaShaderProgram> mBrightPassProgram;
    engine::RefPtr<VexaShaderProgram> mHorizontalBlurProgram;
    engine::RefPtr<VexaShaderProgram> mVerticalBlurProgram;
    engine::RefPtr<VexaShaderProgram> mPlainProgram;
    int mHorizontalBlurSizeLocation = -1;
    int mVerticalBlurSizeLocation = -1;
    engine::RenderTexture* mRenderTextures[2] = {nullptr, nullptr};  // retained
    int mRenderTextureIndex = 0;
    engine::BlendFunc mFinalBlend;
};
