#pragma once
// A quad particle system: an emitter node whose particles are drawn as one batch of textured
// quads. Made from a particle property list (the common emitter keys) or set up in code. All
// particle quantities (positions, speeds, sizes) are in the emitter's own units, so the node's
// scale and rotation apply to them.
#include <cstdint>
#include <string>
#include <vector>

#include "Node.h"
#include "PropertyList.h"
#include "Renderer.h"
#include "Texture2D.h"

namespace engine {

// Where particles live once emitted.
enum class ParticlePositionType {
    Free,      // stay where they were emitted, in world space
    Relative,  // move with the emitter's parent, not with the emitter
    Grouped,   // move with the emitter
};

enum class ParticleEmitterMode { Gravity, Radius };

// Seeds of new systems come from one engine-wide sequence: seed it once (the host's --seed) and
// the same run emits the same particles. Each system takes the next seed when it is made.
void setParticleSeedSource(uint64_t seed);
uint64_t nextParticleSeed();

class ParticleSystem : public RGBANode {
public:
    static constexpr float kDurationInfinity = -1.f;
    static constexpr float kStartSizeEqualToEndSize = -1.f;
    // One batch holds at most 65535 vertices; staying under it keeps a system to one draw call.
    static constexpr int kMaxTotalParticles = 16000;

    // From a particle property list (asset name or path); null with one log line naming the file
    // when it is missing, malformed or not a dictionary. Unusable values fall back to defaults
    // with one line naming them; a source position in the file becomes the node's position.
    static ParticleSystem* create(const std::string& plistFile);
    // From a definition read already. 'file' names it in log lines and is where texture names
    // are looked up first (its directory), before the asset root.
    static ParticleSystem* createWithDictionary(const PlistValue& dict, const std::string& file = std::string());
    // An empty emitter with room for 'total' particles, to be set up in code.
    static ParticleSystem* createWithTotalParticles(int total);

    ParticleSystem();
    ~ParticleSystem() override;
    bool initWithTotalParticles(int total);
    bool initWithDictionary(const PlistValue& dict, const std::string& file);

    // Emission state. reset starts emitting afresh and drops the live particles; stop ends
    // emission and lets the live particles finish.
    void resetSystem();
    void stopSystem();
    bool isActive() const { return mActive; }
    bool isFull() const { return mCount >= mTotalParticles; }
    int getParticleCount() const { return mCount; }
    float getElapsed() const { return mElapsed; }
    // When on, the system leaves its parent once it is stopped and its last particle has died.
    void setAutoRemoveOnFinish(bool on) { mAutoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return mAutoRemoveOnFinish; }

    // Seconds of emission; kDurationInfinity for no end.
    void setDuration(float d) { mDuration = d; }
    float getDuration() const { return mDuration; }
    // Particles per second.
    void setEmissionRate(float rate);
    float getEmissionRate() const { return mEmissionRate; }
    // Most particles alive at once (0..kMaxTotalParticles); live ones over a new limit are dropped.
    void setTotalParticles(int total);
    int getTotalParticles() const { return mTotalParticles; }
    void setPositionType(ParticlePositionType t) { mPositionType = t; }
    ParticlePositionType getPositionType() const { return mPositionType; }
    void setEmitterMode(ParticleEmitterMode m) { mEmitterMode = m; }
    ParticleEmitterMode getEmitterMode() const { return mEmitterMode; }

    // Life in seconds.
    void setLife(float v) { mLife = v; }
    float getLife() const { return mLife; }
    void setLifeVar(float v) { mLifeVar = v; }
    float getLifeVar() const { return mLifeVar; }
    // Emission direction in degrees, counter-clockwise from +x (90 is up).
    void setAngle(float v) { mAngle = v; }
    float getAngle() const { return mAngle; }
    void setAngleVar(float v) { mAngleVar = v; }
    float getAngleVar() const { return mAngleVar; }
    // Half-extent of the box particles are born in, around the emitter.
    void setPosVar(const Vec2& v) { mPosVar = v; }
    const Vec2& getPosVar() const { return mPosVar; }

    // Sizes in the emitter's units; an end size of kStartSizeEqualToEndSize keeps the start size.
    void setStartSize(float v) { mStartSize = v; }
    float getStartSize() const { return mStartSize; }
    void setStartSizeVar(float v) { mStartSizeVar = v; }
    float getStartSizeVar() const { return mStartSizeVar; }
    void setEndSize(float v) { mEndSize = v; }
    float getEndSize() const { return mEndSize; }
    void setEndSizeVar(float v) { mEndSizeVar = v; }
    float getEndSizeVar() const { return mEndSizeVar; }
    // Spin in degrees, clockwise.
    void setStartSpin(float v) { mStartSpin = v; }
    float getStartSpin() const { return mStartSpin; }
    void setStartSpinVar(float v) { mStartSpinVar = v; }
    float getStartSpinVar() const { return mStartSpinVar; }
    void setEndSpin(float v) { mEndSpin = v; }
    float getEndSpin() const { return mEndSpin; }
    void setEndSpinVar(float v) { mEndSpinVar = v; }
    float getEndSpinVar() const { return mEndSpinVar; }

