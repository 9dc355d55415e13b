#pragma once
// Design space, points and metres. Levels are laid out in a 480 x 320 design space; the device
// ratio r (window height / 320, the same on both axes) turns design units into points, and
// 32 design units make a metre, so metres = points / (32 r). Sheet art is drawn at 2 pixels per
// design unit, which is why every sprite the loader makes starts at scale r / 2.
#include <box2d/box2d.h>

#include "Types.h"

namespace levels {

constexpr float kDesignWidth = 480.f;
constexpr float kDesignHeight = 320.f;
constexpr float kDesignUnitsPerMetre = 32.f;
constexpr float kArtPixelsPerDesignUnit = 2.f;
constexpr float kArtPixelsPerMetre = kArtPixelsPerDesignUnit * kDesignUnitsPerMetre;

// r for a window of this size in points, on both axes.
engine::Vec2 deviceRatioForWindow(const engine::Size& window);
// r for the Director's current window.
engine::Vec2 currentDeviceRatio();

// The conversions at one device ratio.
class Units {
public:
    explicit Units(float ratio = 1.f);

    float ratio() const { return mRatio; }
    float pointsPerMetre() const { return kDesignUnitsPerMetre * mRatio; }
    // The scale a sprite gets before its own level scale: art pixels to points.
    float baseSpriteScale() const { return mRatio / kArtPixelsPerDesignUnit; }

    engine::Vec2 designToPoints(const engine::Vec2& design) const { return design * mRatio; }
    float designToPoints(float design) const { return design * mRatio; }
    float metresToPoints(float metres) const { return metres * pointsPerMetre(); }
    float pointsToMetres(float points) const { return points / pointsPerMetre(); }
    engine::Vec2 metresToPoints(const b2Vec2& metres) const {
        return {metres.x * pointsPerMetre(), metres.y * pointsPerMetre()};
    }
    b2Vec2 pointsToMetres(const engine::Vec2& points) const {
        return {points.x / pointsPerMetre(), points.y / pointsPerMetre()};
    }

private:
    float mRatio;
};

// Sprite rotation (degrees, clockwise) and body angle (radians, counter-clockwise).
inline float rotationToAngle(float degreesClockwise) {
    return -engine::degToRad(degreesClockwise);
}
inline float angleToRotation(float radians) {
    return -engine::radToDeg(radians);
}

}  // namespace levels
