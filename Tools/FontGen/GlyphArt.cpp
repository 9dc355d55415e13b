/*
 * Makes the coloured fill, the outline shape and the advance of one glyph, then layers them into a
 * finished cell. letterArt takes its shapes from the font, while coinArt and noteArt build theirs
 * from distance functions and borrow only the dollar sign. All three share one frame, with the pen
 * at x 0, the baseline at y 0 and negative y above it, so composeCell can treat them alike. Paint
 * order matters inside each function, since later layers cover earlier ones.
 */
#include "GlyphArt.h"

#include <algorithm>
#include <cmath>

namespace fontgen {
namespace {

// A vertical gradient between two colours over [top, bottom] of the glyph frame.
std::function<Rgba(int, int)> vertical(const Rgba& top, const Rgba& bottom, float y0, float y1) {
    // Samples at the pixel's centre, and the divisor is at least 1 so a flat span cannot divide by
    // zero. Over -40 to 0, row -20 gives 19.5 / 40, about 0.49. The colours are captured by value,
    // so the function may outlive its arguments.
    return [=](int, int y) { return mix(top, bottom, (y + 0.5f - y0) / std::max(1.f, y1 - y0)); };
}

// Rounds outwards so partly covered edge pixels are inside: cx 27, halfW 25 and margin 2 give x
// from 0 to 54.
Box boxAround(float cx, float cy, float halfW, float halfH, int margin) {
    return {static_cast<int>(std::floor(cx - halfW)) - margin, static_cast<int>(std::floor(cy - halfH)) - margin,
            static_cast<int>(std::ceil(cx + halfW)) + margin, static_cast<int>(std::ceil(cy + halfH)) + margin};
}

// A letter's coverage centred on a point, for the dollar signs on the coin and the note.
bool centredLetter(Face& face, uint32_t codePoint, int pixelSize, float cx, float cy, Mask& out, std::string& error) {
    Mask m;
    if (!face.renderFillAt(codePoint, pixelSize, m, error)) return false;
    Box ink = m.inkBox();
    // A blank letter is no error; the symbol is simply drawn without it.
    if (ink.empty()) {
        out = m;
        return true;
    }
    // Centres the visible ink, not the advance box, and moves by whole pixels so the coverage is
    // not resampled. Ink from 4 to 20 has its middle at 12; for cx 27 it moves 15 to the right.
    int dx = static_cast<int>(std::lround(cx - (ink.x0 + ink.x1) * 0.5f));
    int dy = static_cast<int>(std::lround(cy - (ink.y0 + ink.y1) * 0.5f));
    out = shifted(m, dx, dy);
    return true;
}

// Keeps a mask inside another (a highlight inside its coin).
void clipTo(Mask& m, const Mask& inside) {
    for (int y = m.box.y0; y < m.box.y1; ++y)
        for (int x = m.box.x0; x < m.box.x1; ++x) m.ref(x, y) *= inside.at(x, y);
}

// Clear space on each side of a drawn symbol: 2 pixels at size 64, 1 at size 32, never 0.
int sideBearing(const FontStyle& style) {
    return std::max(1, style.pixelSize / 28);
}

}  // namespace

bool letterArt(Face& face, const FontStyle& style, uint32_t codePoint, GlyphArt& out, std::string& error) {
    GlyphMasks masks;
    if (!face.render(codePoint, style.outline, masks, error)) return false;
    // The gradient runs from the capitals' top to the baseline for every letter, so colours line
    // up across a word whatever each letter's own height.
    const float capTop = -static_cast<float>(face.capHeight());
    out.fill = Canvas::make(masks.fill.box);
    out.fill.paint(masks.fill, vertical(style.fillTop, style.fillBottom, capTop, 0.f));
    out.outline = std::move(masks.outline);
    out.advance = masks.advance;
    return true;
}

bool coinArt(Face& face, const FontStyle& style, GlyphArt& out, std::string& error) {
    const float capH = static_cast<float>(face.capHeight());
    // With a cap height of 47 and a side of 2, r is 25, cx 27 and cy -24, so the coin spans y -49
    // to 1, slightly taller than the capitals.
    const float r = std::max(4.f, std::round(capH * 0.54f));
    const int side = sideBearing(style);
    const float cx = side + r, cy = -std::round(capH * 0.5f);
    const Box box = boxAround(cx, cy, r, r, 2);

    Mask rim = shapeMask(box, [=](float x, float y) { return circleDistance(x, y, cx, cy, r); });
    Mask inner = shapeMask(box, [=](float x, float y) { return circleDistance(x, y, cx, cy, r * 0.8f); });
    // The absolute distance to a circle, less half a line width, is negative only near the circle,
    // which turns the disc into a ring.
    Mask groove = shapeMask(box, [=](float x, float y) {
        return std::fabs(circleDistance(x, y, cx, cy, r * 0.8f)) - std::max(0.5f, r * 0.03f);
    });
    out.fill = Canvas::make(box);
    out.fill.paint(rim, vertical(rgb8(250, 204, 64), rgb8(190, 112, 10), cy - r, cy + r));
    out.fill.paint(inner, vertical(rgb8(255, 236, 120), rgb8(236, 156, 26), cy - r, cy + r));
    out.fill.paint(groove, rgb8(184, 108, 8), 0.9f);

    Mask dollar;
    if (!centredLetter(face, '$', static_cast<int>(std::lround(r * 1.3f)), cx, cy, dollar, error)) return false;
    clipTo(dollar, inner);
    // The pale copy, one pixel right and down, goes under the dark letter and shows as a lit edge,
    // which gives the embossed look.
    out.fill.paint(shifted(dollar, 1, 1), rgb8(255, 246, 190), 0.85f);
    out.fill.paint(dollar, rgb8(172, 96, 0));

    Mask shine =
        blurred(shapeMask(box,
                          [=](float x, float y) {
                              return ellipseDistance(x, y, cx - r * 0.34f, cy - r * 0.44f, r * 0.36f, r * 0.2f);
                          }),
                std::max(0.6f, r * 0.06f));
    // The blur spreads the highlight, so it is trimmed back to the coin.
    clipTo(shine, rim);
    out.fill.paint(shine, rgb8(255, 255, 255), 0.65f);

    const float o = static_cast<float>(style.outline);
    // A full disc widened by the outline, not a band, so it also lies under the fill. The box
    // grows too, or the wider disc would be cut off.
    out.outline =
        shapeMask(box.grow(style.outline + 1), [=](float x, float y) { return circleDistance(x, y, cx, cy, r + o); });
    // Equal bearings on both sides: side 2 and r 25 give 54.
    out.advance = static_cast<int>(2 * side + 2 * r);
    return true;
}

bool noteArt(Face& face, const FontStyle& style, GlyphArt& out, std::string& error) {
    const float capH = static_cast<float>(face.capHeight());
    // A cap height of 47 gives half sizes 19 and 38, a note of 76 by 38 pixels.
    const float halfH = std::max(4.f, std::round(capH * 0.40f));
    const float halfW = std::max(6.f, std::round(capH * 0.80f));
    const float corner = halfH * 0.28f;
    const int side = sideBearing(style);
    const float cx = side + halfW, cy = -std::round(capH * 0.5f);
    const Box box = boxAround(cx, cy, halfW, halfH, 2);
    const float inset = std::max(2.f, halfH * 0.22f);
    const float line = std::max(0.5f, halfH * 0.04f);
    const Rgba darkGreen = rgb8(28, 112, 44);

    Mask body = shapeMask(box, [=](float x, float y) { return roundRectDistance(x, y, cx, cy, halfW, halfH, corner); });
    Mask frame = shapeMask(box, [=](float x, float y) {
        return std::fabs(roundRectDistance(x, y, cx, cy, halfW - inset, halfH - inset, corner * 0.6f)) - line;
    });
    const float ovalX = halfH * 0.8f, ovalY = halfH * 0.66f;
    Mask oval = shapeMask(box, [=](float x, float y) { return ellipseDistance(x, y, cx, cy, ovalX, ovalY); });
    Mask ovalRing =
        shapeMask(box, [=](float x, float y) { return std::fabs(ellipseDistance(x, y, cx, cy, ovalX, ovalY)) - line; });
    const float dotX = halfW - inset * 2.3f, dotY = halfH - inset * 2.1f, dotR = std::max(1.f, inset * 0.5f);
    // The smallest of the four distances is the union of the four dots, one near each corner.
    Mask dots = shapeMask(box, [=](float x, float y) {
        float d = 1e9f;
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f}) d = std::min(d, circleDistance(x, y, cx + sx * dotX, cy + sy * dotY, dotR));
        return d;
    });

    out.fill = Canvas::make(box);
    out.fill.paint(body, vertical(rgb8(168, 230, 126), rgb8(62, 156, 56), cy - halfH, cy + halfH));
    out.fill.paint(frame, darkGreen, 0.85f);
    out.fill.paint(dots, darkGreen, 0.9f);
    // The oval goes over the frame and dots, and its ring follows so the edge line stays whole.
    out.fill.paint(oval, vertical(rgb8(226, 250, 200), rgb8(170, 224, 140), cy - ovalY, cy + ovalY));
    out.fill.paint(ovalRing, darkGreen, 0.8f);

    Mask dollar;
    if (!centredLetter(face, '$', static_cast<int>(std::lround(halfH * 1.35f)), cx, cy, dollar, error)) return false;
    clipTo(dollar, oval);
    out.fill.paint(dollar, rgb8(20, 92, 36));

    Mask shine = blurred(shapeMask(box,
                                   [=](float x, float y) {
                                       return roundRectDistance(x, y, cx, cy - halfH * 0.62f, halfW * 0.86f,
                                                                halfH * 0.16f, halfH * 0.16f);
                                   }),
                         std::max(0.6f, halfH * 0.08f));
    clipTo(shine, body);
    out.fill.paint(shine, rgb8(255, 255, 255), 0.35f);

    const float o = static_cast<float>(style.outline);
    // The corner radius grows with the sides, which keeps the outline equally wide around the
    // corners.
    out.outline = shapeMask(box.grow(style.outline + 1), [=](float x, float y) {
        return roundRectDistance(x, y, cx, cy, halfW + o, halfH + o, corner + o);
    });
    out.advance = static_cast<int>(2 * side + 2 * halfW);
    return true;
}

Canvas composeCell(const GlyphArt& art, const FontStyle& style) {
    Box cell = art.outline.box.unite(art.fill.box);
    Mask shadow;
    // A blank glyph has an empty outline box and so nothing to cast a shadow.
    const bool withShadow = style.shadowOpacity > 0.f && !art.outline.box.empty();
    if (withShadow) {
        // The shadow follows the outlined shape, and its box is joined to the cell because offset
        // and blur carry it past the outline.
        shadow = blurred(shifted(art.outline, style.shadowDx, style.shadowDy), style.shadowSigma);
        cell = cell.unite(shadow.box);
    }
    Canvas c = Canvas::make(cell);
    if (withShadow) c.paint(shadow, rgb8(0, 0, 0), style.shadowOpacity);
    // At outline 0 the mask is no larger than the fill, and painting it would only darken the
    // fill's soft edges.
    if (style.outline > 0) c.paint(art.outline, style.outlineColour);
    c.over(art.fill);
    return c;
}

}  // namespace fontgen
