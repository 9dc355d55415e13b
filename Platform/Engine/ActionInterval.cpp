/*
 * Animates node properties over time. A step adds frame time to mElapsed, turns it into a progress
 * of 0 to 1 and passes that to the virtual update(), where the concrete actions interpolate from
 * values captured in startWithTarget(); so an action has to be started before it is updated.
 * Compositions act as intervals themselves: Sequence, Spawn and Repeat map their own progress to a
 * child's and call the child's update() directly, while RepeatForever passes frame time on to its
 * inner action's step(). Since start values are read at start time, when a composition starts a
 * child decides what the child animates from.
 */
#include "ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "Log.h"
#include "Node.h"

namespace engine {
namespace {
// Frame times summed in float drift by a few ulps; an action this close to its end is finished, so
// sixty frames of 1/60 s end a one-second action on the sixtieth frame, at exactly its end state.
constexpr float kEndSlack = 1e-5f;

// Hands the reference from new over to the autorelease mechanism, so whoever wants to keep the
// action has to retain it, as ActionManager::addAction does.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Negative durations become zero, and so does NaN, because every comparison with NaN is false.
float sanitizedDuration(float d) {
    return d > 0.f ? d : 0.f;
}

// Rounds to nearest instead of truncating: 0 to 255 at t = 0.5 gives 127.5, stored as 128. The
// clamp comes before the cast because converting an out-of-range float to uint8_t is undefined.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    float v = std::round(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t);
    return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
}

// Null for a null target, for a node that reports no colour and for one that is not an RGBANode;
// the fade and tint actions then do nothing. The pointer is not retained.
RGBANode* coloredTarget(Node* target) {
    return target && target->carriesColor() ? dynamic_cast<RGBANode*>(target) : nullptr;
}

// Drops nulls from an action list: a trailing run of nulls ends the list silently (the old
// terminator style), any other null is a mistake worth reporting.
std::vector<FiniteTimeAction*> nonNullActions(const std::vector<FiniteTimeAction*>& actions, const char* who) {
    std::vector<FiniteTimeAction*> out;
    // Only the nulls at the tail are cut here: {a, null, b, null} gives end = 3, so the null at
    // index 1 is reported and {a, b} is returned.
    size_t end = actions.size();
    while (end > 0 && !actions[end - 1]) --end;
    for (size_t i = 0; i < end; ++i) {
        if (actions[i])
            out.push_back(actions[i]);
        else
            ENGINE_REPORT(std::string(who) + ": null action in the list, skipped");
    }
    if (out.empty()) ENGINE_REPORT(std::string(who) + ": no actions");
    return out;
}
}  // namespace

// ActionInterval

ActionInterval::ActionInterval(float duration) {
    mDuration = sanitizedDuration(duration);
}

// Resets the clock as well as the target, so that Repeat and RepeatForever can start the same
// object again for each run.
void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    mElapsed = 0.f;
    mFirstTick = true;
}

// A zero-duration action counts as done even before its first step. It still gets its update(1),
// because ActionManager::update steps an action before asking whether it is done.
bool ActionInterval::isDone() const {
    return mElapsed >= mDuration - kEndSlack;
}

float ActionInterval::progress() const {
    // Covers zero durations before the division and returns exactly 1 within the slack, so the
    // last update lands on the end state and not a hair short of it.
    if (mDuration <= 0.f || mElapsed >= mDuration - kEndSlack) return 1.f;
    return std::clamp(mElapsed / mDuration, 0.f, 1.f);
}

void ActionInterval::step(float dt) {
    if (mFirstTick) {
        mFirstTick = false;
        mElapsed = 0.f;
    } else {
        // Not capped at mDuration: RepeatForever reads the overshoot through getElapsed() to carry
        // it into the next run.
        mElapsed += dt;
    }
    update(progress());
}

void ActionInterval::setProgress(float t) {
    t = std::clamp(t, 0.f, 1.f);
    // Without this the next step() would take itself for the first one and reset mElapsed to zero,
    // losing the jump. With a duration of 2 and t = 0.5, mElapsed becomes 1 and a following step
    // of 0.1 makes it 1.1.
    mFirstTick = false;
    mElapsed = t * mDuration;
    update(t);
}

