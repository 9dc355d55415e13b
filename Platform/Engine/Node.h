#pragma once
// The scene-graph node: transform, children ordered by z then arrival, lifecycle, actions and
// scheduling. Draw order: children with negative z, then the node itself, then the rest.
#include <functional>
#include <string>
#include <vector>

#include "Ref.h"
#include "Types.h"

namespace engine {

class Action;
class Renderer;

// What visit() hands down the tree while drawing.
struct RenderContext {
    Renderer* renderer = nullptr;
    AffineTransform parentToWorld;
};

class Node : public Ref {
public:
    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // Transform
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return mPosition; }
    float getPositionX() const { return mPosition.x; }
    float getPositionY() const { return mPosition.y; }
    void setPositionX(float x) { setPosition(Vec2(x, mPosition.y)); }
    void setPositionY(float y) { setPosition(Vec2(mPosition.x, y)); }

    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return mAnchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // When true the anchor point does not move the node: its position is its lower-left corner.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return mIgnoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return mContentSize; }

    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScaleX() const { return mScaleX; }
    float getScaleY() const { return mScaleY; }
    // Scale X; reports when X and Y differ, as a single scale is then meaningless.
    float getScale() const;

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return mRotation; }

    virtual void setVisible(bool v) { mVisible = v; }
    bool isVisible() const { return mVisible; }

    int getZOrder() const { return mZOrder; }
    // Changes the z-order; in a parent this re-sorts and gives the node a new arrival stamp.
    void setZOrder(int z);
    unsigned long long getOrderOfArrival() const { return mOrderOfArrival; }

    int getTag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }

    void setUserPointer(void* p) { mUserPointer = p; }
    void* getUserPointer() const { return mUserPointer; }

    // Local transforms
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // The same, measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    // The node's rectangle in its parent's coordinates.
    Rect boundingBox() const;

    // Children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    // Children in draw order (sorted by z, then arrival).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return mChildren.size(); }
    Node* getParent() const { return mParent; }
    void setParent(Node* p) { mParent = p; }

    // Lifecycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    // Stops actions and schedules of this node and all its children.
    virtual void cleanup();
    bool isRunning() const { return mRunning; }

    // Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // Scheduling. update(dt) runs every frame after scheduleUpdate().
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // interval 0 means every frame; repeat −1 forever, otherwise the number of extra calls.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Drawing
    virtual void visit(RenderContext& ctx);
    virtual void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) { (void)ctx; (void)nodeToWorld; }

    // Opacity and colour. Plain nodes carry none; RGBANode carries both.
    virtual bool carriesColor() const { return false; }

public:
    Node();

protected:
    void sortAllChildren() const;
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);

    Vec2 mPosition;
    Vec2 mAnchorPoint;
    Size mContentSize;
    float mScaleX = 1.f;
    float mScaleY = 1.f;
    float mRotation = 0.f;
    bool mVisible = true;
    bool mIgnoreAnchorPointForPosition = false;
    int mZOrder = 0;
    int mTag = -1;
    unsigned long long mOrderOfArrival = 0;
    void* mUserPointer = nullptr;
    bool mRunning = false;
    Node* mParent = nullptr;
    mutable std::vector<Node*> mChildren;
    mutable bool mReorderDirty = false;
};

// A node that carries a colour and an opacity (0..255). With cascading on, its displayed values
// multiply into its children that carry colour too.
class RGBANode : public Node {
public:
    bool carriesColor() const override { return true; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return mOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return mColor; }
    uint8_t getDisplayedOpacity() const { return mDisplayedOpacity; }
    const Color3B& getDisplayedColor() const { return mDisplayedColor; }
    void setCascadeOpacityEnabled(bool on);
    void setCascadeColorEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return mCascadeOpacity; }
    bool isCascadeColorEnabled() const { return mCascadeColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    void addChild(Node* child, int z, int tag) override;
    using Node::addChild;

public:
    RGBANode() = default;

protected:
    uint8_t mOpacity = 255;
    uint8_t mDisplayedOpacity = 255;
    Color3B mColor;
    Color3B mDisplayedColor;
    bool mCascadeOpacity = false;
    bool mCascadeColor = false;
};

}  // namespace engine
