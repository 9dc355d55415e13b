#pragma once
// What Box2D refuses (by assertion or silently replacing the shape with a box), checked before a
// shape is handed to it. Points are in metres.
#include <box2d/box2d.h>

#include <string>
#include <vector>

namespace levels {

// Welds points closer than b2_linearSlop, then needs 3 to b2_maxPolygonVertices points forming a
// convex, simple outline of some area. Returns the problem, or empty with 'points' welded.
std::string polygonProblem(std::vector<b2Vec2>& points);

// A closed outline for a chain loop: points too close to the previous kept one are left out;
// at least 3 must remain with some area. Returns the problem, or empty with the indices of the
// kept points in counter-clockwise order in 'kept' and the number left out in 'dropped'.
std::string chainLoopProblem(const std::vector<b2Vec2>& points, std::vector<size_t>& kept, size_t& dropped);

// Twice the signed area (positive when counter-clockwise).
float signedDoubleArea(const std::vector<b2Vec2>& points);

}  // namespace levels