// MoveBy, MoveTo

MoveBy::MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), mDelta(delta) {}
MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}
MoveBy* MoveBy::clone() const {
    return create(mDuration, mDelta);
}
// Undoes the offset from wherever the target stands when the reverse starts; it does not return to
// a remembered position.
MoveBy* MoveBy::reverse() const {
    return create(mDuration, -mDelta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mStart = target->getPosition();
}

// Computes the position from mStart each time instead of adding to the current one. Rounding
// errors do not pile up and t may go backwards, but a position set by anything else during the run
// is overwritten.
void MoveBy::update(float t) {
    if (mTarget) mTarget->setPosition(mStart + mDelta * t);
}

// The offset stays empty until the start, when the target's position is known. That is why clone()
// passes on mEnd and not mDelta.
MoveTo::MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2()), mEnd(position) {}
MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}
MoveTo* MoveTo::clone() const {
    return create(mDuration, mEnd);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Must follow the base call, which captures mStart. From (10, 0) to (30, 0) the delta is (20,
    // 0), and MoveBy::update does the rest.
    mDelta = mEnd - mStart;
}

// ScaleTo, ScaleBy

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY) : ActionInterval(duration), mEndX(scaleX), mEndY(scaleY) {}
ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}
ScaleTo* ScaleTo::clone() const {
    return create(mDuration, mEndX, mEndY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    mStartX = target->getScaleX();
    mStartY = target->getScaleY();
    mDeltaX = mEndX - mStartX;
    mDeltaY = mEndY - mStartY;
}

void ScaleTo::update(float t) {
    if (!mTarget) return;
    mTarget->setScaleX(mStartX + mDeltaX * t);
    mTarget->setScaleY(mStartY + mDeltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}
ScaleBy* ScaleBy::clone() const {
    return create(mDuration, mEndX, mEndY);
}
// Inverts the factors: a factor of 4 is undone by 0.25. A zero on either axis rules out the whole
// reverse.
ScaleBy* ScaleBy::reverse() const {
    if (mEndX == 0.f || mEndY == 0.f) return nullptr;  // a scale of zero cannot be undone
    return create(mDuration, 1.f / mEndX, 1.f / mEndY);
}

// Here mEndX and mEndY hold factors, not final scales, so the deltas computed by the base are
// replaced. With a start of 2 and a factor of 3 the delta is 2 * 3 - 2 = 4, which ends at 6.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    mDeltaX = mStartX * mEndX - mStartX;
    mDeltaY = mStartY * mEndY - mStartY;
}

// RotateTo, RotateBy

RotateTo::RotateTo(float duration, float degrees) : ActionInterval(duration), mEnd(degrees) {}
RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}
RotateTo* RotateTo::clone() const {
    return create(mDuration, mEnd);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    mStart = target->getRotation();
    // remainder() lands in [-180, 180]: the shorter way round.
    mDelta = std::remainder(mEnd - mStart, 360.f);
}

void RotateTo::update(float t) {
    if (mTarget) mTarget->setRotation(mStart + mDelta * t);
}

// The angle is kept as given, without the wrapping RotateTo does, so 720 makes two full turns.
RotateBy::RotateBy(float duration, float degrees) : ActionInterval(duration), mDelta(degrees) {}
RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}
RotateBy* RotateBy::clone() const {
    return create(mDuration, mDelta);
}
RotateBy* RotateBy::reverse() const {
    return create(mDuration, -mDelta);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mStart = target->getRotation();
}

void RotateBy::update(float t) {
    if (mTarget) mTarget->setRotation(mStart + mDelta * t);
}

// FadeTo, FadeIn, FadeOut

FadeTo::FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), mEnd(opacity) {}
FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}
FadeTo* FadeTo::clone() const {
    return create(mDuration, mEnd);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mColored = coloredTarget(target);
    if (mColored) mStart = mColored->getOpacity();
}

