/*
 * Turns touch events into a bounded list of points and a fading trail on screen. The handlers for
 * sets feed the single-touch handlers, which pass through beginTouch, moveTouch and endTouch to
 * recordPoint; moves also restart particle bursts and, when enabled, lay sprites. Bursts and
 * sprites live in fixed rings whose slots are reused in turn. Sprites fade and expire only while
 * updateTouchHistory is being called, since it alone advances the clock. The particle definition
 * and the effects switch are shared by all histories.
 */
#include "TouchHistory.h"

#include <cmath>

#include "Director.h"
#include "Files.h"
#include "Log.h"
#include "ParticleSystem.h"
#include "PropertyList.h"
#include "Sprite.h"

namespace {

// Shared by every history of the process.
std::string touchParticleFilename;
std::string touchParticleFullPath;
// Stays null until a file has been read; the constructor tests this to decide whether to load.
engine::PlistValue touchParticleDefinition;
bool effectsDisabled = false;

constexpr float kBurstDuration = 0.1f;
constexpr float kBurstLife = 0.5f;
constexpr float kSpriteLifetime = 1.5f;
constexpr int kParticleZ = 10;
constexpr int kSpriteZ = 10000;
// Halving a gap stops long before this; it only guards against points at infinity.
constexpr int kMaxGapDepth = 32;
const char kTrailSpriteFile[] = "misc/touch2.png";

float distance(const engine::Vec2& a, const engine::Vec2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

engine::Vec2 midpoint(const engine::Vec2& a, const engine::Vec2& b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

}  // namespace

TouchHistory::TouchHistory(bool createSprites, bool unusedFlag, const std::string& particleFile) {
    (void)unusedFlag;
    if (!touchParticleFilename.empty() && touchParticleFilename != particleFile)
        ENGINE_REPORT("TODO SUPPORT FOR MULTIPLE touchParticleFilename IN SINGLE PROJECT!");
    // While nothing has loaded, each new history tries again with its own file. Once a definition
    // exists, a different file name is reported above but not read.
    if (touchParticleDefinition.isNull()) {
        touchParticleFilename = particleFile;
        touchParticleFullPath = engine::FileUtils::getInstance().fullPathForFilename(particleFile);
        touchParticleDefinition =
            engine::readPropertyListDictionary(touchParticleFullPath.empty() ? particleFile : touchParticleFullPath);
    }

    mVariables = new TouchHistoryVariables();
    TouchHistoryVariables& v = *mVariables;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    v.createSprites = createSprites;
    // At a window width of 800 the sprite scale is 1, sprites closer than 20 to the last trail
    // point are dropped, and a gap above 16 calls for extra points.
    v.spriteScale = win.width / 800.f;
    v.minSpriteDistance = win.width * 0.025f;
    v.extraPointDistance = win.width * 0.02f;

    // Gives 1.7 at a window height of 1536 and 0.85 at 768; it multiplies the scale that each
    // system starts with.
    const float factor = win.height * 1.7f / 1536.f;
    if (!touchParticleDefinition.isNull()) {
        for (engine::ParticleSystem*& ps : v.particles) {
            ps = engine::ParticleSystem::createWithDictionary(touchParticleDefinition, touchParticleFullPath);
            // The slot stays null, and the code that uses the ring tests for that.
            if (!ps) continue;
            ps->retain();
            ps->setDuration(kBurstDuration);
            ps->setLife(kBurstLife);
            // Read before setScale replaces the system's starting scale. createTouchEffect later
            // multiplies this base by its strength.
            v.particleBaseScale = ps->getScaleX() * factor;
            ps->setScale(v.particleBaseScale);
            ps->setPositionType(engine::ParticlePositionType::Relative);
            ps->stopSystem();
            addChild(ps, kParticleZ);
        }
    }
    autorelease();
}

// These releases match the retain calls made when the rings were filled. They come before the
// delete because the pointers are stored in mVariables.
TouchHistory::~TouchHistory() {
    for (auto& slot : mVariables->sprites) {
        if (slot.sprite) slot.sprite->release();
    }
    for (engine::ParticleSystem* ps : mVariables->particles) {
        if (ps) ps->release();
    }
    delete mVariables;
}

engine::Vec2 TouchHistory::windowToScene(const engine::Vec2& windowPoint) const {
    return engine::Director::getInstance().convertToGL(windowPoint);
}

engine::Vec2 TouchHistory::windowLocation(const engine::Touch* touch) const {
    // Scene and window differ only by the flip of y, so the same mapping works both ways.
    return windowToScene(touch->getLocation());
}

// Appends until the array is full, then overwrites the last slot. The 201st point replaces
// points[199] and pointCount stays at 200, so the current point is still the newest one and no
// write goes past the end.
void TouchHistory::recordPoint(const engine::Vec2& windowPoint) {
    TouchHistoryVariables& v = *mVariables;
    if (v.pointCount < TouchHistoryVariables::MAX_POINTS)
        v.points[v.pointCount++] = windowPoint;
    else
        v.points[TouchHistoryVariables::MAX_POINTS - 1] = windowPoint;
}

void TouchHistory::beginTouch(engine::Touch* touch) {
    TouchHistoryVariables& v = *mVariables;
    v.touchEndedJustNow = false;
    v.touching = true;
    v.pointCount = 0;
    recordPoint(windowLocation(touch));
    v.touchDuration = 0.f;
}

void TouchHistory::moveTouch(engine::Touch* touch) {
    TouchHistoryVariables& v = *mVariables;
    // A move without a begin starts the touch itself. The location is then recorded twice, so the
    // path begins with two equal points.
    if (!v.touching) beginTouch(touch);
    recordPoint(windowLocation(touch));
    const engine::Vec2 scene = touch->getLocation();
    // On the first move this makes the distance below 0, so no burst is placed halfway to the
    // marker.
    if (v.lastTrailPoint.x == TouchHistoryVariables::NO_TRAIL_POINT) v.lastTrailPoint = scene;
    // A fast move gets one more burst at the halfway point. At width 800, a move from x 100 to x
    // 140 covers 40, more than 16, so the extra burst lands at x 120.
    if (distance(v.lastTrailPoint, scene) > v.extraPointDistance)
        createExtraPointEffect(midpoint(v.lastTrailPoint, scene));
    v.lastTrailPoint = scene;
    if (v.pointCount >= 2 && v.createSprites) createTouchSprite(v.points[v.pointCount - 2]);
    restartNextParticle(scene);
}

void TouchHistory::endTouch(engine::Touch* touch) {
    TouchHistoryVariables& v = *mVariables;
    recordPoint(windowLocation(touch));
    v.touchEndedJustNow = true;
    v.touching = false;
    // Back to the marker, so that the next touch does not join its trail to the end of this one.
    v.lastTrailPoint = {TouchHistoryVariables::NO_TRAIL_POINT, TouchHistoryVariables::NO_TRAIL_POINT};
}

bool TouchHistory::touchBegan(engine::Touch* touch, engine::Event*) {
    if (touch) beginTouch(touch);
    return true;
}

void TouchHistory::touchMoved(engine::Touch* touch, engine::Event*) {
    if (touch) moveTouch(touch);
}

void TouchHistory::touchEnded(engine::Touch* touch, engine::Event*) {
    if (touch) endTouch(touch);
}

void TouchHistory::touchCancelled(engine::Touch*, engine::Event*) {}

void TouchHistory::touchesBegan(const engine::TouchSet& touches, engine::Event* event) {
    for (engine::Touch* t : touches) touchBegan(t, event);
}

void TouchHistory::touchesMoved(const engine::TouchSet& touches, engine::Event* event) {
    for (engine::Touch* t : touches) touchMoved(t, event);
}

void TouchHistory::touchesEnded(const engine::TouchSet& touches, engine::Event* event) {
    for (engine::Touch* t : touches) touchEnded(t, event);
}

void TouchHistory::touchesCancelled(const engine::TouchSet&, engine::Event*) {}

// Takes the systems in turn, 0 to 49 and round again, so one is reused only after the 49 others
// have had their turn. Gives null when effects are off or the slot is empty; callers must check
// before using the result.
engine::ParticleSystem* TouchHistory::restartNextParticle(const engine::Vec2& scenePoint) {
    TouchHistoryVariables& v = *mVariables;
    engine::ParticleSystem* ps = v.particles[v.particleRingIndex];
    v.particleRingIndex = (v.particleRingIndex + 1) % TouchHistoryVariables::PARTICLE_RING_SIZE;
    if (effectsDisabled || !ps) return nullptr;
    ps->setDuration(kBurstDuration);
    ps->setLife(kBurstLife);
    ps->setPosition(scenePoint);
    ps->resetSystem();
    return ps;
}

void TouchHistory::createExtraPointEffect(const engine::Vec2& scenePoint) {
    restartNextParticle(scenePoint);
}

void TouchHistory::createTouchEffect(const engine::Vec2& point, float strength) {
    TouchHistoryVariables& v = *mVariables;
    recordPoint(point);
    if (v.pointCount >= 2 && v.createSprites) createTouchSprite(v.points[v.pointCount - 2]);
    // The point is a path point, in window coordinates; the burst goes where it shows.
    engine::ParticleSystem* ps = restartNextParticle(windowToScene(point));
    // Strength 1 gives the base scale and 2 gives twice that. Starting from the base, not from the
    // current scale, keeps repeated calls from compounding.
    if (ps) ps->setScale(strength * v.particleBaseScale);
}

void TouchHistory::createTouchSprite(const engine::Vec2& windowPoint) {
    if (!mVariables->createSprites) return;
    createTouchSpriteAt(windowToScene(windowPoint), 0);
}

// Fills the gap from the last trail point by first placing its midpoint, recursively, and then the
// point itself. At width 800, a gap of 100 tries 50, 25 and 12.5; the last is under 20 and is
// dropped, so sprites appear at 25, 50 and 100, closer together near the old end.
void TouchHistory::createTouchSpriteAt(const engine::Vec2& scenePoint, int depth) {
    TouchHistoryVariables& v = *mVariables;
    const bool haveLast = v.lastTrailPoint.x != TouchHistoryVariables::NO_TRAIL_POINT;
    // With nothing placed yet in this touch there is no gap to fill: halving towards the
    // "nothing yet" marker would strew sprites towards a corner off the window.
    if (haveLast) {
        const float gap = distance(v.lastTrailPoint, scenePoint);
        if (gap < v.minSpriteDistance) return;
        if (gap > v.extraPointDistance && depth < kMaxGapDepth)
            createTouchSpriteAt(midpoint(v.lastTrailPoint, scenePoint), depth + 1);
    }
    // Set after the recursion, which moves it to the midpoints it places. It also advances when
    // the image below cannot be created.
    v.lastTrailPoint = scenePoint;

    engine::Sprite* sprite = engine::Sprite::create(kTrailSpriteFile);
    if (!sprite) return;
    sprite->setPosition(scenePoint);
    sprite->setScale(v.spriteScale);
    addChild(sprite, kSpriteZ);

    // The index moves before it is used, so the first sprite goes to slot 1, and slot 0 is filled
    // after slot 49. A slot still in use gives up its old sprite, which bounds the trail at 50.
    v.spriteRingIndex = (v.spriteRingIndex + 1) % TouchHistoryVariables::SPRITE_RING_SIZE;
    ENGINE_LOG("adding sprite to: %d", v.spriteRingIndex);
    TouchHistoryVariables::TrailSprite& slot = v.sprites[v.spriteRingIndex];
    if (slot.sprite) {
        slot.sprite->removeFromParent();
        slot.sprite->release();
    }
    // The slot's own reference, apart from the one held by the parent. It is given back on reuse,
    // on expiry or in the destructor.
    sprite->retain();
    slot.sprite = sprite;
    slot.expiry = v.clock + kSpriteLifetime;
}

void TouchHistory::updateTouchHistory(float dt) {
    TouchHistoryVariables& v = *mVariables;
    v.clock += dt;
    if (v.touching) v.touchDuration += dt;
    for (int i = 0; i < TouchHistoryVariables::SPRITE_RING_SIZE; ++i) {
        TouchHistoryVariables::TrailSprite& slot = v.sprites[i];
        if (!slot.sprite) continue;
        // The fade covers only the last second. With a lifetime of 1.5 a sprite keeps its opacity
        // for the first half second; with 0.5 left it gets 127. The cast relies on remaining being
        // from 0 up to just under 1, which the two tests below ensure.
        const float remaining = slot.expiry - v.clock;
        if (slot.expiry < v.clock) {
            slot.sprite->removeFromParent();
            slot.sprite->release();
            slot.sprite = nullptr;
            ENGINE_LOG("cleared sprite: %d", i);
        } else if (remaining < 1.f) {
            slot.sprite->setOpacity(static_cast<uint8_t>(remaining * 255.f));
        }
    }
}

engine::Vec2 TouchHistory::getStartPoint() const {
    return mVariables->points[0];
}

engine::Vec2 TouchHistory::getCurrentPoint() const {
    const TouchHistoryVariables& v = *mVariables;
    return v.pointCount < 2 ? v.points[0] : v.points[v.pointCount - 1];
}

int TouchHistory::getAmountOfValidTouches() const {
    return mVariables->pointCount;
}

// Only the first getAmountOfValidTouches() entries belong to the current path; those after them
// may be left from earlier touches. The pointer refers to this history's own storage and must not
// outlive it.
const engine::Vec2* TouchHistory::getTouchesArray(int& size) const {
    size = TouchHistoryVariables::MAX_POINTS;
    return mVariables->points;
}

// With 5 points, points[4] is copied to points[0] and the count becomes 1, so start and current
// point coincide. An empty path returns early, as there is no last point to copy.
void TouchHistory::touchHandled_ResetToStart() {
    TouchHistoryVariables& v = *mVariables;
    if (v.pointCount <= 0) return;
    v.points[0] = v.points[v.pointCount - 1];
    v.pointCount = 1;
}

bool TouchHistory::isTouching() const {
    return mVariables->touching;
}

bool TouchHistory::isTouchEndedJustNow(bool consume) {
    TouchHistoryVariables& v = *mVariables;
    const bool ended = v.touchEndedJustNow;
    if (ended && consume) v.touchEndedJustNow = false;
    return ended;
}

// Leaves the touching flag and the trail alone, so a finger that is still down goes on recording
// into the emptied path.
void TouchHistory::resetState() {
    TouchHistoryVariables& v = *mVariables;
    v.pointCount = 0;
    v.touchEndedJustNow = false;
    v.touchDuration = 0.f;
}

// Stands still once the touch has ended, so it can be read afterwards; the next begin or
// resetState puts it back to 0.
float TouchHistory::getCurrentTouchDuration() const {
    return mVariables->touchDuration;
}

void TouchHistory::disableEffects(bool on) {
    effectsDisabled = on;
}

bool TouchHistory::areEffectsDisabled() {
    return effectsDisabled;
}

// Restarts the systems where they are, without moving the ring on or asking the effects switch.
void TouchHistory::resetTouchParticles() {
    for (engine::ParticleSystem* ps : mVariables->particles) {
        if (ps) ps->resetSystem();
    }
}

float TouchHistory::getClock() const {
    return mVariables->clock;
}

int TouchHistory::getParticleRingIndex() const {
    return mVariables->particleRingIndex;
}

int TouchHistory::getSpriteRingIndex() const {
    return mVariables->spriteRingIndex;
}

// In scene coordinates; an x of NO_TRAIL_POINT means there is no last point.
engine::Vec2 TouchHistory::getLastTrailPoint() const {
    return mVariables->lastTrailPoint;
}

int TouchHistory::getLiveSpriteCount() const {
    int n = 0;
    for (const auto& slot : mVariables->sprites)
        if (slot.sprite) ++n;
    return n;
}

// Null for an empty slot as well as for an index outside the ring. The caller gets no reference of
// its own, so it must retain a sprite it wants to keep past expiry or reuse of the slot.
engine::Sprite* TouchHistory::getSpriteInSlot(int slot) const {
    if (slot < 0 || slot >= TouchHistoryVariables::SPRITE_RING_SIZE) return nullptr;
    return mVariables->sprites[slot].sprite;
}

engine::ParticleSystem* TouchHistory::getParticleSystem(int index) const {
    if (index < 0 || index >= TouchHistoryVariables::PARTICLE_RING_SIZE) return nullptr;
    return mVariables->particles[index];
}

float TouchHistory::getParticleBaseScale() const {
    return mVariables->particleBaseScale;
}
