/*
 * Builds two meshes from one terrain outline, a filled polygon and a strip along its upward edges,
 * and draws them in world space. setUp scales and flips the outline, makes it counter-clockwise
 * and derives both meshes from it; draw culls by the content box and sends each mesh through
 * submit. The outline stays relative to the sprite's position, while mesh points are shifted so
 * the box starts at zero.
 */
#include "TerrainSprite.h"

#include <algorithm>
#include <cmath>

#include "Renderer.h"
#include "Triangulation.h"
#include "Units.h"

namespace levels {

bool TerrainSprite::setUp(const TerrainDefinition& terrain, const engine::Vec2& levelPosition, bool flipX, bool flipY,
                          engine::Texture2D* fill, engine::Texture2D* edge) {
    mFill = fill;
    mEdge = edge;
    if (mFill) mFill->setRepeat(true);
    if (mEdge) mEdge->setRepeat(true);

    // Design units to art pixels, mirrored as asked: with flipX the point (10, 4) becomes (-20,
    // 8).
    const float fx = (flipX ? -1.f : 1.f) * kArtPixelsPerDesignUnit;
    const float fy = (flipY ? -1.f : 1.f) * kArtPixelsPerDesignUnit;
    mOutline.clear();
    for (const engine::Vec2& p : terrain.points) mOutline.emplace_back(p.x * fx, p.y * fy);
    // Counter-clockwise from here on, so "facing up" means running leftwards.
    double area = 0;
    // The sum is twice the signed area, negative for a clockwise outline. It is taken after the
    // flips because mirroring one axis reverses the winding.
    for (size_t i = 0, n = mOutline.size(); i < n; ++i) {
        const engine::Vec2 &a = mOutline[i], &b = mOutline[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    if (area < 0) std::reverse(mOutline.begin(), mOutline.end());

    engine::Vec2 lo = mOutline.front(), hi = mOutline.front();
    for (const engine::Vec2& p : mOutline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // An outline from x = -20 to 60 is 80 wide and gets an anchor x of 20 / 80 = 0.25.
    engine::Size size(hi.x - lo.x, hi.y - lo.y);
    setContentSize(size);
    // The anchor sits where the outline's origin is, so the position is that origin.
    setAnchorPoint({size.width > 0 ? -lo.x / size.width : 0.f, size.height > 0 ? -lo.y / size.height : 0.f});

    // Fill: texture coordinates from the level position in art pixels (v grows downwards).
    const engine::Vec2 offset = levelPosition * kArtPixelsPerDesignUnit;
    const float fillW = mFill && mFill->getPixelsWide() > 0 ? static_cast<float>(mFill->getPixelsWide()) : 64.f;
    const float fillH = mFill && mFill->getPixelsHigh() > 0 ? static_cast<float>(mFill->getPixelsHigh()) : 64.f;
    mFillPoints.clear();
    mFillIndices.clear();
    for (const engine::Vec2& p : mOutline) {
        // A point 20 pixels right of a sprite at level x 54 lies at 108 + 20 = 128, so u is 1 with
        // a picture 128 wide.
        engine::Vec2 level = p + offset;
        mFillPoints.push_back({p - lo, level.x / fillW, -level.y / fillH});
    }
    // Fill points keep the outline's order, so these indices serve for both.
    bool filled = triangulatePolygon(mOutline, mFillIndices);

    // Edge strip: a quad under each upward-facing edge, hanging straight down so neighbours join.
    mEdgePoints.clear();
    mEdgeIndices.clear();
    if (mEdge) {
        float stripHeight = terrain.edgeHeight > 0.f ? terrain.edgeHeight * kArtPixelsPerDesignUnit
                                                     : static_cast<float>(mEdge->getPixelsHigh());
        const float edgeW = mEdge->getPixelsWide() > 0 ? static_cast<float>(mEdge->getPixelsWide()) : 64.f;
        // Indices are 16 bits, so edges stop being added before a quad's last corner could pass
        // that range.
        for (size_t i = 0, n = mOutline.size(); i < n && mEdgePoints.size() + 4 < 65535; ++i) {
            // Walked right to left on a counter-clockwise outline; the strip reads left to right.
            const engine::Vec2& right = mOutline[i];
            const engine::Vec2& left = mOutline[(i + 1) % n];
            engine::Vec2 d = right - left;
            float len = d.length();
            // Leaves out edges that face down or stand upright, and those so steep that their
            // width is under a thousandth of their length.
            if (d.x <= 0.f || len <= 0.f || d.x < 1e-3f * len) continue;
            float u0 = (left.x + offset.x) / edgeW;
            // Measured along the slope to avoid stretching: an edge 30 across and 40 up is 50 long
            // and covers half of a picture 100 wide.
            float u1 = u0 + len / edgeW;
            auto base = static_cast<uint16_t>(mEdgePoints.size());
            engine::Vec2 down(0.f, stripHeight);
            mEdgePoints.push_back({left - down - lo, u0, 1.f});
            mEdgePoints.push_back({right - down - lo, u1, 1.f});
            mEdgePoints.push_back({left - lo, u0, 0.f});
            mEdgePoints.push_back({right - lo, u1, 0.f});
            const uint16_t quad[6] = {0, 1, 2, 1, 3, 2};
            for (uint16_t q : quad) mEdgeIndices.push_back(static_cast<uint16_t>(base + q));
        }
    }
    return filled;
}

void TerrainSprite::submit(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld,
                           engine::Texture2D* texture, const std::vector<MeshPoint>& points,
                           const std::vector<uint16_t>& indices, engine::Color4B color) {
    if (points.empty() || indices.empty()) return;
    // Both meshes use this buffer in turn, so its contents last only until the next submit.
    mScratch.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        engine::Vec2 w = nodeToWorld.apply(points[i].position);
        mScratch[i].x = w.x;
        mScratch[i].y = w.y;
        mScratch[i].u = points[i].u;
        mScratch[i].v = points[i].v;
        mScratch[i].color = color;
    }
    ctx.renderer->submitTriangles(texture ? texture->getHandle() : 0, mProgram, mBlend, mScratch.data(),
                                  mScratch.size(), indices.data(), indices.size());
}

void TerrainSprite::draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) {
    if (!ctx.renderer) return;
    engine::Rect bounds = nodeToWorld.applyToRect(engine::Rect(0, 0, mContentSize.width, mContentSize.height));
    if (!ctx.renderer->getCullRect().intersects(bounds)) {
        ++ctx.renderer->mutableFrameStats().culled;
        return;
    }
    // Colour is multiplied by opacity: red 200 at opacity 128 goes out as 100.
    unsigned a = mDisplayedOpacity;
    engine::Color4B c(static_cast<uint8_t>(mDisplayedColor.r * a / 255),
                      static_cast<uint8_t>(mDisplayedColor.g * a / 255),
                      static_cast<uint8_t>(mDisplayedColor.b * a / 255), static_cast<uint8_t>(a));
    submit(ctx, nodeToWorld, mFill.get(), mFillPoints, mFillIndices, c);
    submit(ctx, nodeToWorld, mEdge.get(), mEdgePoints, mEdgeIndices, c);
}

}  // namespace levels