void FadeTo::update(float t) {
    // stop() clears mTarget but not mColored, so both are tested: a stopped action must not write
    // through the old pointer.
    if (mTarget && mColored) mColored->setOpacity(lerpByte(mStart, mEnd, t));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}
FadeIn* FadeIn::clone() const {
    return create(mDuration);
}
// The reverse is a sibling class, hence the FadeTo return type. It fades to 0 and does not restore
// the opacity the target had before the fade in.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(mDuration);
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}
FadeOut* FadeOut::clone() const {
    return create(mDuration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(mDuration);
}

// TintTo

TintTo::TintTo(float duration, const Color3B& color) : ActionInterval(duration), mEnd(color) {}
TintTo* TintTo::create(float duration, const Color3B& color) {
    return autoreleased(new TintTo(duration, color));
}
TintTo* TintTo::clone() const {
    return create(mDuration, mEnd);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mColored = coloredTarget(target);
    if (mColored) mStart = mColored->getColor();
}

void TintTo::update(float t) {
    if (!mTarget || !mColored) return;
    mColored->setColor({lerpByte(mStart.r, mEnd.r, t), lerpByte(mStart.g, mEnd.g, t), lerpByte(mStart.b, mEnd.b, t)});
}

// DelayTime

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}
DelayTime* DelayTime::clone() const {
    return create(mDuration);
}
// A wait is the same in both directions. Returning null here would make each Sequence or padded
// Spawn that contains a delay irreversible.
DelayTime* DelayTime::reverse() const {
    return create(mDuration);
}

// CardTurn

CardTurn::CardTurn(float duration, float startAngle, float deltaAngle)
    : ActionInterval(duration), mStartAngle(startAngle), mDeltaAngle(deltaAngle) {}
CardTurn* CardTurn::create(float duration, float startAngle, float deltaAngle) {
    return autoreleased(new CardTurn(duration, startAngle, deltaAngle));
}
CardTurn* CardTurn::clone() const {
    return create(mDuration, mStartAngle, mDeltaAngle);
}

void CardTurn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mBaseScaleX = target->getScaleX();
    // Makes the first update take whatever scale X it finds as the unturned width, even if it
    // equals the value written in an earlier run.
    mWritten = false;
}

void CardTurn::update(float t) {
    if (!mTarget) return;
    // A scale X other than the one written last time was set by someone else (a scale action on
    // the same node): that becomes the unturned width.
    float current = mTarget->getScaleX();
    // With a base of 2 at 60 degrees, 1 is written. Finding that 1 again keeps the base at 2;
    // finding 3 makes 3 the new base. The base is remembered because it cannot be recovered by
    // division once the cosine nears zero at 90 degrees.
    if (!mWritten || current != mWrittenScaleX) mBaseScaleX = current;
    mWrittenScaleX = mBaseScaleX * std::cos(degToRad(mStartAngle + mDeltaAngle * t));
    mWritten = true;
    mTarget->setScaleX(mWrittenScaleX);
}

// Sequence

Sequence::Sequence(FiniteTimeAction* first, FiniteTimeAction* second)
    : ActionInterval(first->getDuration() + second->getDuration()) {
    mActions[0] = first;
    mActions[1] = second;
    // The first half's share of the time: 1 s followed by 3 s gives 0.25. When both halves are
    // instant it is 0, so a single update finishes the first and runs the second.
    mSplit = mDuration > 0.f ? first->getDuration() / mDuration : 0.f;
}

// Both pointers are checked here because the constructor reads their durations without testing
// them.
Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!first || !second) {
        ENGINE_REPORT("Sequence::createWithTwoActions: null action");
        return nullptr;
    }
    return autoreleased(new Sequence(first, second));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list = nonNullActions(actions, "Sequence::create");
    if (list.empty()) return nullptr;
    // A sequence always holds two halves, so a lone action is paired with an empty delay.
    if (list.size() == 1) return createWithTwoActions(list[0], DelayTime::create(0.f));
    FiniteTimeAction* prev = list[0];
    // Nests to the left: {a, b, c, d} becomes (((a, b), c), d). The loop stops before the last
    // element, which the return below adds.
    for (size_t i = 1; i + 1 < list.size(); ++i) prev = createWithTwoActions(prev, list[i]);
    return createWithTwoActions(prev, list.back());
}

