/*
 * Implements the scene graph: a parent retains its children, keeps them in draw order and passes
 * entering, leaving, cleanup and drawing down to them. mRunning decides whether a new child is
 * entered at once and whether new actions and schedules start paused; onEnter() resumes them and
 * onExit() pauses them. Sorting is lazy: changes set mReorderDirty, and the next visit() or
 * getChildren() sorts. RGBANode adds colour and opacity, which are pushed down to the children
 * whenever they change rather than looked up while drawing.
 */
#include "Node.h"

#include <algorithm>

#include "Action.h"
#include "Director.h"
#include "Log.h"

namespace engine {
namespace {
// One counter serves all nodes, so a later insertion or z change has a higher stamp than earlier
// ones, whatever the parent.
unsigned long long gGlobalOrderOfArrival = 1;
}

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
    Director& d = Director::getInstance();
    // Both managers know this node by its address, so its entries must go before the memory does.
    d.getActionManager().removeAllActionsFromTarget(this);
    d.getScheduler().unscheduleAllForTarget(this);
    for (Node* child : mChildren) {
        // A child may outlive this node through another reference, so its parent pointer is
        // cleared before the release.
        child->mParent = nullptr;
        child->release();
    }
    mChildren.clear();
}

void Node::setPosition(const Vec2& p) { mPosition = p; }
void Node::setAnchorPoint(const Vec2& a) { mAnchorPoint = a; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { mIgnoreAnchorPointForPosition = ignore; }
void Node::setContentSize(const Size& s) { mContentSize = s; }
void Node::setScale(float s) {
    // Going through the virtual per-axis setters lets a subclass that overrides them see uniform
    // scaling too.
    setScaleX(s);
    setScaleY(s);
}
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float s) { mScaleX = s; }
void Node::setScaleY(float s) { mScaleY = s; }
float Node::getScale() const {
    if (mScaleX != mScaleY) ENGINE_REPORT("Node::getScale: scale X and Y differ, use getScaleX/getScaleY");
    return mScaleX;
}
void Node::setRotation(float degrees) { mRotation = degrees; }

Vec2 Node::getAnchorPointInPoints() const {
    return {mAnchorPoint.x * mContentSize.width, mAnchorPoint.y * mContentSize.height};
}

void Node::setZOrder(int z) {
    mZOrder = z;
    if (mParent) {
        // The fresh stamp puts the node after siblings of equal z, even if z did not change: with
        // A stamped 5 and B stamped 6, both at z 0, A.setZOrder(0) draws A after B. Without a
        // parent no stamp is needed, as insertChild() gives one.
        mOrderOfArrival = gGlobalOrderOfArrival++;
        mParent->mReorderDirty = true;
    }
}

// Builds scale, then rotation, about the anchor, and places the anchor at the position. When the
// anchor is ignored for positioning, its offset is added first, so the unscaled lower-left corner
// lands on the position. For a width of 480, anchor 0.5 and position 0, x becomes 240; at scale 2,
// tx is 240 - 2 * 240 = -240, so the node spans -240 to 720, still centred on 240.
AffineTransform Node::nodeToParentTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    float x = mPosition.x;
    float y = mPosition.y;
    if (mIgnoreAnchorPointForPosition) {
        x += anchor.x;
        y += anchor.y;
    }
    float c = 1.f, s = 0.f;
    if (mRotation != 0.f) {
        // Angles are clockwise while sine and cosine turn counter-clockwise with y up, hence the
        // minus. At 90 degrees c is 0 and s is -1, so the local x axis points down.
        float rad = -degToRad(mRotation);
        c = std::cos(rad);
        s = std::sin(rad);
    }
    AffineTransform t;
    t.a = c * mScaleX;
    t.b = s * mScaleX;
    t.c = -s * mScaleY;
    t.d = c * mScaleY;
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is put in front of the product so far, so a point passes through this node's
    // transform first and the root's last.
    for (const Node* p = mParent; p; p = p->mParent) t = p->nodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return worldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(const Vec2& local) const { return nodeToWorldTransform().apply(local); }
// The anchor offset is in local units, so it is subtracted after converting into node space, and
// in the reverse function added before converting out. In a 100 by 50 node with a centred anchor,
// local (60, 30) becomes (10, 5).
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, mContentSize.width, mContentSize.height));
}

void Node::addChild(Node* child) {
    // This overload reads the child's own z and tag, so null has to be caught here; it is ignored
    // silently, while the three-argument form reports it. Both short forms end in that virtual
    // form, so overriding it covers them all.
    if (!child) return;
    addChild(child, child->mZOrder, child->mTag);
}
void Node::addChild(Node* child, int z) {
    if (!child) return;
    addChild(child, z, child->mTag);
}
void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        ENGINE_REPORT("Node::addChild: child is null");
        return;
    }
    // A child has one parent at a time and must be removed from the old one first; otherwise two
    // lists would hold it.
    if (child->mParent) {
        ENGINE_REPORT("Node::addChild: child already has a parent");
        return;
    }
    insertChild(child, z);
    child->mTag = tag;
    // The child enters only after it is linked, so its hooks can already see the parent. Under a
    // parent that is not running it waits for the parent's onEnter().
    if (mRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    // This reference belongs to the parent and is given back by detachChild() or the destructor.
    child->retain();
    child->mZOrder = z;
    child->mOrderOfArrival = gGlobalOrderOfArrival++;
    child->mParent = this;
    mChildren.push_back(child);
    mReorderDirty = true;
}

