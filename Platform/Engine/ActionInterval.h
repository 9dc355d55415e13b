#pragma once
// Actions that take time: the interval base, the transform, colour and turn actions, and the
// compositions (sequence, spawn, repeat, repeat forever). Every create() hands back an autoreleased
// object; clone() and reverse() do the same, and reverse() is null where an action has no reverse.
#include <vector>

#include "Action.h"
#include "Types.h"

namespace engine {

class RGBANode;

class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    // The first step after a start counts as time zero: the start state shows for one frame and
    // the frame time that passed before the action existed is not charged to it.
    void step(float dt) override;
    // Jumps to progress t (clamped to 0..1) as if that share of the duration had passed.
    void setProgress(float t);
    float getElapsed() const { return mElapsed; }

protected:
    explicit ActionInterval(float duration);
    // elapsed / duration clamped to 0..1; 1 at once for a duration of zero.
    float progress() const;

    float mElapsed = 0.f;
    bool mFirstTick = true;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, const Vec2& delta);
    Vec2 mDelta;
    Vec2 mStart;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    MoveTo(float duration, const Vec2& position);
    Vec2 mEnd;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float scaleX, float scaleY);
    float mEndX, mEndY;
    float mStartX = 1.f, mStartY = 1.f;
    float mDeltaX = 0.f, mDeltaY = 0.f;
};

// Multiplies the scale the target has at the start by the given factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    using ScaleTo::ScaleTo;
};

// Degrees, clockwise. Turns the shorter way round; the end angle may differ from the one asked
// for by whole turns.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo(float duration, float degrees);
    float mEnd;
    float mStart = 0.f;
    float mDelta = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy(float duration, float degrees);
    float mDelta;
    float mStart = 0.f;
};

// Opacity from the value at the start to the given one. Nodes that carry no colour are left alone.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity);
    uint8_t mEnd;
    uint8_t mStart = 255;
    RGBANode* mColored = nullptr;
};

// Fades to fully opaque, from whatever opacity the target has at the start.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Fades to fully transparent, from whatever opacity the target has at the start.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Colour from the value at the start to the given one. Nodes that carry no colour are left alone.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return create(duration, Color3B(r, g, b));
    }
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo(float duration, const Color3B& color);
    Color3B mEnd;
    Color3B mStart;
    RGBANode* mColored = nullptr;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

protected:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Turns the target about its vertical axis from startAngle by deltaAngle (degrees), the way a
// camera orbiting it would show it, drawn flat: the width follows |cos(angle)| and past 90° the
// node is mirrored, as its back would be. The scale X the node has at the start is its unturned
// width, as the scale is at the start of an orbiting camera, and the turn multiplies the scale X it
// finds, so a scale action on the same node composes with it when this one is updated after the
// scale action. No reverse: a turned node no longer knows its unturned width.
class CardTurn : public ActionInterval {
public:
    static CardTurn* create(float duration, float startAngle, float deltaAngle);
    CardTurn* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    CardTurn(float duration, float startAngle, float deltaAngle);
    float mStartAngle;
    float mDeltaAngle;
    float mBaseScaleX = 1.f;
    float mWrittenScaleX = 0.f;
    bool mWritten = false;
};

// Runs actions one after another; built as a chain of pairs so each pair splits its time by the
// durations of its halves. Instant actions inside run exactly once per run of the sequence.
class Sequence : public ActionInterval {
public:
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // A trailing null is taken as the end of the list; a null before a real action is reported
    // and skipped. Null when nothing is left.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Sequence(FiniteTimeAction* first, FiniteTimeAction* second);
    RefPtr<FiniteTimeAction> mActions[2];
    // A half stays started until the sequence stops, so going back to it (an earlier progress)
    // continues it from its original start instead of restarting it where it ended.
    bool mStarted[2] = {false, false};
    float mSplit = 0.f;
    int mLast = -1;
};

// Runs actions side by side; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // Nulls are treated as for Sequence::create.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Spawn(FiniteTimeAction* first, FiniteTimeAction* second);
    RefPtr<FiniteTimeAction> mOne;
    RefPtr<FiniteTimeAction> mTwo;
};

// Runs an action the given number of times; each run restarts it from the target's state then.
// Progress moves forward only: setting an earlier progress does not undo finished runs.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    unsigned getTimes() const { return mTimes; }

protected:
    Repeat(FiniteTimeAction* action, unsigned times);
    // Finishes the current run and starts the next one if any is left.
    void finishRun();

    RefPtr<FiniteTimeAction> mInner;
    unsigned mTimes;
    unsigned mDone = 0;
    bool mInnerRunning = false;
};

// Runs an interval action again and again until it is stopped. Not a finite action, so it cannot
// go inside a sequence, spawn or repeat. An inner action of zero duration runs once per frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return mInner.get(); }

protected:
    explicit RepeatForever(ActionInterval* action);
    RefPtr<ActionInterval> mInner;
};

}  // namespace engine
