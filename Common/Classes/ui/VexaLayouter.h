#pragma once
// Edges and centres of a node in its parent's coordinates, and placing a node next to a sibling.
// Sizes here are content size times the node's own scale.
#include "Node.h"
#include "VexaLayoutSibling.h"

class VexaLayouter {
public:
    static float getPosOfLeftEdge(const engine::Node* node);
    static float getPosOfRightEdge(const engine::Node* node);
    static float getPosOfBottomEdge(const engine::Node* node);
    static float getPosOfTopEdge(const engine::Node* node);
    static float getCenterX(const engine::Node* node);
    static float getCenterY(const engine::Node* node);
    // The node's edge plus its parent's edge in the grandparent's coordinates (0 without a parent).
    static float getPosOfLeftEdgeToParent(const engine::Node* node);
    static float getPosOfBottomEdgeToParent(const engine::Node* node);

    // Puts 'node' at sibling.pos of the bounding box of 'target', its sibling in the same parent.
    static void LayoutSibling(const VexaLayoutSibling& sibling, engine::Node* target, engine::Node* node);
};
