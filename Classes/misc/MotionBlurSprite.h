#pragma once
// A sprite drawn through one horizontal blur whose strength its owner sets each frame. Its
// programs come from the registry, so VexaShaders::initAllShaders must have run first.
#include "Ref.h"
#include "RenderTexture.h"
#include "ShaderPassQuad.h"
#include "ShaderToBeUsed.h"
#include "Sprite.h"
#include "VexaShaderProgram.h"

class MotionBlurSprite : public engine::Sprite {
public:
    // Null when the sprite cannot be set up with the texture.
    static MotionBlurSprite* create(engine::Texture2D* texture);
    ~MotionBlurSprite() override;

    // Makes the render textures and takes the programs from the registry.
    virtual void initProgram();
    // New render textures of the texture's content size; the next hand-out is the first.
    void reloadRenderTextures();
    // The render texture at the index; flips the index.
    engine::RenderTexture* getRenderTexture();
    // One pass from source into target. From a plain texture the blur step is scaled by the
    // blur amount on the pass's axis; between render textures it is the blur factor alone.
    void drawImageFromTextureToTexture(engine::Texture2D* source, engine::RenderTexture* target,
                                       ShaderToBeUsed shader);

    // Window width / 800 and window height / 480.
    static float getBlurFactorX();
    static float getBlurFactorY();
    // The step between blur taps in texture coordinates at blur amount 1.
    engine::Vec2 getBlurFactors() const { return {mBlurFactorX, mBlurFactorY}; }
    void setBlurAmount(float x, float y) { mBlurAmount = {x, y}; }
    const engine::Vec2& getBlurAmount() const { return mBlurAmount; }
    int getRenderTextureIndex() const { return mRenderTextureIndex; }

    void draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) override;

protected:
    MotionBlurSprite() = default;

private:
    VexaShaderProgram* programFor(ShaderToBeUsed shader) const;
    ShaderPassQuad localQuad() const;
    void releaseRenderTextures();

    float mBlurFactorX = 0.f;
    float mBlurFactorY = 0.f;
    engine::Vec2 mBlurAmount;
    engine::RefPtr<VexaShaderProgram> mPlainProgram;
    engine::RefPtr<VexaShaderProgram> mVerticalBlurProgram;
    engine::RefPtr<VexaShaderProgram> mHorizontalBlurProgram;
    int mHorizontalBlurSizeLocation = -1;
    int mVerticalBlurSizeLocation = -1;
    engine::RenderTexture* mRenderTextures[2] = {nullptr, nullptr};  // retained
    int mRenderTextureIndex = 0;
};
