#pragma once
// The common ground of the shader sprites: two render textures of the texture's size handed out
// in turn, the four pass programs (bright pass, horizontal and vertical blur, plain), one pass
// from a texture into a render texture, and the final draw of a pass result on screen.
#include "Ref.h"
#include "RenderTexture.h"
#include "ShaderPassQuad.h"
#include "ShaderToBeUsed.h"
#include "Sprite.h"
#include "VexaShaderProgram.h"

class MultiPassSprite : public engine::Sprite {
public:
    ~MultiPassSprite() override;

    // Makes the render textures and takes or builds the programs.
    virtual void initProgram() = 0;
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
    int getRenderTextureIndex() const { return mRenderTextureIndex; }

protected:
    MultiPassSprite() = default;

    // The blur step a pass from source uses on the shader's axis; the blur factor by default.
    virtual float blurStep(ShaderToBeUsed shader, const engine::Texture2D* source) const;
    // The blurSize location of a blur program; read from the program unless cached.
    virtual int blurSizeLocation(ShaderToBeUsed shader, VexaShaderProgram* program);

    // The GL renderer the passes run on, or null after drawing the plain sprite instead (the
    // null renderer, or no context).
    engine::GLRenderer* passRenderer(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld);
    // Bright pass of the texture, then the horizontal and the vertical blur; the last target.
    engine::RenderTexture* drawGlowPasses(engine::GLRenderer& gl);
    // Draws a pass result where the sprite stands, with the blend; mipmapped when asked.
    void drawResult(engine::GLRenderer& gl, const engine::AffineTransform& nodeToWorld,
                    engine::RenderTexture* result, const engine::BlendFunc& blend, bool mipmapped);
    bool hasRenderTextures() const { return mRenderTextures[0] && mRenderTextures[1]; }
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

private:
    VexaShaderProgram* programFor(ShaderToBeUsed shader) const;

    engine::RenderTexture* mRenderTextures[2] = {nullptr, nullptr};  // retained
    int mRenderTextureIndex = 0;
};
