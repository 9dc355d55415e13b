#pragma once
// Plane geometry for bodies drawn as outlines: flattened Cairo paths, clipping, convex hulls and
// their reduction to the few corners a physics polygon may have.
#include <cairo.h>

#include <functional>
#include <vector>

namespace art {

struct Pt {
    double x = 0, y = 0;
};

// The path that 'build' makes, flattened to line segments in the user space it was built in.
std::vector<Pt> flattenPath(const std::function<void(cairo_t*)>& build, double tolerance = 0.05);
// Keeps the part of polygon 'subject' inside the axis-aligned box (Sutherland-Hodgman).
std::vector<Pt> clipToBox(const std::vector<Pt>& subject, double x0, double y0, double x1, double y1);
// Keeps the part of 'subject' on the left of the directed line a->b.
std::vector<Pt> clipToHalfPlane(const std::vector<Pt>& subject, Pt a, Pt b);
// Counter-clockwise convex hull (y up).
std::vector<Pt> convexHull(std::vector<Pt> points);
// Drops hull corners, always the one whose removal loses the least area, until at most maxCorners
// remain; the result lies inside the hull.
std::vector<Pt> reduceHull(std::vector<Pt> hull, size_t maxCorners);
double polygonArea(const std::vector<Pt>& polygon);  // signed, counter-clockwise positive

}  // namespace art
