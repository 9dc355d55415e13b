/*
 * Draws part of a sprite's picture, as a bar or a radial sweep, and animates how much of it shows.
 * Drawing borrows the sprite's own quad, picks the visible shape in fractions of the unit square,
 * then maps those fractions to positions and texture coordinates before culling and submitting.
 * The setters clamp percentage, midpoint and change rate, and the shape code relies on those
 * ranges. The two actions look up the timer when they start and from then on only feed
 * setPercentage.
 */
#include "ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "Log.h"

namespace engine {
namespace {

// The sprite builds its own quad (texture rectangle, flips, rotation in the atlas); reading it
// through a derived class keeps one copy of that logic.
struct SpriteQuad : Sprite {
    // Naming buildQuad through the derived class is what grants access to it, yet the call runs on
    // the plain sprite without a cast. The identity transform leaves the corners in the sprite's
    // own units.
    static bool build(const Sprite& s, Vertex quad[4]) {
        return (s.*(&SpriteQuad::buildQuad))(AffineTransform::identity(), quad);
    }
};

// NaN is tested first because std::clamp would let it through.
float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

// Clockwise angle from 12 o'clock of the direction (dx, dy), in [0, 2π); mirrored when reversed.
float sweepAngle(float dx, float dy, bool reverse) {
    // Passing x before y puts zero at the top and makes the angle grow clockwise: (1, 0) gives
    // π/2, and (-1, 0) gives -π/2, which wraps to 3π/2.
    float a = std::atan2(reverse ? -dx : dx, dy);
    return a < 0.f ? a + 2.f * kPi : a;
}

// Where the ray from 'c' along 'd' leaves the unit square.
Vec2 exitPoint(const Vec2& c, const Vec2& d) {
    // The nearest side ahead wins: from (0.5, 0.5) along (1, 0), t is 0.5 and the exit is (1,
    // 0.5). Components near zero are skipped to avoid a huge quotient; with no side found, the
    // result is 'c' itself.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.f - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.f - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    if (t > 1e8f) t = 0.f;
    return {clamp01(c.x + d.x * t), clamp01(c.y + d.y * t)};
}

}  // namespace

ProgressTimer::ProgressTimer() { mAnchorPoint = {0.5f, 0.5f}; }

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) {
        ENGINE_REPORT("ProgressTimer::create: no sprite");
        return nullptr;
    }
    auto* timer = createAutoreleased<ProgressTimer>();
    timer->setSprite(sprite);
    return timer;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    mSprite = sprite;
    // The size is taken here, so a later resize of the sprite reaches the timer only through
    // another setSprite.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    mPercentage = std::isnan(percentage) ? 0.f : std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) { mMidpoint = {clamp01(midpoint.x), clamp01(midpoint.y)}; }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { mBarChangeRate = {clamp01(rate.x), clamp01(rate.y)}; }

Rect ProgressTimer::barRegion() const {
    const float alpha = mPercentage / 100.f;
    // Reversing mirrors the midpoint, so a bar that grew from the left edge grows from the right.
    const Vec2 mid = mReverse ? Vec2(1.f - mMidpoint.x, 1.f - mMidpoint.y) : mMidpoint;
    auto axis = [alpha](float m, float rate, float& lo, float& hi) {
        // Rate 0 keeps the axis at full length and rate 1 scales it with the percentage. At 25%
        // with rate 1 and midpoint 0, the span -0.125..0.125 slides to 0..0.25.
        float extent = (1.f - rate) + rate * alpha;
        lo = m - extent * 0.5f;
        hi = m + extent * 0.5f;
        // Slide the span back inside the picture: a midpoint on an edge grows from that edge.
        if (lo < 0.f) {
            hi -= lo;
            lo = 0.f;
        }
        if (hi > 1.f) {
            lo -= hi - 1.f;
            hi = 1.f;
        }
        // The extent never exceeds 1, so only rounding can leave 'lo' below zero here.
        lo = clamp01(lo);
    };
    float x0, x1, y0, y1;
    axis(mid.x, mBarChangeRate.x, x0, x1);
    axis(mid.y, mBarChangeRate.y, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Returns the midpoint, the point above it on the top edge, the corners already swept in order,
// and the end of the sweep. At 25% from the centre that is (0.5, 0.5), (0.5, 1), (1, 1), (1, 0.5).
// Empty at 0%.
std::vector<Vec2> ProgressTimer::radialFan() const {
    std::vector<Vec2> fan;
    const float alpha = mPercentage / 100.f;
    if (alpha <= 0.f) return fan;
    const Vec2 c = mMidpoint;
    const float sweep = alpha * 2.f * kPi;

    struct Corner {
        Vec2 p;
        float angle;
    };
    std::vector<Corner> corners;
    for (const Vec2& p : {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)}) {
        float dx = p.x - c.x, dy = p.y - c.y;
        // A midpoint lying on this corner has no direction to it, so no angle.
        if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f) continue;
        float a = sweepAngle(dx, dy, mReverse);
        // A corner at angle zero lies on the starting ray, which the top-edge point already
        // covers.
        if (a > 1e-6f && a < sweep) corners.push_back({p, a});
    }
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });

    fan.push_back(c);
    fan.push_back({c.x, 1.f});
    for (const Corner& k : corners) fan.push_back(k.p);
    // A full sweep closes on the exact starting point instead of a rounded sine and cosine.
    if (alpha >= 1.f) {
        fan.push_back({c.x, 1.f});
    } else {
        // Inverse of sweepAngle: with zero at the top, sine gives x and cosine gives y.
        Vec2 d(std::sin(sweep), std::cos(sweep));
        if (mReverse) d.x = -d.x;
        fan.push_back(exitPoint(c, d));
    }
    return fan;
}