void Node::sortAllChildren() const {
    if (!mReorderDirty) return;
    // Equal z falls back to the arrival stamp, so siblings keep the order in which they were added
    // or last had their z set.
    std::stable_sort(mChildren.begin(), mChildren.end(), [](const Node* a, const Node* b) {
        if (a->mZOrder != b->mZOrder) return a->mZOrder < b->mZOrder;
        return a->mOrderOfArrival < b->mOrderOfArrival;
    });
    mReorderDirty = false;
}

// The result refers to the live list, so adding or removing children while looping over it
// invalidates the loop.
const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return mChildren;
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Keep the child alive through its exit hooks even if they release it elsewhere.
    child->retain();
    // Exit and cleanup run while the child is still linked, so its hooks can reach the parent.
    // Without cleanup its actions and schedules survive, and resume if the node enters again.
    if (mRunning) child->onExit();
    if (cleanup) child->cleanup();
    mChildren.erase(mChildren.begin() + static_cast<long>(index));
    child->mParent = nullptr;
    child->release();  // the parent's reference
    child->release();  // the one taken above
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    // A node that is not a direct child is ignored.
    if (it == mChildren.end()) return;
    detachChild(child, static_cast<size_t>(it - mChildren.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (mParent) mParent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!mChildren.empty()) detachChild(mChildren.back(), mChildren.size() - 1, cleanup);
}

// Searches in stored order, which may not be sorted yet, and returns the first match. Untagged
// nodes have tag -1, so looking for -1 finds one of those.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : mChildren)
        if (c->mTag == tag) return c;
    return nullptr;
}

void Node::onEnter() {
    // This is set before the children enter, so a child added from one of their hooks is entered
    // by addChild(). The check on mRunning in the loop then keeps it from entering twice, and the
    // parent check skips children removed meanwhile.
    mRunning = true;
    // Children may be added or removed by a child's onEnter; iterate over a snapshot.
    std::vector<RefPtr<Node>> snapshot(mChildren.begin(), mChildren.end());
    for (auto& c : snapshot)
        if (c->mParent == this && !c->mRunning) c->onEnter();
    resumeSchedulerAndActions();
}

void Node::onExit() {
    // The node's own callbacks are paused before any child leaves, the reverse of onEnter(), which
    // resumes them after the children have entered.
    pauseSchedulerAndActions();
    mRunning = false;
    std::vector<RefPtr<Node>> snapshot(mChildren.begin(), mChildren.end());
    for (auto& c : snapshot)
        if (c->mParent == this && c->mRunning) c->onExit();
}

// Works on the whole subtree whether it is running or not, and leaves mRunning and the parent
// links alone.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> snapshot(mChildren.begin(), mChildren.end());
    for (auto& c : snapshot) c->cleanup();
}

Action* Node::runAction(Action* action) {
    if (!action) {
        ENGINE_REPORT("Node::runAction: action is null");
        return nullptr;
    }
    // An action given to a node that is not running is added paused and starts moving once
    // onEnter() resumes the target.
    Director::getInstance().getActionManager().addAction(action, this, !mRunning);
    return action;
}
void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance().getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance().getActionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, const_cast<Node*>(this));
}
size_t Node::numberOfRunningActions() const {
    return Director::getInstance().getActionManager().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }
void Node::scheduleUpdateWithPriority(int priority) {
    Director::getInstance().getScheduler().scheduleUpdate(this, priority, !mRunning);
}
void Node::unscheduleUpdate() { Director::getInstance().getScheduler().unscheduleUpdate(this); }
void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, -1, 0.f, key);
}
void Node::schedule(std::function<void(float)> callback, float interval, int repeat, float delay,
                    const std::string& key) {
    Director::getInstance().getScheduler().schedule(std::move(callback), this, interval, repeat, delay, !mRunning, key);
}
void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // Repeat 0 means no extra calls, so the callback runs once after the delay.
    schedule(std::move(callback), 0.f, 0, delay, key);
}
void Node::unschedule(const std::string& key) { Director::getInstance().getScheduler().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler().unscheduleAllForTarget(this); }
void Node::pauseSchedulerAndActions() {
    Director::getInstance().getScheduler().pauseTarget(this);
    Director::getInstance().getActionManager().pauseTarget(this);
}
void Node::resumeSchedulerAndActions() {
    Director::getInstance().getScheduler().resumeTarget(this);
    Director::getInstance().getActionManager().resumeTarget(this);
}

