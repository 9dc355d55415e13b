#pragma once
// A sprite drawn as the glow of its texture: a bright pass, a horizontal and a vertical blur in
// two render textures taken in turn, then the result drawn with the blend given at creation.
// Its programs come from the registry, so VexaShaders::initAllShaders must have run first.
#include "MultiPassSprite.h"

class BloomSprite : public MultiPassSprite {
public:
    // Null when the sprite cannot be set up with the texture.
    static BloomSprite* create(engine::Texture2D* texture, const engine::BlendFunc& finalBlend);

    // Makes the render textures and takes the programs from the registry.
    void initProgram() override;
    const engine::BlendFunc& getFinalBlendFunc() const { return mFinalBlend; }

    void draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) override;

protected:
    BloomSprite() = default;

private:
    engine::BlendFunc mFinalBlend;
};
