/*
 * Works out where a node's edges and centre lie from its position, anchor and scaled content size,
 * and places a node beside a sibling. The edges are in the coordinates of the node's parent, and
 * rotation plays no part in them.
 */
#include "VexaLayouter.h"

#include "Log.h"
#include "VUU.h"

namespace {
float scaledWidth(const engine::Node* n) {
    return n->getContentSize().width * n->getScaleX();
}
float scaledHeight(const engine::Node* n) {
    return n->getContentSize().height * n->getScaleY();
}
}  // namespace

// Position 100, width 50, scale 2 and anchor 0.25 give 100 - 100 * 0.25 = 75; the right edge is
// then 175.
float VexaLayouter::getPosOfLeftEdge(const engine::Node* node) {
    return node->getPositionX() - scaledWidth(node) * node->getAnchorPoint().x;
}

float VexaLayouter::getPosOfRightEdge(const engine::Node* node) {
    return node->getPositionX() + scaledWidth(node) * (1.f - node->getAnchorPoint().x);
}

float VexaLayouter::getPosOfBottomEdge(const engine::Node* node) {
    return node->getPositionY() - scaledHeight(node) * node->getAnchorPoint().y;
}

float VexaLayouter::getPosOfTopEdge(const engine::Node* node) {
    return node->getPositionY() + scaledHeight(node) * (1.f - node->getAnchorPoint().y);
}

// Starts from the left edge because the position is the centre only when the anchor is 0.5: edge
// 75 and scaled width 100 give 125.
float VexaLayouter::getCenterX(const engine::Node* node) {
    return getPosOfLeftEdge(node) + scaledWidth(node) * 0.5f;
}

float VexaLayouter::getCenterY(const engine::Node* node) {
    return getPosOfBottomEdge(node) + scaledHeight(node) * 0.5f;
}

// Climbs one level only: an edge at 20 under a parent whose left edge is at 50 gives 70, and
// without a parent it stays 20.
float VexaLayouter::getPosOfLeftEdgeToParent(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return getPosOfLeftEdge(node) + (parent ? getPosOfLeftEdge(parent) : 0.f);
}

float VexaLayouter::getPosOfBottomEdgeToParent(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return getPosOfBottomEdge(node) + (parent ? getPosOfBottomEdge(parent) : 0.f);
}

void VexaLayouter::LayoutSibling(const VexaLayoutSibling& sibling, engine::Node* target, engine::Node* node) {
    if (!target || !node) return;
    // The point is taken from the target's box in its parent's coordinates, so it fits the node
    // only under the same parent. A box starting at 100 and 40 wide with pos.x 1 gives 140.
    if (target->getParent() != node->getParent())
        ENGINE_REPORT("VexaLayouter::LayoutSibling target and sibling dont have same parents!");
    engine::Rect b = target->boundingBox();
    engine::Vec2 point(b.minX() + b.size.width * sibling.pos.x, b.minY() + b.size.height * sibling.pos.y);
    VUU::calculatePositionImpl(node, point, sibling.anchor, false);
}
