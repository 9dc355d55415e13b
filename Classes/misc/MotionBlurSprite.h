#pragma once
// A sprite drawn through one horizontal blur whose strength its owner sets each frame. Its
// programs come from the registry, so VexaShaders::initAllShaders must have run first.
#include "MultiPassSprite.h"

class MotionBlurSprite : public MultiPassSprite {
public:
    // Null when the sprite cannot be set up with the texture.
    static MotionBlurSprite* create(engine::Texture2D* texture);

    // Makes the render textures and takes the programs from the registry.
    void initProgram() override;
    // The blur step at blur amount 1 is the blur factor; from a plain texture a pass scales it by
    // the blur amount on its axis, between render textures it is the blur factor alone.
    void setBlurAmount(float x, float y) { mBlurAmount = {x, y}; }
    const engine::Vec2& getBlurAmount() const { return mBlurAmount; }

    void draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) override;

protected:
    MotionBlurSprite() = default;
    float blurStep(ShaderToBeUsed shader, const engine::Texture2D* source) const override;

private:
    engine::Vec2 mBlurAmount;
};
