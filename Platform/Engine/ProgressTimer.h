#pragma once
// A progress bar drawn from a sprite's picture: the shown part of the picture grows with the
// percentage (0 to 100).
// - Bar: along the axes whose change rate is 1 (rate (1, 0) horizontal, (0, 1) vertical, both at
//   once with (1, 1)); an axis with rate 0 always shows in full. The midpoint, in fractions of the
//   picture, is where the bar grows from: x = 0 grows from the left edge, 1 from the right edge,
//   0.5 from the middle out. Reversed, the bar grows from the mirrored midpoint instead.
// - Radial: a sweep about the midpoint from 12 o'clock, clockwise (reversed: counter-clockwise).
// Content size is the sprite's; children (marks along the bar) are placed in it. The colour and
// opacity of this node multiply the sprite's own. Anchor point (0.5, 0.5).
#include <vector>

#include "ActionInterval.h"
#include "Node.h"
#include "Sprite.h"

namespace engine {

class ProgressTimer : public RGBANode {
public:
    enum class Type { Radial, Bar };

    // Null (with a report) when the sprite is null.
    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer();

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return mSprite.get(); }
    void setType(Type type) { mType = type; }
    Type getType() const { return mType; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return mPercentage; }
    // Clamped to 0..1 on each axis.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return mMidpoint; }
    // Each axis 0 or 1 (values between grow the axis partly); clamped to 0..1.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return mBarChangeRate; }
    void setReverseDirection(bool reverse) { mReverse = reverse; }
    bool isReverseDirection() const { return mReverse; }

    // The shown part in fractions of the picture (0..1 on both axes, origin bottom-left):
    // a rectangle for a bar, a fan of triangles (centre first) for a radial sweep.
    Rect barRegion() const;
    std::vector<Vec2> radialFan() const;

    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;

private:
    RefPtr<Sprite> mSprite;
    Type mType = Type::Radial;
    float mPercentage = 0.f;
    Vec2 mMidpoint{0.5f, 0.5f};
    Vec2 mBarChangeRate{1.f, 1.f};
    bool mReverse = false;
};

// Moves a progress timer's percentage from where it is (or a given start) to a target.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressFromTo(float duration, float from, float to);
    float mFrom;
    float mTo;
    ProgressTimer* mTimer = nullptr;
};

class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    ProgressTo* clone() const override;
    // Starts from the target's percentage at the time it starts.
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressTo(float duration, float percentage);
    float mTo;
    float mFrom = 0.f;
    ProgressTimer* mTimer = nullptr;
};

}  // namespace engine