Sequence* Sequence::clone() const {
    return createWithTwoActions(mActions[0]->clone(), mActions[1]->clone());
}

// Reverses each half and swaps their order. One half without a reverse makes the whole sequence
// irreversible.
Sequence* Sequence::reverse() const {
    FiniteTimeAction* second = mActions[1]->reverse();
    FiniteTimeAction* first = mActions[0]->reverse();
    if (!first || !second) return nullptr;
    return createWithTwoActions(second, first);
}

// The halves are not started here but on demand in update(), so the second one captures the state
// the first one left behind.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mLast = -1;
    mStarted[0] = mStarted[1] = false;
}

void Sequence::stop() {
    for (int i = 0; i < 2; ++i)
        if (mStarted[i]) mActions[i]->stop();
    mStarted[0] = mStarted[1] = false;
    mLast = -1;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // A local copy, so that begin() still has the target if a child's update stops this sequence
    // and clears mTarget.
    Node* target = mTarget;
    if (!target) return;
    int found;
    float local;
    if (t < mSplit) {
        found = 0;
        local = mSplit > 0.f ? t / mSplit : 1.f;
    } else {
        found = 1;
        // With a split of 0.25, t = 0.625 gives (0.625 - 0.25) / 0.75 = 0.5 of the second half. A
        // split of 1 means the second half is instant, and the test avoids dividing by zero.
        local = mSplit >= 1.f ? 1.f : (t - mSplit) / (1.f - mSplit);
    }
    auto begin = [&](int i) {
        if (!mStarted[i]) {
            mStarted[i] = true;
            mActions[i]->startWithTarget(target);
        }
    };
    if (found == 1 && mLast != 1) {
        // Finish the first half, even when this frame jumped right over it.
        begin(0);
        // Has to come before begin(found) below, since the second half reads its start values from
        // the finished state of the first.
        mActions[0]->update(1.f);
    } else if (found == 0 && mLast == 1) {
        // Progress set back into the first half: put the second half back to its start.
        mActions[1]->update(0.f);
    }
    // Children are driven through update() alone, so an interval child's mElapsed stays 0 and
    // isDone() holds only if its duration is zero or within the slack. This keeps such a child
    // from being applied again on later frames.
    if (found == mLast && mActions[found]->isDone()) return;
    begin(found);
    mActions[found]->update(std::min(local, 1.f));
    mLast = found;
}

// Spawn

Spawn::Spawn(FiniteTimeAction* first, FiniteTimeAction* second)
    : ActionInterval(std::max(first->getDuration(), second->getDuration())), mOne(first), mTwo(second) {
    // Pad the shorter one with a delay so both see the same progress scale.
    float d1 = first->getDuration(), d2 = second->getDuration();
    // For 1 s beside 3 s, the first is wrapped in a sequence with a 2 s delay and finishes when
    // the spawn's progress reaches one third.
    if (d1 > d2)
        mTwo = Sequence::createWithTwoActions(second, DelayTime::create(d1 - d2));
    else if (d2 > d1)
        mOne = Sequence::createWithTwoActions(first, DelayTime::create(d2 - d1));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!first || !second) {
        ENGINE_REPORT("Spawn::createWithTwoActions: null action");
        return nullptr;
    }
    return autoreleased(new Spawn(first, second));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list = nonNullActions(actions, "Spawn::create");
    if (list.empty()) return nullptr;
    if (list.size() == 1) return createWithTwoActions(list[0], DelayTime::create(0.f));
    FiniteTimeAction* prev = list[0];
    for (size_t i = 1; i + 1 < list.size(); ++i) prev = createWithTwoActions(prev, list[i]);
    return createWithTwoActions(prev, list.back());
}

Spawn* Spawn::clone() const {
    return createWithTwoActions(mOne->clone(), mTwo->clone());
}