    // Colours with components 0..1; values outside are clamped when a particle is born.
    void setStartColor(const Color4F& c) { mStartColor = c; }
    const Color4F& getStartColor() const { return mStartColor; }
    void setStartColorVar(const Color4F& c) { mStartColorVar = c; }
    const Color4F& getStartColorVar() const { return mStartColorVar; }
    void setEndColor(const Color4F& c) { mEndColor = c; }
    const Color4F& getEndColor() const { return mEndColor; }
    void setEndColorVar(const Color4F& c) { mEndColorVar = c; }
    const Color4F& getEndColorVar() const { return mEndColorVar; }

    // Gravity mode.
    void setGravity(const Vec2& g) { mGravity = g; }
    const Vec2& getGravity() const { return mGravity; }
    void setSpeed(float v) { mSpeed = v; }
    float getSpeed() const { return mSpeed; }
    void setSpeedVar(float v) { mSpeedVar = v; }
    float getSpeedVar() const { return mSpeedVar; }
    void setRadialAccel(float v) { mRadialAccel = v; }
    float getRadialAccel() const { return mRadialAccel; }
    void setRadialAccelVar(float v) { mRadialAccelVar = v; }
    float getRadialAccelVar() const { return mRadialAccelVar; }
    void setTangentialAccel(float v) { mTangentialAccel = v; }
    float getTangentialAccel() const { return mTangentialAccel; }
    void setTangentialAccelVar(float v) { mTangentialAccelVar = v; }
    float getTangentialAccelVar() const { return mTangentialAccelVar; }
    // Turns each particle to face the way it moves.
    void setRotationIsDir(bool on) { mRotationIsDir = on; }
    bool getRotationIsDir() const { return mRotationIsDir; }

    // Radius mode: particles circle the emitter from the start radius to the end radius.
    void setStartRadius(float v) { mStartRadius = v; }
    float getStartRadius() const { return mStartRadius; }
    void setStartRadiusVar(float v) { mStartRadiusVar = v; }
    float getStartRadiusVar() const { return mStartRadiusVar; }
    void setEndRadius(float v) { mEndRadius = v; }
    float getEndRadius() const { return mEndRadius; }
    void setEndRadiusVar(float v) { mEndRadiusVar = v; }
    float getEndRadiusVar() const { return mEndRadiusVar; }
    // Degrees per second.
    void setRotatePerSecond(float v) { mRotatePerSecond = v; }
    float getRotatePerSecond() const { return mRotatePerSecond; }
    void setRotatePerSecondVar(float v) { mRotatePerSecondVar = v; }
    float getRotatePerSecondVar() const { return mRotatePerSecondVar; }

    // Drawing. Blend factors are taken as written for straight-alpha pictures; the system draws
    // with premultiplied colours, so a source factor of SRC_ALPHA is issued as ONE.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return mTexture; }
    void setBlendFunc(const BlendFunc& b) { mBlend = b; }
    const BlendFunc& getBlendFunc() const { return mBlend; }
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;
    // The blend the renderer is handed.
    BlendFunc effectiveBlendFunc() const;

    // Restarts this system's random sequence (tests and replays).
    void setRandomSeed(uint64_t seed);

    void update(float dt) override;
    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;
    void onEnter() override;

protected:
    struct Particle {
        Vec2 pos;     // emitter units, from the emission origin
        Vec2 origin;  // the emitter's origin when born: world (free) or parent (relative) space
        Color4F color;
        Color4F deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode (radians)
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    void addParticle(const AffineTransform& originTransform);
    // Uniform in [-1, 1).
    float random11();

    std::vector<Particle> mParticles;
    int mCount = 0;
    int mTotalParticles = 0;
    bool mActive = true;
    bool mAutoRemoveOnFinish = false;
    float mElapsed = 0;
    double mEmitCounter = 0;

    float mDuration = kDurationInfinity;
    float mEmissionRate = 0;
    ParticlePositionType mPositionType = ParticlePositionType::Free;
    ParticleEmitterMode mEmitterMode = ParticleEmitterMode::Gravity;
    float mLife = 1, mLifeVar = 0;
    float mAngle = 90, mAngleVar = 0;
    Vec2 mPosVar;
    float mStartSize = 10, mStartSizeVar = 0, mEndSize = kStartSizeEqualToEndSize, mEndSizeVar = 0;
    float mStartSpin = 0, mStartSpinVar = 0, mEndSpin = 0, mEndSpinVar = 0;
    Color4F mStartColor{1, 1, 1, 1};
    Color4F mStartColorVar{0, 0, 0, 0};
    Color4F mEndColor{1, 1, 1, 1};
    Color4F mEndColorVar{0, 0, 0, 0};
    Vec2 mGravity;
    float mSpeed = 0, mSpeedVar = 0;
    float mRadialAccel = 0, mRadialAccelVar = 0;
    float mTangentialAccel = 0, mTangentialAccelVar = 0;
    bool mRotationIsDir = false;
    float mStartRadius = 0, mStartRadiusVar = 0, mEndRadius = 0, mEndRadiusVar = 0;
    float mRotatePerSecond = 0, mRotatePerSecondVar = 0;

    Texture2D* mTexture = nullptr;  // retained
    BlendFunc mBlend = BlendFunc::straight();
    uint64_t mRngState = 0;
    uint64_t mRngInc = 1;

    std::vector<Vertex> mVertices;  // reused every frame
    std::vector<uint16_t> mIndices;
};

}  // namespace engine
