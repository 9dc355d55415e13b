/*
 * Cuts a polygon into triangles by repeatedly removing an ear, a convex corner whose triangle
 * holds no other corner. The work runs on a ring of indices in counter-clockwise order, and
 * triangles are collected apart from the caller's list, which is touched only once everything has
 * succeeded.
 */
#include "Triangulation.h"

#include <cmath>

namespace levels {
namespace {

// Positive when the path o, a, b turns left, zero when it is straight.
double cross(const engine::Vec2& o, const engine::Vec2& a, const engine::Vec2& b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Inside or on the edge of the counter-clockwise triangle abc.
bool inTriangle(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

}  // namespace

bool triangulatePolygon(const std::vector<engine::Vec2>& points, std::vector<uint16_t>& out) {
    size_t n = points.size();
    if (n < 3 || n > 65535) return false;
    double area = 0;
    for (size_t i = 0; i < n; ++i) area += cross({0, 0}, points[i], points[(i + 1) % n]);
    // Zero for points on one line, and also for a figure of eight whose halves cancel out.
    if (std::fabs(area) <= 0) return false;

    // Work counter-clockwise on a ring of indices.
    std::vector<uint16_t> ring(n);
    // A clockwise outline is read backwards: four points give 3, 2, 1, 0.
    for (size_t i = 0; i < n; ++i) ring[i] = static_cast<uint16_t>(area > 0 ? i : n - 1 - i);
    std::vector<uint16_t> result;
    result.reserve((n - 2) * 3);

    size_t guard = 0;  // passes round the ring without finding an ear
    size_t i = 0;
    while (ring.size() > 3) {
        size_t m = ring.size();
        uint16_t ia = ring[(i + m - 1) % m], ib = ring[i % m], ic = ring[(i + 1) % m];
        const engine::Vec2 &a = points[ia], &b = points[ib], &c = points[ic];
        double turn = cross(a, b, c);
        bool ear = false;
        if (turn == 0) {
            // A straight or doubled-back corner adds no area; drop it.
            ring.erase(ring.begin() + static_cast<long>(i % m));
            // i is left alone and may now equal the ring's size, which is why it is used modulo m.
            guard = 0;
            continue;
        }
        if (turn > 0) {
            ear = true;
            for (size_t k = 0; k < m && ear; ++k) {
                uint16_t ip = ring[k];
                if (ip == ia || ip == ib || ip == ic) continue;
                const engine::Vec2& p = points[ip];
                // Another corner at the same place, as where an outline touches itself, must not
                // block the ear.
                if ((p == a) || (p == b) || (p == c)) continue;
                if (inTriangle(p, a, b, c)) ear = false;
            }
        }
        if (ear) {
            result.push_back(ia);
            result.push_back(ib);
            result.push_back(ic);
            ring.erase(ring.begin() + static_cast<long>(i % m));
            guard = 0;
            if (i >= ring.size()) i = 0;
        } else {
            i = (i + 1) % m;
            if (++guard > m) return false;  // no ear left: the outline crosses itself
        }
    }
    // The last three corners may lie on one line, in which case they add nothing.
    if (ring.size() == 3 && cross(points[ring[0]], points[ring[1]], points[ring[2]]) > 0) {
        result.insert(result.end(), ring.begin(), ring.end());
    }
    if (result.empty()) return false;
    out.insert(out.end(), result.begin(), result.end());
    return true;
}

}  // namespace levels