// Draws the subtree in order: with children at z -1, 0 and 2, the child at -1 comes first, then
// this node, then 0 and 2. A hidden node hides its whole subtree.
void Node::visit(RenderContext& ctx) {
    if (!mVisible) return;
    AffineTransform toWorld = ctx.parentToWorld.concat(nodeToParentTransform());
    sortAllChildren();
    AffineTransform saved = ctx.parentToWorld;
    size_t i = 0;
    // Children may be removed while drawing (rare); iterate over a snapshot of pointers.
    std::vector<RefPtr<Node>> children(mChildren.begin(), mChildren.end());
    for (; i < children.size() && children[i]->mZOrder < 0; ++i) {
        // The context is shared by the whole walk, so the parent transform is set again for each
        // child and put back for draw() and for the caller.
        ctx.parentToWorld = toWorld;
        children[i]->visit(ctx);
    }
    ctx.parentToWorld = saved;
    draw(ctx, toWorld);
    // The index carries on from the first loop, so each child is visited once.
    for (; i < children.size(); ++i) {
        ctx.parentToWorld = toWorld;
        children[i]->visit(ctx);
    }
    ctx.parentToWorld = saved;
}

// RGBANode

void RGBANode::setOpacity(uint8_t opacity) {
    mOpacity = opacity;
    uint8_t parentOpacity = 255;
    if (mParent && mParent->carriesColor()) {
        // The cast relies on carriesColor() being true only for RGBANode and its subclasses;
        // another class returning true would break it.
        auto* p = static_cast<RGBANode*>(mParent);
        if (p->isCascadeOpacityEnabled()) parentOpacity = p->getDisplayedOpacity();
    }
    updateDisplayedOpacity(parentOpacity);
}

void RGBANode::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The node's own opacity stays untouched, so repeated updates do not add up: 128 under a
    // parent showing 128 displays 128 * 128 / 255 = 64. Children that carry no colour are skipped,
    // which also cuts off whatever lies below them.
    mDisplayedOpacity = static_cast<uint8_t>(mOpacity * parentOpacity / 255);
    if (!mCascadeOpacity) return;
    for (Node* c : mChildren)
        if (c->carriesColor()) static_cast<RGBANode*>(c)->updateDisplayedOpacity(mDisplayedOpacity);
}

void RGBANode::setColor(const Color3B& color) {
    mColor = color;
    Color3B parentColor = Color3B::white();
    if (mParent && mParent->carriesColor()) {
        auto* p = static_cast<RGBANode*>(mParent);
        if (p->isCascadeColorEnabled()) parentColor = p->getDisplayedColor();
    }
    updateDisplayedColor(parentColor);
}

void RGBANode::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled by the parent's, and white leaves the colour as it is.
    mDisplayedColor = Color3B(static_cast<uint8_t>(mColor.r * parentColor.r / 255),
                              static_cast<uint8_t>(mColor.g * parentColor.g / 255),
                              static_cast<uint8_t>(mColor.b * parentColor.b / 255));
    if (!mCascadeColor) return;
    for (Node* c : mChildren)
        if (c->carriesColor()) static_cast<RGBANode*>(c)->updateDisplayedColor(mDisplayedColor);
}

void RGBANode::setCascadeOpacityEnabled(bool on) {
    mCascadeOpacity = on;
    updateDisplayedOpacity(mParent && mParent->carriesColor() ? static_cast<RGBANode*>(mParent)->getDisplayedOpacity()
                                                              : 255);
    // With cascading off the update above stops at this node, so the children would keep their old
    // dimmed values; passing 255 returns them to their own opacity.
    if (!on)
        for (Node* c : mChildren)
            if (c->carriesColor()) static_cast<RGBANode*>(c)->updateDisplayedOpacity(255);
}

void RGBANode::setCascadeColorEnabled(bool on) {
    mCascadeColor = on;
    updateDisplayedColor(mParent && mParent->carriesColor() ? static_cast<RGBANode*>(mParent)->getDisplayedColor()
                                                            : Color3B::white());
    // White plays the part of 255 here and returns the children to their own colour.
    if (!on)
        for (Node* c : mChildren)
            if (c->carriesColor()) static_cast<RGBANode*>(c)->updateDisplayedColor(Color3B::white());
}

void RGBANode::addChild(Node* child, int z, int tag) {
    Node::addChild(child, z, tag);
    // The base call may have refused the child, so the parent is checked before this node's
    // displayed values are multiplied in.
    if (child && child->getParent() == this && child->carriesColor()) {
        auto* c = static_cast<RGBANode*>(child);
        if (mCascadeOpacity) c->updateDisplayedOpacity(mDisplayedOpacity);
        if (mCascadeColor) c->updateDisplayedColor(mDisplayedColor);
    }
}

}  // namespace engine
