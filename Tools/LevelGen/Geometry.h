#pragma once
// Plane geometry in design units (32 to a metre, y up) shared by the course builder, the checks
// and the drawing.
#include <cmath>
#include <optional>
#include <vector>

namespace levelgen {

constexpr double kUnitsPerMetre = 32.0;
constexpr double kPi = 3.14159265358979323846;

constexpr double metres(double m) {
    return m * kUnitsPerMetre;
}
constexpr double toMetres(double units) {
    return units / kUnitsPerMetre;
}
inline double degToRad(double d) {
    return d * kPi / 180.0;
}
inline double radToDeg(double r) {
    return r * 180.0 / kPi;
}

struct Vec {
    double x = 0, y = 0;
    Vec() = default;
    Vec(double ax, double ay) : x(ax), y(ay) {}
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y}; }
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y}; }
    Vec operator*(double s) const { return {x * s, y * s}; }
    double length() const { return std::hypot(x, y); }
};

inline double cross(const Vec& o, const Vec& a, const Vec& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}
// Rotated counter-clockwise by 'radians'.
inline Vec rotated(const Vec& v, double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

struct Box {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    void add(const Vec& p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    bool empty() const { return x0 > x1; }
    bool overlaps(const Box& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
};

inline Box boundsOf(const std::vector<Vec>& pts) {
    Box b;
    for (const Vec& p : pts) b.add(p);
    return b;
}

double signedArea(const std::vector<Vec>& polygon);
bool pointInPolygon(const Vec& p, const std::vector<Vec>& polygon);
bool segmentsCross(const Vec& a, const Vec& b, const Vec& c, const Vec& d);
// True when two edges of the closed outline that are not neighbours cross or touch.
bool outlineCrossesItself(const std::vector<Vec>& polygon);
// Where a vertical line at x meets the closed outline: every y, sorted from the top down.
std::vector<double> verticalHits(const std::vector<Vec>& polygon, double x);
// Distance from p down to the first edge of the outline straight below it (and that edge's
// normal, pointing up), if any.
struct DownHit {
    double y = 0;
    Vec normal;
};
std::optional<DownHit> firstHitBelow(const std::vector<Vec>& polygon, const Vec& p, double maxDistance);

// Deterministic random numbers (the standard distributions differ between libraries).
class Random {
public:
    explicit Random(unsigned long long seed) : mState(seed) {}
    unsigned long long next();
    double uniform(double lo, double hi);  // [lo, hi)
    int below(int n);                      // [0, n)

private:
    unsigned long long mState;
};

}  // namespace levelgen
