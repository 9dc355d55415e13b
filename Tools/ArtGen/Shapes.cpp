/*
 * Turns Cairo paths into point lists and treats those lists as polygons. Flattening supplies the
 * points; the clippers, the hull builder and the hull reducer each take a list and return a new
 * one, so they can be chained. They share no state, and where the edges of a polygon are walked, a
 * modulo index links the last point back to the first.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace art {

std::vector<Pt> flattenPath(const std::function<void(cairo_t*)>& build, double tolerance) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_set_tolerance(cr, tolerance);
    build(cr);
    cairo_path_t* path = cairo_copy_path_flat(cr);
    std::vector<Pt> out;
    // header.length counts the header and its points, so i moves from header to header. Close
    // elements add no point, and separate subpaths run together in one list.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t& d = path->data[i];
        if (d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO)
            out.push_back({path->data[i + 1].point.x, path->data[i + 1].point.y});
    }
    cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return out;
}

std::vector<Pt> clipToHalfPlane(const std::vector<Pt>& subject, Pt a, Pt b) {
    auto side = [&](const Pt& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    std::vector<Pt> out;
    for (size_t i = 0, n = subject.size(); i < n; ++i) {
        const Pt& p = subject[i];
        const Pt& q = subject[(i + 1) % n];
        double sp = side(p), sq = side(q);
        if (sp >= 0) out.push_back(p);
        if ((sp >= 0) != (sq >= 0)) {
            // The signs differ here, so the divisor is not zero: sp = 3 and sq = -1 give t = 0.75,
            // three quarters of the way to q.
            double t = sp / (sp - sq);
            out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
        }
    }
    return out;
}

std::vector<Pt> clipToBox(const std::vector<Pt>& subject, double x0, double y0, double x1, double y1) {
    std::vector<Pt> s = clipToHalfPlane(subject, {x0, y0}, {x1, y0});
    s = clipToHalfPlane(s, {x1, y0}, {x1, y1});
    s = clipToHalfPlane(s, {x1, y1}, {x0, y1});
    return clipToHalfPlane(s, {x0, y1}, {x0, y0});
}

std::vector<Pt> convexHull(std::vector<Pt> points) {
    std::sort(points.begin(), points.end(), [](const Pt& a, const Pt& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    auto cross = [](const Pt& o, const Pt& a, const Pt& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Pt> hull(2 * points.size());
    size_t k = 0;
    for (const Pt& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 1e-9) --k;
        hull[k++] = p;
    }
    // The upper chain may not pop below t, which protects the finished lower chain. The loop skips
    // the last point because it already ends that chain.
    for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i]) <= 1e-9) --k;
        hull[k++] = points[i];
    }
    // The walk ends on the point it started from, so the last entry is dropped.
    hull.resize(k - 1);
    return hull;
}

std::vector<Pt> reduceHull(std::vector<Pt> hull, size_t maxCorners) {
    while (hull.size() > maxCorners && hull.size() > 3) {
        size_t n = hull.size(), best = 0;
        double bestLoss = 1e300;
        for (size_t i = 0; i < n; ++i) {
            const Pt& a = hull[(i + n - 1) % n];
            const Pt& b = hull[i];
            const Pt& c = hull[(i + 1) % n];
            // Twice the area of the triangle that is lost with corner b.
            double loss = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
            if (loss < bestLoss) {
                bestLoss = loss;
                best = i;
            }
        }
        hull.erase(hull.begin() + static_cast<long>(best));
    }
    // Corners that hardly bend the outline only crowd it.
    for (bool dropped = true; dropped && hull.size() > 3;) {
        dropped = false;
        for (size_t i = 0, n = hull.size(); i < n; ++i) {
            const Pt& a = hull[(i + n - 1) % n];
            const Pt& b = hull[i];
            const Pt& c = hull[(i + 1) % n];
            double loss = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
            double ab = std::hypot(b.x - a.x, b.y - a.y), bc = std::hypot(c.x - b.x, c.y - b.y);
            // The limit grows with the edges: two edges of length 10 drop a corner whose loss is
            // below 0.4. The break is needed because n and i are stale after the erase.
            if (loss < 1e-3 * (ab + bc) * (ab + bc) || ab < 1e-3 || bc < 1e-3) {
                hull.erase(hull.begin() + static_cast<long>(i));
                dropped = true;
                break;
            }
        }
    }
    return hull;
}

double polygonArea(const std::vector<Pt>& polygon) {
    double a = 0;
    for (size_t i = 0, n = polygon.size(); i < n; ++i)
        a += polygon[i].x * polygon[(i + 1) % n].y - polygon[(i + 1) % n].x * polygon[i].y;
    return a / 2;
}

}  // namespace art