// The padding delay moves to the front, because reversing the wrapping sequence swaps its halves.
// The shorter action then starts late and both end together, a true mirror of the forward run.
Spawn* Spawn::reverse() const {
    FiniteTimeAction* one = mOne->reverse();
    FiniteTimeAction* two = mTwo->reverse();
    if (!one || !two) return nullptr;
    return createWithTwoActions(one, two);
}

// Both halves capture their start values before either is updated, unlike in a Sequence.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mOne->startWithTarget(target);
    mTwo->startWithTarget(target);
}

void Spawn::stop() {
    mOne->stop();
    mTwo->stop();
    ActionInterval::stop();
}

// The order is fixed, first before second. If both write the same property the later one wins, and
// a CardTurn has to come after a scale action in the list to build on its result.
void Spawn::update(float t) {
    if (!mTarget) return;
    mOne->update(t);
    mTwo->update(t);
}

// Repeat

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), mInner(action), mTimes(times) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        ENGINE_REPORT("Repeat::create: null action");
        return nullptr;
    }
    return autoreleased(new Repeat(action, times));
}

Repeat* Repeat::clone() const {
    return create(mInner->clone(), mTimes);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* inner = mInner->reverse();
    return inner ? create(inner, mTimes) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mDone = 0;
    // With zero times the inner action is never started, and update() and stop() leave it alone.
    mInnerRunning = mTimes > 0;
    if (mInnerRunning) mInner->startWithTarget(target);
}

void Repeat::stop() {
    if (mInnerRunning) mInner->stop();
    mInnerRunning = false;
    ActionInterval::stop();
}

// The final update comes before the stop, which clears the inner target, and the restart comes
// last so that it reads the state just reached. A MoveBy of 10 repeated three times therefore
// moves 30 in total.
void Repeat::finishRun() {
    mInner->update(1.f);
    mInner->stop();
    ++mDone;
    mInnerRunning = mDone < mTimes;
    if (mInnerRunning) mInner->startWithTarget(mTarget);
}

void Repeat::update(float t) {
    if (!mTarget || !mInnerRunning) return;
    float runs = t * static_cast<float>(mTimes);
    // All runs are due at t = 1, so rounding in floor() cannot drop the last one, and also when
    // the inner action is instant. Otherwise 3 times at t = 0.5 gives runs = 1.5: one run is
    // finished and the next is updated to 0.5.
    unsigned complete = mTimes;
    if (mInner->getDuration() > 0.f && t < 1.f)
        complete = std::min(mTimes, static_cast<unsigned>(std::max(0.f, std::floor(runs))));
    while (mDone < complete && mInnerRunning && mTarget) finishRun();
    if (mInnerRunning && mTarget) mInner->update(std::clamp(runs - static_cast<float>(mDone), 0.f, 1.f));
}

// RepeatForever

RepeatForever::RepeatForever(ActionInterval* action) : mInner(action) {}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        ENGINE_REPORT("RepeatForever::create: null action");
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const {
    return create(mInner->clone());
}

// Null when the inner action has no reverse, as in Repeat.
RepeatForever* RepeatForever::reverse() const {
    ActionInterval* inner = mInner->reverse();
    return inner ? create(inner) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    mInner->startWithTarget(target);
}

void RepeatForever::stop() {
    mInner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = mTarget;
    if (!target) return;
    // Uses step() rather than update(), so the inner action keeps its own clock and its overshoot
    // can be measured below.
    mInner->step(dt);
    if (!mInner->isDone()) return;
    float d = mInner->getDuration();
    // Carry the time past the end into the next run so the loop does not lose time per lap.
    float over = d > 0.f ? std::fmod(std::max(0.f, mInner->getElapsed() - d), d) : 0.f;
    mInner->stop();
    mInner->startWithTarget(target);
    if (d <= 0.f) return;  // runs again on the next frame
    // Uses up the first tick, which ignores its dt. Without it the step by the carried time would
    // be swallowed and the loop would drift.
    mInner->step(0.f);
    mInner->step(over);
}

}  // namespace engine
