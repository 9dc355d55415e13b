#pragma once
// The glow of BloomSprite with programs of its own (built from the same fragment files, owned by
// the sprite) and a mipmapped result, so it can be drawn smaller than its texture.
#include "MultiPassSprite.h"

class ShaderedSprite : public MultiPassSprite {
public:
    // Null when the sprite cannot be set up with the texture.
    static ShaderedSprite* create(engine::Texture2D* texture, const engine::BlendFunc& finalBlend);

    // Makes the render textures and builds the four programs. The blur step is one texel.
    void initProgram() override;
    const engine::BlendFunc& getFinalBlendFunc() const { return mFinalBlend; }
    VexaShaderProgram* getHorizontalBlurProgram() const { return mHorizontalBlurProgram.get(); }

    void draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) override;

protected:
    ShaderedSprite() = default;
    // The locations read once when the programs were linked.
    int blurSizeLocation(ShaderToBeUsed shader, VexaShaderProgram* program) override;

private:
    engine::BlendFunc mFinalBlend;
};
