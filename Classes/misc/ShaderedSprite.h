#pragma once
// The glow of BloomSprite with programs of its own (built from the same fragment files, owned by
// the sprite) and a mipmapped result, so it can be drawn smaller than its texture.
#include "Ref.h"
#include "RenderTexture.h"
#include "ShaderPassQuad.h"
#include "ShaderToBeUsed.h"
#include "Sprite.h"
#include "VexaShaderProgram.h"

class ShaderedSprite : public engine::Sprite {
public:
    // Null when the sprite cannot be set up with the texture.
    static ShaderedSprite* create(engine::Texture2D* texture, const engine::BlendFunc& finalBlend);
    ~ShaderedSprite() override;

    // Makes the render textures and builds the four programs.
    virtual void initProgram();
    // The render texture at the index; flips the index.
    engine::RenderTexture* getRenderTexture();
    // One blur (or plain) pass from source into target.
    void drawImageFromTextureToTexture(engine::Texture2D* source, engine::RenderTexture* target,
                                       ShaderToBeUsed shader);

    // The step between blur taps in texture coordinates: one texel.
    engine::Vec2 getBlurFactors() const { return {mBlurFactorX, mBlurFactorY}; }
    const engine::BlendFunc& getFinalBlendFunc() const { return mFinalBlend; }
    int getRenderTextureIndex() const { return mRenderTextureIndex; }
    VexaShaderProgram* getHorizontalBlurProgram() const { return mHorizontalBlurProgram.get(); }

    void draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) override;

protected:
    ShaderedSprite() = default;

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
