/*
 * Simulates and draws particles from a fixed-size pool. Values come from a property list through
 * DefinitionReader, or from a subclass that sets the fields itself. Each update gives birth to new
 * particles, then ages and moves the live ones; draw turns these into one batch of quads. Live
 * particles fill the first mCount slots of mParticles, and adding, removing and resizing all keep
 * it so. Each system has its own random stream, seeded from a shared counter at construction.
 */
#include "ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "Files.h"
#include "Image.h"
#include "Log.h"
#include "TextureCache.h"

namespace engine {

namespace {

// Shared by all systems and advanced by each nextParticleSeed call.
uint64_t gSeedSource = 0x2545F4914F6CDD1DULL;

float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

Color4F clampColor(const Color4F& c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }

// Accepts only blend constants that OpenGL defines, so a wrong number in a definition never
// reaches the renderer. All of them are small enough to compare exactly.
bool isKnownBlendFactor(double v) {
    static const uint32_t kFactors[] = {0,      1,      0x0300, 0x0301, 0x0302, 0x0303, 0x0304,
                                        0x0305, 0x0306, 0x0307, 0x0308, 0x8001, 0x8002, 0x8003, 0x8004};
    for (uint32_t f : kFactors)
        if (v == static_cast<double>(f)) return true;
    return false;
}

// Keeps the slash so that a file name can be appended: "fx/fire.plist" gives "fx/", and a bare
// "fire.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Embedded pictures are usually gzip'd or zlib'd PNG bytes; more than this is not a particle.
constexpr size_t kMaxEmbeddedBytes = 32u << 20;

bool looksCompressed(const std::vector<uint8_t>& b) {
    if (b.size() >= 2 && b[0] == 0x1f && b[1] == 0x8b) return true;  // gzip
    // A zlib header has 8 in its low four bits and is a multiple of 31 as a big-endian pair: 0x78
    // 0x9c is 30876 = 31 * 996. A plain PNG starts with 0x89, whose low bits are 9, so it is not
    // mistaken for one.
    return b.size() >= 2 && (b[0] & 0x0f) == 8 && ((b[0] << 8) | b[1]) % 31 == 0;  // zlib
}

// Unpacks in 16 KB steps until zlib reports the end of the stream. On failure 'why' is set and
// 'out' may hold a partial result that must not be used.
bool inflateAll(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::string& why) {
    out.clear();
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {  // 32: accept gzip and zlib headers
        why = "cannot start inflating";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    uint8_t buf[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        // When the input runs out before the end of the stream, inflate can make no progress and
        // returns Z_BUF_ERROR, so the loop cannot spin on truncated data.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            why = rc == Z_BUF_ERROR ? "compressed data is truncated" : "compressed data is damaged";
            inflateEnd(&zs);
            return false;
        }
        // The last step seldom fills the buffer; avail_out tells how much of it is unused.
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        // Checked after each step, so a tiny input that expands enormously is stopped at most 16
        // KB past the limit.
        if (out.size() > kMaxEmbeddedBytes) {
            why = "picture data is too large";
            inflateEnd(&zs);
            return false;
        }
    }
    inflateEnd(&zs);
    return true;
}

// The texture held in the definition itself, cached under 'key'; null and 'why' on failure.
Texture2D* embeddedTexture(const std::string& base64, const std::string& key, std::string& why) {
    // The key alone decides a hit; the base64 text is not looked at again.
    if (Texture2D* t = TextureCache::getInstance().textureForKey(key)) return t;
    // Limits the text before it is decoded; the result is about three quarters of its length.
    // Unpacking has its own check.
    if (base64.size() > kMaxEmbeddedBytes) {
        why = "embedded picture is too large";
        return nullptr;
    }
    std::vector<uint8_t> raw;
    if (!decodeBase64(base64, raw)) {
        why = "embedded picture is not base64";
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (looksCompressed(raw)) {
        if (!inflateAll(raw, bytes, why)) return nullptr;
    } else {
        bytes = std::move(raw);
    }
    Image image;
    std::string error;
    if (!decodeImage(bytes.data(), bytes.size(), image, error)) {
        why = "embedded picture: " + error;
        return nullptr;
    }
    Texture2D* t = Texture2D::createWithImage(image, true);  // kept, as there is no file to reload from
    if (!t) {
        why = "embedded picture cannot be uploaded";
        return nullptr;
    }
    t->setName(key);
    TextureCache::getInstance().addTexture(key, t);
    return t;
}

// Reads the definition's values, collecting the keys whose values cannot be used so that one
// line can name them all.
class DefinitionReader {
public:
    // Holds a reference, so the dictionary must outlive the reader.
    explicit DefinitionReader(const PlistValue& dict) : mDict(dict) {}

    // A missing key quietly gives the fallback; a key with an unusable value gives it too but is
    // also recorded.
    float number(const char* key, float fallback) {
        const PlistValue* v = mDict.find(key);
        if (!v) return fallback;
        double d = 0;
        // The bound keeps values well inside float range, so later arithmetic does not start from
        // infinity or NaN.
        if (!v->toNumber(d) || !std::isfinite(d) || std::fabs(d) > 1e9) {
            mFaults.push_back(key);
            return fallback;
        }
        return static_cast<float>(d);
    }
    bool has(const char* key) const { return mDict.has(key); }
    std::string string(const char* key) {
        const PlistValue* v = mDict.find(key);
        if (!v) return {};
        if (!v->isString()) {
            mFaults.push_back(key);
            return {};
        }
        return v->asString();
    }
    void fault(const std::string& what) { mFaults.push_back(what); }
    // Reads four keys, such as startColorRed to startColorAlpha. Each channel falls back on its
    // own, so one bad value does not discard the others.
    Color4F color(const char* prefix, const Color4F& fallback) {
        std::string p(prefix);
        return {number((p + "Red").c_str(), fallback.r), number((p + "Green").c_str(), fallback.g),
                number((p + "Blue").c_str(), fallback.b), number((p + "Alpha").c_str(), fallback.a)};
    }
    const std::vector<std::string>& faults() const { return mFaults; }

private:
    const PlistValue& mDict;
    std::vector<std::string> mFaults;
};

}  // namespace

// Setting a fixed value before systems are created makes their random streams repeat from run to
// run, as long as they are created in the same order.
void setParticleSeedSource(uint64_t seed) { gSeedSource = seed; }

uint64_t nextParticleSeed() {
    // splitmix64: neighbouring seeds give unrelated streams.
    uint64_t z = (gSeedSource += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

ParticleSystem::ParticleSystem() { setRandomSeed(nextParticleSeed()); }

ParticleSystem::~ParticleSystem() {
    // Balances the retain in setTexture.
    if (mTexture) mTexture->release();
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    PlistValue dict = readPropertyListDictionary(plistFile);  // logs the file when it fails
    if (dict.isNull()) return nullptr;
    // The full path lets the texture be looked for beside the definition, wherever the search
    // paths found it.
    std::string path = FileUtils::getInstance().fullPathForFilename(plistFile);
    return createWithDictionary(dict, path.empty() ? plistFile : path);
}

ParticleSystem* ParticleSystem::createWithDictionary(const PlistValue& dict, const std::string& file) {
    auto* ps = new ParticleSystem();
    if (!ps->initWithDictionary(dict, file)) {
        delete ps;
        return nullptr;
    }
    // The caller gets no reference of its own and must retain the system or add it to a parent.
    ps->autorelease();
    return ps;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int total) {
    auto* ps = new ParticleSystem();
    if (!ps->initWithTotalParticles(total)) {
        delete ps;
        return nullptr;
    }
    ps->autorelease();
    return ps;
}

// Sizes the pool and returns the emitter to its starting state with no live particles. It always
// succeeds, since the total is clamped.
bool ParticleSystem::initWithTotalParticles(int total) {
    setTotalParticles(total);
    mActive = true;
    mElapsed = 0;
    mEmitCounter = 0;
    mCount = 0;
    return true;
}

// Only a definition that is not a dictionary makes this fail. Bad values are replaced by defaults
// and reported together, and a missing picture leaves the system untextured.
bool ParticleSystem::initWithDictionary(const PlistValue& dict, const std::string& file) {
    const char* name = file.empty() ? "(in memory)" : file.c_str();
    if (!dict.isDict()) {
        ENGINE_LOG_ERROR("particle file '%s': the definition is not a dictionary", name);
        return false;
    }
    DefinitionReader r(dict);

    // The particle pool is sized from this, so it is read apart and capped rather than trusted.
    double total = 0;
    // The test below is written as !(total >= 0) so that NaN fails it as well as negative numbers.
    // A huge total becomes the cap, whereas number() would have put its fallback in place.
    if (!dict.has("maxParticles")) {
        r.fault("maxParticles (missing)");
    } else if (!dict["maxParticles"].toNumber(total) || !(total >= 0)) {
        r.fault("maxParticles");
        total = 0;
    } else if (total > kMaxTotalParticles) {
        r.fault("maxParticles (capped at " + std::to_string(kMaxTotalParticles) + ")");
        total = kMaxTotalParticles;
    }
    // Must come before the emission rate, whose default uses mTotalParticles: 100 particles living
    // 2 s give 50 per second.
    initWithTotalParticles(static_cast<int>(total));

    mDuration = r.number("duration", kDurationInfinity);
    mLife = r.number("particleLifespan", 1.f);
    mLifeVar = r.number("particleLifespanVariance", 0.f);
    if (r.has("emissionRate"))
        setEmissionRate(r.number("emissionRate", mLife > 0 ? mTotalParticles / mLife : 0.f));
    else
        setEmissionRate(mLife > 0 ? mTotalParticles / mLife : 0.f);
    mAngle = r.number("angle", 90.f);
    mAngleVar = r.number("angleVariance", 0.f);

    float type = r.number("emitterType", 0.f);
    if (type == 0.f) {
        mEmitterMode = ParticleEmitterMode::Gravity;
    } else if (type == 1.f) {
        mEmitterMode = ParticleEmitterMode::Radius;
    } else {
        r.fault("emitterType");
        mEmitterMode = ParticleEmitterMode::Gravity;
    }
    float pos = r.number("positionType", 0.f);
    if (pos == 0.f || pos == 1.f || pos == 2.f) {
        // The number is cast straight to the enum, so the order of the enumerators is part of the
        // file format.
        mPositionType = static_cast<ParticlePositionType>(static_cast<int>(pos));
    } else {
        r.fault("positionType");
    }

    mGravity = Vec2(r.number("gravityx", 0.f), r.number("gravityy", 0.f));
    mSpeed = r.number("speed", 0.f);
    mSpeedVar = r.number("speedVariance", 0.f);
    mRadialAccel = r.number("radialAcceleration", 0.f);
    mRadialAccelVar = r.number("radialAccelVariance", 0.f);
    mTangentialAccel = r.number("tangentialAcceleration", 0.f);
    mTangentialAccelVar = r.number("tangentialAccelVariance", 0.f);
    mRotationIsDir = r.number("rotationIsDir", 0.f) != 0.f;

    // In Radius mode particles travel from the key maxRadius to minRadius, so "max" is the start
    // and "min" the end, whichever is larger.
    mStartRadius = r.number("maxRadius", 0.f);
    mStartRadiusVar = r.number("maxRadiusVariance", 0.f);
    mEndRadius = r.number("minRadius", 0.f);
    mEndRadiusVar = r.number("minRadiusVariance", 0.f);
    mRotatePerSecond = r.number("rotatePerSecond", 0.f);
    mRotatePerSecondVar = r.number("rotatePerSecondVariance", 0.f);

    // Without either key the node keeps the position it has; with just one, the other coordinate
    // becomes 0.
    if (r.has("sourcePositionx") || r.has("sourcePositiony"))
        setPosition(r.number("sourcePositionx", 0.f), r.number("sourcePositiony", 0.f));
    mPosVar = Vec2(r.number("sourcePositionVariancex", 0.f), r.number("sourcePositionVariancey", 0.f));

    mStartSize = r.number("startParticleSize", 10.f);
    mStartSizeVar = r.number("startParticleSizeVariance", 0.f);
    // Without this key particles keep their starting size.
    mEndSize = r.number("finishParticleSize", kStartSizeEqualToEndSize);
    mEndSizeVar = r.number("finishParticleSizeVariance", 0.f);
    mStartSpin = r.number("rotationStart", 0.f);
    mStartSpinVar = r.number("rotationStartVariance", 0.f);
    mEndSpin = r.number("rotationEnd", 0.f);
    mEndSpinVar = r.number("rotationEndVariance", 0.f);

    mStartColor = r.color("startColor", {1, 1, 1, 1});
    mStartColorVar = r.color("startColorVariance", {0, 0, 0, 0});
    mEndColor = r.color("finishColor", {1, 1, 1, 1});
    mEndColorVar = r.color("finishColorVariance", {0, 0, 0, 0});

    BlendFunc blend = BlendFunc::straight();
    // The constants pass through float unharmed, as whole numbers this small are exact in it.
    float src = r.number("blendFuncSource", static_cast<float>(blend.src));
    float dst = r.number("blendFuncDestination", static_cast<float>(blend.dst));
    // A bad factor leaves the default for that side alone.
    if (isKnownBlendFactor(src)) blend.src = static_cast<uint32_t>(src); else r.fault("blendFuncSource");
    if (isKnownBlendFactor(dst)) blend.dst = static_cast<uint32_t>(dst); else r.fault("blendFuncDestination");
    mBlend = blend;

    std::string textureName = r.string("textureFileName");
    std::string imageData = r.string("textureImageData");

    // Stands after the last read from the dictionary, so that the one line covers all keys.
    if (!r.faults().empty()) {
        std::string list;
        for (const std::string& f : r.faults()) list += (list.empty() ? "" : ", ") + f;
        ENGINE_LOG_ERROR("particle file '%s': unusable values, defaults used for %s", name, list.c_str());
    }

    // Texture: beside the definition, then through the asset search paths, then embedded bytes.
    if (!textureName.empty() || !imageData.empty()) {
        FileUtils& files = FileUtils::getInstance();
        std::string found;
        if (!textureName.empty()) {
            if (textureName[0] == '/') {
                found = files.fullPathForFilename(textureName);
            } else {
                std::string dir = directoryOf(file);
                // A picture beside the definition wins over one of the same name elsewhere in the
                // search paths.
                if (!dir.empty()) found = files.fullPathForFilename(dir + textureName);
                if (found.empty()) found = files.fullPathForFilename(textureName);
            }
        }
        if (!found.empty()) {
            // Embedded data is used only when no file is found.
            setTexture(TextureCache::getInstance().addImage(found));  // logs the picture when it fails
        } else if (!imageData.empty()) {
            std::string why;
            // The key joins definition and picture, as in "fx/fire.plist#dot.png", so two
            // definitions that embed pictures of the same name do not share a texture.
            Texture2D* t = embeddedTexture(imageData, file + "#" + (textureName.empty() ? "embedded" : textureName), why);
            if (t)
                setTexture(t);
            else
                ENGINE_LOG_ERROR("particle file '%s': %s, drawing without a texture", name, why.c_str());
        } else {
            ENGINE_LOG_ERROR("particle file '%s': texture '%s' not found, drawing without one", name,
                             textureName.c_str());
        }
    }
    return true;
}

void ParticleSystem::setRandomSeed(uint64_t seed) {
    // PCG32 stream; the increment must be odd.
    mRngState = 0;
    // Shifting the seed and setting the low bit makes any seed give an odd increment.
    mRngInc = (seed << 1u) | 1u;
    (void)random11();
    // Seeding follows the PCG scheme: one step from state 0, add the seed, one more step. The two
    // discarded numbers are part of it.
    mRngState += seed;
    (void)random11();
}

// Advances the stream and returns a number from -1 to 1, used as the factor for each variance:
// speed 60 with variance 20 gives 40 to 80. The output is made from the state before the step.
float ParticleSystem::random11() {
    uint64_t old = mRngState;
    mRngState = old * 6364136223846793005ULL + mRngInc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask matters when rot is 0: a shift by 32 would be undefined, while (32 - 0) & 31 is 0
    // and leaves the value unchanged.
    uint32_t bits = (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    // Maps 0 to -1 and 2^31 to 0. The division is done in double; the largest inputs round to
    // exactly 1 as float.
    return static_cast<float>(bits * (2.0 / 4294967296.0) - 1.0);
}

// A rate of 0 stops new births without ending the system. NaN fails the comparison and becomes 0
// too.
void ParticleSystem::setEmissionRate(float rate) { mEmissionRate = (rate > 0.f && std::isfinite(rate)) ? rate : 0.f; }

void ParticleSystem::setTotalParticles(int total) {
    mTotalParticles = std::clamp(total, 0, kMaxTotalParticles);
    mParticles.resize(static_cast<size_t>(mTotalParticles));
    // Slots past the new size are gone, so the count must follow before anything indexes the pool.
    if (mCount > mTotalParticles) mCount = mTotalParticles;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == mTexture) return;
    // The new texture is retained before the old one is released, so it cannot vanish if the old
    // one held the last reference to it.
    if (texture) texture->retain();
    if (mTexture) mTexture->release();
    mTexture = texture;
}

void ParticleSystem::setBlendAdditive(bool additive) {
    mBlend = additive ? BlendFunc{kBlendSrcAlpha, kBlendOne} : BlendFunc::straight();
}

bool ParticleSystem::isBlendAdditive() const {
    // Both source factors count as additive, because effectiveBlendFunc turns the first into the
    // second.
    return (mBlend.src == kBlendSrcAlpha || mBlend.src == kBlendOne) && mBlend.dst == kBlendOne;
}

BlendFunc ParticleSystem::effectiveBlendFunc() const {
    BlendFunc b = mBlend;
    // With red 1 and alpha 0.5 the vertex already holds 0.5; multiplying by alpha again would give
    // 0.25 and darken the particle.
    if (b.src == kBlendSrcAlpha) b.src = kBlendOne;  // colours are already multiplied by alpha
    return b;
}

void ParticleSystem::resetSystem() {
    mActive = true;
    mElapsed = 0;
    mEmitCounter = 0;
    // Live particles vanish at once; their slots stay allocated and are filled again.
    mCount = 0;
}

// Ends the births only: live particles play out in later updates, and resetSystem starts the
// emitter again.
void ParticleSystem::stopSystem() {
    mActive = false;
    mElapsed = mDuration;
    mEmitCounter = 0;
}

void ParticleSystem::onEnter() {
    RGBANode::onEnter();
    // Also after a cleanup took the update away, so a system re-added keeps working.
    scheduleUpdate();
}

// Fills the next free slot; the caller must have checked that mCount is below mTotalParticles. The
// slot may hold an old particle, so the fields that the current mode reads are all written again.
void ParticleSystem::addParticle(const AffineTransform& originTransform) {
    Particle& p = mParticles[static_cast<size_t>(mCount++)];
    p.timeToLive = std::max(0.f, mLife + mLifeVar * random11());
    p.pos = Vec2(mPosVar.x * random11(), mPosVar.y * random11());
    // The emitter's own origin at the moment of birth, in world or parent space. For Grouped
    // particles the transform passed in is the identity, and draw ignores this value.
    p.origin = originTransform.apply(Vec2(0, 0));

    // Clamped before the difference is taken, so that the fade runs evenly between two visible
    // colours over the whole life.
    Color4F start = clampColor({mStartColor.r + mStartColorVar.r * random11(), mStartColor.g + mStartColorVar.g * random11(),
                                mStartColor.b + mStartColorVar.b * random11(), mStartColor.a + mStartColorVar.a * random11()});
    Color4F end = clampColor({mEndColor.r + mEndColorVar.r * random11(), mEndColor.g + mEndColorVar.g * random11(),
                              mEndColor.b + mEndColorVar.b * random11(), mEndColor.a + mEndColorVar.a * random11()});
    // A particle that lives no time shows its start values for the frame it is born in.
    float inv = p.timeToLive > 0 ? 1.f / p.timeToLive : 0.f;
    p.color = start;
    // Changes are stored per second: from 1 to 0 over 2 s gives -0.5.
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv, (end.a - start.a) * inv};

    float startSize = std::max(0.f, mStartSize + mStartSizeVar * random11());
    p.size = startSize;
    // A marker rather than a size, so it must be tested before the end size is computed.
    if (mEndSize == kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.f, mEndSize + mEndSizeVar * random11());
        p.deltaSize = (endSize - startSize) * inv;
    }

    float startSpin = mStartSpin + mStartSpinVar * random11();
    float endSpin = mEndSpin + mEndSpinVar * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    float angle = degToRad(mAngle + mAngleVar * random11());
    if (mEmitterMode == ParticleEmitterMode::Gravity) {
        float speed = mSpeed + mSpeedVar * random11();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = mRadialAccel + mRadialAccelVar * random11();
        p.tangentialAccel = mTangentialAccel + mTangentialAccelVar * random11();
        // The direction is counter-clockwise while draw spins clockwise, hence the minus: a
        // particle flying straight up gets -90.
        if (mRotationIsDir) p.rotation = -radToDeg(std::atan2(p.dir.y, p.dir.x));
    } else {
        float startRadius = mStartRadius + mStartRadiusVar * random11();
        float endRadius = mEndRadius + mEndRadiusVar * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = angle;
        // Despite its name the field holds radians per second, which is what update adds to the
        // angle.
        p.degreesPerSecond = degToRad(mRotatePerSecond + mRotatePerSecondVar * random11());
    }
}

// Births come first, so a new particle is already aged and moved by this frame's dt. Removal of
// the finished system comes last, once the loop has settled mCount.
void ParticleSystem::update(float dt) {
    // Negative, NaN and infinite times count as no time at all; the negated test catches NaN.
    if (!(dt > 0.f) || !std::isfinite(dt)) dt = 0.f;

    if (mActive) {
        // A full pool does not add to the counter, so waiting for room builds up no debt.
        if (mEmissionRate > 0.f && mCount < mTotalParticles) {
            AffineTransform origin;
            if (mPositionType == ParticlePositionType::Free)
                origin = nodeToWorldTransform();
            else if (mPositionType == ParticlePositionType::Relative)
                origin = nodeToParentTransform();
            // The fraction carries over between frames: at 30 per second and 1/60 s per frame it
            // grows by 0.5, giving one particle every second frame.
            mEmitCounter += static_cast<double>(dt) * mEmissionRate;
            // The small margin keeps float frame times from losing a particle at exact multiples.
            while (mCount < mTotalParticles && mEmitCounter >= 1.0 - 1e-4) {
                addParticle(origin);
                // Because of the margin this can fall just below zero; the clamp that follows
                // brings it back to 0.
                mEmitCounter -= 1.0;
            }
            // A long frame must not bank a burst for when the pool frees up.
            mEmitCounter = std::clamp(mEmitCounter, 0.0, 1.0);
        }
        mElapsed += dt;
        // An endless system never gets here by time and stops only through stopSystem.
        if (mDuration != kDurationInfinity && mElapsed > mDuration) stopSystem();
    }

    // The index moves on only when a particle is kept. After a removal the same slot holds the
    // former last particle, which still needs its own update this frame.
    for (int i = 0; i < mCount;) {
        Particle& p = mParticles[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // Order does not matter for additive or short-lived particles; swap-remove keeps it cheap.
            p = mParticles[static_cast<size_t>(mCount - 1)];
            --mCount;
            continue;
        }
        if (mEmitterMode == ParticleEmitterMode::Gravity) {
            Vec2 radial;
            float len = p.pos.length();
            // A particle exactly on the centre has no outward direction, and dividing by its zero
            // length would give NaN.
            if (len > 0.f) radial = p.pos / len;
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + mGravity;
            // Velocity changes before position and so affects this frame: from rest with gravity
            // -100 and dt 0.1, speed becomes -10 and the particle moves -1.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
            if (mRotationIsDir) p.rotation = -radToDeg(std::atan2(p.dir.y, p.dir.x));
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is worked out anew from angle and radius, with both axes negated: angle
            // 0 and radius 50 put the particle at (-50, 0).
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        // Rounding can carry a channel slightly out of range here; draw clamps it before use.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // A shrinking particle stops at 0, since a negative size would flip its quad.
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        if (!mRotationIsDir) p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Emission must be over and the last particle dead, so a system with a long tail is not cut
    // off when its duration ends.
    if (!mActive && mCount == 0 && mAutoRemoveOnFinish && mParent) {
        // Keep this object alive until the frame ends: removal may drop the last reference.
        retain();
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
        // Gives back the retain above at a later point, so the object outlives the rest of this
        // call.
        autorelease();
    }
}

// Builds all quads in the order of the pool, tests their common bounding box and submits them as
// one batch. The vertex lists are members so that their memory is reused from frame to frame.
void ParticleSystem::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    if (!ctx.renderer || mCount == 0) return;

    // Particles born in world or parent space are drawn where they were born, wherever the
    // emitter is now.
    AffineTransform toLocal;
    // Takes a birth place into the emitter's present space, and nodeToWorld then carries it out
    // again. A particle born with the emitter at x = 100 gets -30 once the emitter is at 130, and
    // is still drawn at 100.
    if (mPositionType == ParticlePositionType::Free)
        toLocal = nodeToWorldTransform().inverted();
    else if (mPositionType == ParticlePositionType::Relative)
        toLocal = parentToNodeTransform();

    float opacity = mDisplayedOpacity / 255.f;
    float tintR = mDisplayedColor.r / 255.f, tintG = mDisplayedColor.g / 255.f, tintB = mDisplayedColor.b / 255.f;

    mVertices.clear();
    mIndices.clear();
    mVertices.reserve(static_cast<size_t>(mCount) * 4);
    mIndices.reserve(static_cast<size_t>(mCount) * 6);
    float minx = 0, maxx = 0, miny = 0, maxy = 0;
    // u, v per corner: bottom-left, bottom-right, top-left, top-right; v = 0 is the picture's top.
    static const float kU[4] = {0, 1, 0, 1};
    static const float kV[4] = {1, 1, 0, 0};
    for (int i = 0; i < mCount; ++i) {
        const Particle& p = mParticles[static_cast<size_t>(i)];
        // A Grouped particle has no separate origin and moves along with the emitter.
        Vec2 centre = p.pos + (mPositionType == ParticlePositionType::Grouped ? Vec2() : toLocal.apply(p.origin));
        float h = p.size * 0.5f;
        float a = clamp01(p.color.a) * opacity;
        // Colour is multiplied by alpha here, as effectiveBlendFunc expects: full red at alpha 0.5
        // is stored as 128 with alpha 128. Adding 0.5 rounds to the nearest value instead of
        // cutting off.
        Color4B c(static_cast<uint8_t>(clamp01(p.color.r) * tintR * a * 255.f + 0.5f),
                  static_cast<uint8_t>(clamp01(p.color.g) * tintG * a * 255.f + 0.5f),
                  static_cast<uint8_t>(clamp01(p.color.b) * tintB * a * 255.f + 0.5f),
                  static_cast<uint8_t>(a * 255.f + 0.5f));
        // Clockwise spin.
        float rad = degToRad(p.rotation);
        float cs = std::cos(rad), sn = std::sin(rad);
        // Listed in the same order as kU and kV, so each corner gets its own piece of the picture.
        const Vec2 corners[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
        // Indices have 16 bits, so vertex numbers must stay below 65536, that is at most 16384
        // particles in a batch.
        auto base = static_cast<uint16_t>(mVertices.size());
        for (int k = 0; k < 4; ++k) {
            // Turns the corner clockwise about the centre: at 90 degrees the top-right (h, h)
            // becomes the bottom-right (h, -h).
            Vec2 q(corners[k].x * cs + corners[k].y * sn, -corners[k].x * sn + corners[k].y * cs);
            Vec2 w = nodeToWorld.apply(centre + q);
            Vertex v;
            v.x = w.x;
            v.y = w.y;
            v.u = kU[k];
            v.v = kV[k];
            v.color = c;
            mVertices.push_back(v);
            // The first corner starts the box; starting from zeros would stretch it to the world
            // origin and weaken the culling.
            if (i == 0 && k == 0) {
                minx = maxx = w.x;
                miny = maxy = w.y;
            } else {
                minx = std::min(minx, w.x);
                maxx = std::max(maxx, w.x);
                miny = std::min(miny, w.y);
                maxy = std::max(maxy, w.y);
            }
        }
        // Two triangles that share the diagonal from bottom-right to top-left and wind the same
        // way.
        static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
        for (uint16_t k : kQuad) mIndices.push_back(static_cast<uint16_t>(base + k));
    }
    // The system is culled as a whole: one visible corner of the box is enough to submit all
    // particles.
    if (!ctx.renderer->getCullRect().intersects(Rect(minx, miny, maxx - minx, maxy - miny))) {
        ++ctx.renderer->mutableFrameStats().culled;
        return;
    }
    // Without a texture the handle is 0.
    ctx.renderer->submitTriangles(mTexture ? mTexture->getHandle() : 0, 0, effectiveBlendFunc(), mVertices.data(),
                                  mVertices.size(), mIndices.data(), mIndices.size());
    // Counted only for batches submitted, as culled systems have returned above.
    ctx.renderer->mutableFrameStats().quads += static_cast<unsigned>(mCount);
}

}  // namespace engine
