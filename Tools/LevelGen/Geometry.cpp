/*
 * Answers questions about closed outlines, whose last corner joins back to the first, and draws
 * repeatable random numbers from a seed. The vertical queries count an edge's left end but not its
 * right, so a line through a corner where the outline passes on meets it once. Only a Random keeps
 * state between calls.
 */
#include "Geometry.h"

#include <algorithm>

namespace levelgen {

// Shoelace sum: positive when the corners run counter-clockwise with y up, negative when
// clockwise, 0 for an empty list. The square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0, halved
// to 1.
double signedArea(const std::vector<Vec>& polygon) {
    double a = 0;
    for (size_t i = 0, n = polygon.size(); i < n; ++i) {
        const Vec& p = polygon[i];
        const Vec& q = polygon[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

bool pointInPolygon(const Vec& p, const std::vector<Vec>& polygon) {
    bool inside = false;
    for (size_t i = 0, n = polygon.size(), j = n - 1; i < n; j = i++) {
        const Vec& a = polygon[i];
        const Vec& b = polygon[j];
        // Each edge to the right of p flips the answer. The first test fails for a horizontal
        // edge, which keeps the division from meeting zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool segmentsCross(const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
    double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    // Strictly opposite signs on both segments mean a true crossing. A zero puts an end on the
    // other segment's line, and the box test below then decides whether they touch.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](const Vec& p, const Vec& q, const Vec& r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    if (d1 == 0 && onSegment(c, d, a)) return true;
    if (d2 == 0 && onSegment(c, d, b)) return true;
    if (d3 == 0 && onSegment(a, b, c)) return true;
    if (d4 == 0 && onSegment(a, b, d)) return true;
    return false;
}

bool outlineCrossesItself(const std::vector<Vec>& polygon) {
    const size_t n = polygon.size();
    if (n < 4) return false;
    // Edges sorted by their left end, so each is only compared with edges it can reach in x.
    struct Edge {
        double x0, x1;
        size_t i;
    };
    std::vector<Edge> edges;
    edges.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec& a = polygon[i];
        const Vec& b = polygon[(i + 1) % n];
        edges.push_back({std::min(a.x, b.x), std::max(a.x, b.x), i});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.x0 < r.x0; });
    for (size_t u = 0; u < n; ++u) {
        // Once an edge starts right of where edge u ends, so do the rest in the sorted list, and
        // the inner loop can stop.
        for (size_t v = u + 1; v < n && edges[v].x0 <= edges[u].x1; ++v) {
            size_t i = edges[u].i, j = edges[v].i;
            // Neighbours share a corner and would count as touching.
            if (i == j || (i + 1) % n == j || (j + 1) % n == i) continue;
            if (segmentsCross(polygon[i], polygon[(i + 1) % n], polygon[j], polygon[(j + 1) % n])) return true;
        }
    }
    return false;
}

std::vector<double> verticalHits(const std::vector<Vec>& polygon, double x) {
    std::vector<double> ys;
    for (size_t i = 0, n = polygon.size(); i < n; ++i) {
        const Vec& a = polygon[i];
        const Vec& b = polygon[(i + 1) % n];
        if (a.x == b.x) continue;
        if ((a.x <= x && x < b.x) || (b.x <= x && x < a.x)) {
            double t = (x - a.x) / (b.x - a.x);
            ys.push_back(a.y + t * (b.y - a.y));
        }
    }
    std::sort(ys.begin(), ys.end(), [](double l, double r) { return l > r; });
    return ys;
}

std::optional<DownHit> firstHitBelow(const std::vector<Vec>& polygon, const Vec& p, double maxDistance) {
    std::optional<DownHit> best;
    for (size_t i = 0, n = polygon.size(); i < n; ++i) {
        const Vec& a = polygon[i];
        const Vec& b = polygon[(i + 1) % n];
        if (a.x == b.x) continue;
        if (!((a.x <= p.x && p.x < b.x) || (b.x <= p.x && p.x < a.x))) continue;
        double t = (p.x - a.x) / (b.x - a.x);
        double y = a.y + t * (b.y - a.y);
        if (y > p.y || p.y - y > maxDistance) continue;
        if (!best || y > best->y) {
            Vec d = b - a;
            // Perpendicular to the edge, then turned upward. Its length cannot be zero, since
            // vertical edges were skipped.
            Vec normal{-d.y, d.x};
            if (normal.y < 0) normal = normal * -1.0;
            double len = normal.length();
            best = DownHit{y, normal * (1.0 / len)};
        }
    }
    return best;
}

unsigned long long Random::next() {
    // splitmix64
    unsigned long long z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::uniform(double lo, double hi) {
    // The top 53 bits over 2^53 give a fraction from 0 to just under 1, which a double holds
    // exactly.
    return lo + (hi - lo) * static_cast<double>(next() >> 11) / 9007199254740992.0;
}

int Random::below(int n) {
    // An n of zero or less returns 0 without drawing, so the sequence does not advance.
    return n <= 0 ? 0 : static_cast<int>(next() % static_cast<unsigned long long>(n));
}

}  // namespace levelgen