void ProgressTimer::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    if (!ctx.renderer || !mSprite || mPercentage <= 0.f) return;
    Vertex corner[4];
    if (!SpriteQuad::build(*mSprite, corner)) return;
    // Corner 3 is the top right one, so its untransformed coordinates are the picture's width and
    // height.
    const float w = corner[3].x, h = corner[3].y;

    const Color3B sc = mSprite->getDisplayedColor();
    // Both opacities multiply, and the colour is then premultiplied by the result: red 200 under a
    // white, half-opaque (128) timer becomes 100.
    const unsigned a = mSprite->getDisplayedOpacity() * mDisplayedOpacity / 255u;
    const Color4B color(static_cast<uint8_t>(sc.r * mDisplayedColor.r / 255u * a / 255u),
                        static_cast<uint8_t>(sc.g * mDisplayedColor.g / 255u * a / 255u),
                        static_cast<uint8_t>(sc.b * mDisplayedColor.b / 255u * a / 255u), static_cast<uint8_t>(a));

    // A point of the picture in fractions: texture coordinates blend the corners' ones, which
    // keeps flips and atlas rotation right.
    auto vertexAt = [&](const Vec2& f) {
        Vertex v;
        Vec2 p = nodeToWorld.apply({f.x * w, f.y * h});
        v.x = p.x;
        v.y = p.y;
        // Blends along the bottom and top edges by f.x first, then between the two by f.y.
        float bu = corner[0].u + (corner[1].u - corner[0].u) * f.x, bv = corner[0].v + (corner[1].v - corner[0].v) * f.x;
        float tu = corner[2].u + (corner[3].u - corner[2].u) * f.x, tv = corner[2].v + (corner[3].v - corner[2].v) * f.x;
        v.u = bu + (tu - bu) * f.y;
        v.v = bv + (tv - bv) * f.y;
        v.color = color;
        return v;
    };

    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    if (mType == Type::Bar) {
        Rect r = barRegion();
        if (r.size.width <= 0.f || r.size.height <= 0.f) return;
        // Same corner order as the sprite's quad: bottom left, bottom right, top left, top right.
        for (const Vec2& f : {Vec2(r.minX(), r.minY()), Vec2(r.maxX(), r.minY()), Vec2(r.minX(), r.maxY()),
                              Vec2(r.maxX(), r.maxY())})
            vertices.push_back(vertexAt(f));
    } else {
        std::vector<Vec2> fan = radialFan();
        if (fan.size() < 3) return;
        for (const Vec2& f : fan) vertices.push_back(vertexAt(f));
        // Every triangle shares the midpoint at index 0, so n points give n - 2 triangles. A fan
        // has at most seven points, well within 16-bit indices.
        for (size_t i = 1; i + 1 < fan.size(); ++i) {
            indices.push_back(0);
            indices.push_back(static_cast<uint16_t>(i));
            indices.push_back(static_cast<uint16_t>(i + 1));
        }
    }

    // The bounds cover only the visible part, after the node's transform, so a timer can be culled
    // while its hidden part is still on screen.
    float minx = vertices[0].x, maxx = minx, miny = vertices[0].y, maxy = miny;
    for (const Vertex& v : vertices) {
        minx = std::min(minx, v.x);
        maxx = std::max(maxx, v.x);
        miny = std::min(miny, v.y);
        maxy = std::max(maxy, v.y);
    }
    if (!ctx.renderer->getCullRect().intersects(Rect(minx, miny, maxx - minx, maxy - miny))) {
        ++ctx.renderer->mutableFrameStats().culled;
        return;
    }
    Texture2D* tex = mSprite->getTexture();
    TextureHandle handle = tex ? tex->getHandle() : 0;
    if (mType == Type::Bar)
        ctx.renderer->submitQuad(handle, mSprite->getShaderProgram(), mSprite->getBlendFunc(), vertices.data());
    else
        ctx.renderer->submitTriangles(handle, mSprite->getShaderProgram(), mSprite->getBlendFunc(), vertices.data(),
                                      vertices.size(), indices.data(), indices.size());
}

// ProgressFromTo, ProgressTo

namespace {
// A null target gives null silently, while a node of another type is also reported; update then
// does nothing.
ProgressTimer* timerOf(Node* target, const char* who) {
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (target && !timer) ENGINE_REPORT(std::string(who) + ": the target is not a progress timer");
    return timer;
}
}  // namespace

ProgressFromTo::ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), mFrom(from), mTo(to) {}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* a = new ProgressFromTo(duration, fromPercentage, toPercentage);
    a->autorelease();
    return a;
}

ProgressFromTo* ProgressFromTo::clone() const { return create(mDuration, mFrom, mTo); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(mDuration, mTo, mFrom); }

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mTimer = timerOf(target, "ProgressFromTo");
}

void ProgressFromTo::update(float t) {
    // From 20 to 80, t = 0.5 sets 50; a 't' that overshoots is held to 0..100 by setPercentage.
    if (mTarget && mTimer) mTimer->setPercentage(mFrom + (mTo - mFrom) * t);
}

ProgressTo::ProgressTo(float duration, float percentage) : ActionInterval(duration), mTo(percentage) {}

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* a = new ProgressTo(duration, percentage);
    a->autorelease();
    return a;
}

ProgressTo* ProgressTo::clone() const { return create(mDuration, mTo); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mTimer = timerOf(target, "ProgressTo");
    // The start value is read when the action starts, not when it is created, so a clone continues
    // from wherever its own target stands.
    if (mTimer) mFrom = mTimer->getPercentage();
}

void ProgressTo::update(float t) {
    if (mTarget && mTimer) mTimer->setPercentage(mFrom + (mTo - mFrom) * t);
}

}  // namespace engine
