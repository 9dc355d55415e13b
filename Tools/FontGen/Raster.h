#pragma once
// Small float rasters for building glyph cells. Every plane lives in the glyph's own frame:
// x to the right from the pen, y down from the baseline, so (x0, y0) is where its top-left
// pixel sits. Colour planes hold premultiplied RGBA.
#include <cstdint>
#include <functional>
#include <vector>

namespace fontgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // straight, 0..1
};

Rgba rgb8(int r, int g, int b, float a = 1.f);
Rgba mix(const Rgba& p, const Rgba& q, float t);

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    Box unite(const Box& o) const;
    Box grow(int by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    Box shift(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};

// Coverage, 0..1.
struct Mask {
    Box box;
    std::vector<float> v;

    static Mask make(const Box& b);
    float at(int x, int y) const;  // 0 outside the box
    float& ref(int x, int y) { return v[static_cast<size_t>(y - box.y0) * box.width() + (x - box.x0)]; }
    // The box of the pixels above 'threshold'; empty when there are none.
    Box inkBox(float threshold = 0.f) const;
};

// Pointwise maximum of two masks over the union of their boxes.
Mask unite(const Mask& a, const Mask& b);
Mask shifted(const Mask& m, int dx, int dy);
// Gaussian blur; the result's box grows by the kernel radius.
Mask blurred(const Mask& m, float sigma);

// Coverage of a shape given by its signed distance in pixels (negative inside), one sample per
// pixel centre with a one-pixel ramp: enough for round shapes at glyph sizes.
using Distance = std::function<float(float x, float y)>;
Mask shapeMask(const Box& b, const Distance& d);
float circleDistance(float x, float y, float cx, float cy, float r);
float roundRectDistance(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
float ellipseDistance(float x, float y, float cx, float cy, float rx, float ry);

struct Canvas {
    Box box;
    std::vector<float> px;  // premultiplied RGBA

    static Canvas make(const Box& b);
    // Paints 'colour(x, y)' through the mask, over what is there.
    void paint(const Mask& m, const std::function<Rgba(int x, int y)>& colour, float opacity = 1.f);
    void paint(const Mask& m, const Rgba& colour, float opacity = 1.f) {
        paint(
            m, [&colour](int, int) { return colour; }, opacity);
    }
    void over(const Canvas& top);
    float alphaAt(int x, int y) const;
    Box inkBox() const;
    // Straight RGBA8 of the box 'b', rows top first; transparent pixels are all zero.
    std::vector<uint8_t> toRgba8(const Box& b) const;
};

}  // namespace fontgen
