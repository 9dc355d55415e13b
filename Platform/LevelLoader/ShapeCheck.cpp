/*
 * Tests outlines before they become Box2D shapes and reports the first problem as text. Both
 * checks refuse non-finite coordinates first, then thin out points that lie too close together,
 * and judge count and area on what remains. The polygon check also requires convexity, while the
 * chain check settles the winding.
 */
#include "ShapeCheck.h"

#include <algorithm>
#include <cmath>

namespace levels {
namespace {

// Anything smaller is no shape Box2D can compute a centroid for reliably.
constexpr float kMinDoubleArea = 2.0e-6f;

bool finite(const b2Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

// Shoelace sum, closed by the wrap to point 0. The unit square (0,0), (1,0), (1,1), (0,1) gives 2;
// in reverse order it gives -2. Summing in double limits the rounding error for small shapes far
// from the origin.
float signedDoubleArea(const std::vector<b2Vec2>& points) {
    double a = 0;
    for (size_t i = 0, n = points.size(); i < n; ++i) {
        const b2Vec2& p = points[i];
        const b2Vec2& q = points[(i + 1) % n];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a);
}

std::string polygonProblem(std::vector<b2Vec2>& points) {
    if (points.size() > static_cast<size_t>(b2_maxPolygonVertices))
        return std::to_string(points.size()) + " vertices, at most " + std::to_string(b2_maxPolygonVertices);
    for (const b2Vec2& p : points)
        if (!finite(p)) return "vertex not a finite number";
    std::vector<b2Vec2> welded;
    for (const b2Vec2& p : points) {
        // Compares with every point kept so far, not just the previous one, so an outline that
        // returns to an earlier vertex loses the repeat.
        bool close = std::any_of(welded.begin(), welded.end(), [&](const b2Vec2& q) {
            return b2DistanceSquared(p, q) < b2_linearSlop * b2_linearSlop;
        });
        if (!close) welded.push_back(p);
    }
    if (welded.size() < 3) return "degenerate: " + std::to_string(welded.size()) + " distinct vertices, at least 3";
    float area = signedDoubleArea(welded);
    if (std::fabs(area) < kMinDoubleArea) return "degenerate: the vertices enclose no area";
    // Every turn the same way and once round in all: convex and not crossing itself.
    size_t n = welded.size();
    double turning = 0;
    for (size_t i = 0; i < n; ++i) {
        b2Vec2 e1 = welded[(i + 1) % n] - welded[i];
        b2Vec2 e2 = welded[(i + 2) % n] - welded[(i + 1) % n];
        float cross = b2Cross(e1, e2);
        float scale = e1.Length() * e2.Length();
        // The product is negative when a corner turns against the winding. The small tolerance
        // lets nearly straight corners through.
        if (cross * area < -1e-4f * scale) return "not convex";
        turning += std::atan2(static_cast<double>(cross), static_cast<double>(b2Dot(e1, e2)));
    }
    // A simple outline turns by 2 pi in all, a five-pointed star by 4 pi although its corners all
    // turn the same way. The limit of 3 pi lies between them.
    if (std::fabs(turning) > 3 * b2_pi) return "not convex: the outline crosses itself";
    points = std::move(welded);
    return {};
}

std::string chainLoopProblem(const std::vector<b2Vec2>& points, std::vector<size_t>& kept, size_t& dropped) {
    kept.clear();
    dropped = 0;
    for (const b2Vec2& p : points)
        if (!finite(p)) return "point not a finite number";
    // Box2D asserts on chain edges shorter than b2_linearSlop; keep a margin above it.
    const float minDistanceSquared = 4.f * b2_linearSlop * b2_linearSlop;
    for (size_t i = 0; i < points.size(); ++i) {
        // Measures from the last kept point, so a run of close points cannot vanish entirely. With
        // a slop of 0.005, points at x = 0, 0.008 and 0.016 keep the first and third.
        if (!kept.empty() && b2DistanceSquared(points[i], points[kept.back()]) <= minDistanceSquared) {
            ++dropped;
            continue;
        }
        kept.push_back(i);
    }
    // The loop also has an edge from the last point back to the first, so that gap needs the same
    // minimum.
    while (kept.size() > 1 && b2DistanceSquared(points[kept.back()], points[kept.front()]) <= minDistanceSquared) {
        kept.pop_back();
        ++dropped;
    }
    if (kept.size() < 3) return "degenerate: " + std::to_string(kept.size()) + " distinct points, at least 3";
    std::vector<b2Vec2> outline;
    for (size_t k : kept) outline.push_back(points[k]);
    float area = signedDoubleArea(outline);
    if (std::fabs(area) < kMinDoubleArea) return "degenerate: the points enclose no area";
    // Reverses the indices, not the points: 0, 1, 2 becomes 2, 1, 0, and each index still refers
    // to the caller's list.
    if (area < 0) std::reverse(kept.begin(), kept.end());
    return {};
}

}  // namespace levels
