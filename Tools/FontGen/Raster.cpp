/*
 * Turns shape distances into coverage masks, merges, moves or blurs those masks, paints colour
 * through them onto canvases, and converts a canvas to 8-bit pixels. Masks and canvases with
 * different boxes combine by absolute coordinate, so the loops here walk a union or an overlap and
 * need no offsets between planes. Storage is row-major and sized by make(), so a box may move but
 * must keep its width and height. Reads through at() and alphaAt() outside the box give 0, while
 * ref() checks nothing, so writing loops stay inside the target's box.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

namespace fontgen {

// Only the colour channels are divided by 255; alpha is already 0..1.
Rgba rgb8(int r, int g, int b, float a) {
    return {r / 255.f, g / 255.f, b / 255.f, a};
}

Rgba mix(const Rgba& p, const Rgba& q, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

Box Box::unite(const Box& o) const {
    // An empty box must not take part in the min and max: a default box united with {5, 5, 6, 6}
    // would otherwise stretch to {0, 0, 6, 6}.
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Mask Mask::make(const Box& b) {
    Mask m;
    m.box = b;
    // The emptiness test comes first because an inverted box has negative sides, which would
    // become a huge size_t.
    m.v.assign(b.empty() ? 0 : static_cast<size_t>(b.width()) * b.height(), 0.f);
    return m;
}

float Mask::at(int x, int y) const {
    if (x < box.x0 || y < box.y0 || x >= box.x1 || y >= box.y1) return 0.f;
    return v[static_cast<size_t>(y - box.y0) * box.width() + (x - box.x0)];
}

Box Mask::inkBox(float threshold) const {
    Box ink;
    bool any = false;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            // The comparison is strict, so the default threshold of 0 leaves out pixels without
            // coverage.
            if (at(x, y) <= threshold) continue;
            if (!any) {
                ink = {x, y, x + 1, y + 1};
                any = true;
            } else {
                ink = ink.unite({x, y, x + 1, y + 1});
            }
        }
    return ink;
}

Mask unite(const Mask& a, const Mask& b) {
    Mask out = Mask::make(a.box.unite(b.box));
    for (int y = out.box.y0; y < out.box.y1; ++y)
        for (int x = out.box.x0; x < out.box.x1; ++x) out.ref(x, y) = std::max(a.at(x, y), b.at(x, y));
    return out;
}

Mask shifted(const Mask& m, int dx, int dy) {
    Mask out = m;
    // Only the box moves; the values can stay as they are because they are indexed relative to its
    // corner.
    out.box = m.box.shift(dx, dy);
    return out;
}

Mask blurred(const Mask& m, float sigma) {
    if (sigma <= 0.f || m.box.empty()) return m;
    // The kernel is cut off at three sigma: a sigma of 1.5 gives a radius of 5 and 11 weights.
    const int radius = static_cast<int>(std::ceil(sigma * 3.f));
    std::vector<float> kernel(static_cast<size_t>(radius) * 2 + 1);
    float sum = 0.f;
    for (int i = -radius; i <= radius; ++i) {
        float w = std::exp(-0.5f * (i * i) / (sigma * sigma));
        kernel[static_cast<size_t>(i + radius)] = w;
        sum += w;
    }
    // Scaling the weights to a sum of 1 keeps the inside of a large solid area at its old coverage
    // despite the cut-off tails.
    for (float& w : kernel) w /= sum;

    // The Gaussian separates into a row pass and a column pass, costing two runs of 2 * radius + 1
    // samples per pixel instead of a square of them. This pass widens the box sideways only; the
    // second adds the rows above and below, where at() reads 0.
    Mask horizontal = Mask::make({m.box.x0 - radius, m.box.y0, m.box.x1 + radius, m.box.y1});
    for (int y = horizontal.box.y0; y < horizontal.box.y1; ++y)
        for (int x = horizontal.box.x0; x < horizontal.box.x1; ++x) {
            float acc = 0.f;
            for (int i = -radius; i <= radius; ++i) acc += kernel[static_cast<size_t>(i + radius)] * m.at(x + i, y);
            horizontal.ref(x, y) = acc;
        }
    Mask out = Mask::make(m.box.grow(radius));
    for (int y = out.box.y0; y < out.box.y1; ++y)
        for (int x = out.box.x0; x < out.box.x1; ++x) {
            float acc = 0.f;
            for (int i = -radius; i <= radius; ++i)
                acc += kernel[static_cast<size_t>(i + radius)] * horizontal.at(x, y + i);
            out.ref(x, y) = acc;
        }
    return out;
}

Mask shapeMask(const Box& b, const Distance& d) {
    Mask m = Mask::make(b);
    // Distances of -0.5, 0 and 0.5 give coverage 1, 0.5 and 0. The box is not grown to fit, so a
    // shape reaching past it is cut off.
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) m.ref(x, y) = std::clamp(0.5f - d(x + 0.5f, y + 0.5f), 0.f, 1.f);
    return m;
}

float circleDistance(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

float roundRectDistance(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    // Measures from the inner box left after taking the radius off each side, then subtracts the
    // radius again. With half sizes 10 and 6 and radius 2, a point 13 to the right of the centre
    // has qx = 5 and qy = -4, giving 5 + 0 - 2 = 3. At the centre itself the min term supplies -4,
    // giving -6.
    float qx = std::fabs(x - cx) - (halfW - radius);
    float qy = std::fabs(y - cy) - (halfH - radius);
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

float ellipseDistance(float x, float y, float cx, float cy, float rx, float ry) {
    // Scaled-circle approximation; exact enough for ellipses this close to round.
    float k = std::min(rx, ry);
    // Both radii are divisors and must be above 0. The result is exact along the shorter axis and
    // too small along the longer: with radii 10 and 8, a point 12 along the longer axis gives 0.2
    // * 8 = 1.6 instead of 2.
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.f) * k;
}

Canvas Canvas::make(const Box& b) {
    Canvas c;
    c.box = b;
    c.px.assign(b.empty() ? 0 : static_cast<size_t>(b.width()) * b.height() * 4, 0.f);
    return c;
}

// Touches only the overlap of the two boxes; the canvas never grows. The callback runs just for
// pixels with coverage and returns straight colour, which is multiplied by its alpha here.
void Canvas::paint(const Mask& m, const std::function<Rgba(int x, int y)>& colour, float opacity) {
    for (int y = std::max(box.y0, m.box.y0); y < std::min(box.y1, m.box.y1); ++y)
        for (int x = std::max(box.x0, m.box.x0); x < std::min(box.x1, m.box.x1); ++x) {
            float cov = m.at(x, y) * opacity;
            if (cov <= 0.f) continue;
            Rgba c = colour(x, y);
            float a = std::clamp(c.a * cov, 0.f, 1.f);
            float* p = &px[(static_cast<size_t>(y - box.y0) * box.width() + (x - box.x0)) * 4];
            p[0] = c.r * a + p[0] * (1.f - a);
            p[1] = c.g * a + p[1] * (1.f - a);
            p[2] = c.b * a + p[2] * (1.f - a);
            // Alpha accumulates like the colours: 0.5 painted over 0.5 gives 0.75.
            p[3] = a + p[3] * (1.f - a);
        }
}

void Canvas::over(const Canvas& top) {
    for (int y = std::max(box.y0, top.box.y0); y < std::min(box.y1, top.box.y1); ++y)
        for (int x = std::max(box.x0, top.box.x0); x < std::min(box.x1, top.box.x1); ++x) {
            const float* s = &top.px[(static_cast<size_t>(y - top.box.y0) * top.box.width() + (x - top.box.x0)) * 4];
            float* p = &px[(static_cast<size_t>(y - box.y0) * box.width() + (x - box.x0)) * 4];
            // The top canvas is premultiplied already, so its channels are added as they are and
            // only the lower pixel is scaled.
            float k = 1.f - s[3];
            for (int i = 0; i < 4; ++i) p[i] = s[i] + p[i] * k;
        }
}

float Canvas::alphaAt(int x, int y) const {
    if (x < box.x0 || y < box.y0 || x >= box.x1 || y >= box.y1) return 0.f;
    return px[(static_cast<size_t>(y - box.y0) * box.width() + (x - box.x0)) * 4 + 3];
}

Box Canvas::inkBox() const {
    Box ink;
    // Below half a step of 8 bits nothing would be written.
    const float threshold = 0.5f / 255.f;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            if (alphaAt(x, y) >= threshold) ink = ink.unite({x, y, x + 1, y + 1});
    return ink;
}

std::vector<uint8_t> Canvas::toRgba8(const Box& b) const {
    // Starts all zero, so parts of 'b' outside the canvas stay transparent; an inverted box yields
    // no bytes.
    std::vector<uint8_t> out(static_cast<size_t>(std::max(0, b.width())) * std::max(0, b.height()) * 4, 0);
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            if (x < box.x0 || y < box.y0 || x >= box.x1 || y >= box.y1) continue;
            const float* p = &px[(static_cast<size_t>(y - box.y0) * box.width() + (x - box.x0)) * 4];
            uint8_t a = byte(p[3]);
            // Besides keeping transparent pixels all zero, this protects the divisions below from
            // a zero alpha.
            if (a == 0) continue;
            uint8_t* q = &out[(static_cast<size_t>(y - b.y0) * b.width() + (x - b.x0)) * 4];
            // Divides by the float alpha, not the rounded byte, so faint pixels keep their hue:
            // 0.25 at alpha 0.5 becomes 0.5 and is stored as 128.
            q[0] = byte(p[0] / p[3]);
            q[1] = byte(p[1] / p[3]);
            q[2] = byte(p[2] / p[3]);
            q[3] = a;
        }
    return out;
}

}  // namespace fontgen
