/*
 * Builds the objects of a level document in an engine scene and a Box2D world, and keeps both in
 * step until they go. The constructor reads the document and drops sprites whose sheet data does
 * not exist; addObjectsToWorld then makes sprites with their bodies, joints, parallax layers and
 * path movements, once. Sprites are found by serial, name or body, and joints by their Box2D
 * joint, through maps that have to change together. Box2D allows no changes during a step, so
 * removals and moves asked for then are queued, and flushPendingChanges carries them out
 * afterwards. detachWorld cuts the links between world and loader before either goes away.
 */
#include "LevelLoader.h"

#include <algorithm>
#include <cmath>

#include "ActionInterval.h"
#include "BodyBuilder.h"
#include "Files.h"
#include "FrameAnimation.h"
#include "Log.h"
#include "PathMovement.h"
#include "SheetLibrary.h"
#include "TerrainSprite.h"
#include "TextureCache.h"

namespace levels {
namespace {

// Bits of mPendingMove. Requests made during one step are joined, so a position move and a
// rotation move become 3 and are carried out together.
constexpr int kMovePosition = 1;
constexpr int kMoveRotation = 2;

// What the world gets back when the loader takes its listener away: Box2D's own no-op listener.
b2ContactListener gSilentListener;

// A power of two has a single bit set, which v - 1 clears: 64 & 63 is 0, but 96 & 95 is 64. Zero
// would pass that test, hence v > 0.
bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}
bool finite(const engine::Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
// A plain scaling with no origin in it, so it suits offsets such as joint anchors.
b2Vec2 designToMetres(const engine::Vec2& d) {
    return {d.x / kDesignUnitsPerMetre, d.y / kDesignUnitsPerMetre};
}

// A joint definition of the given kind between two bodies, anchored at the given world points.
template <class Def>
Def jointBetween(b2Body* ba, b2Body* bb, const b2Vec2& worldA, const b2Vec2& worldB, bool collideConnected) {
    // The local anchors come from where the bodies are now, so both must stand in their starting
    // places before this is called.
    Def jd;
    jd.bodyA = ba;
    jd.bodyB = bb;
    jd.localAnchorA = ba->GetLocalPoint(worldA);
    jd.localAnchorB = bb->GetLocalPoint(worldB);
    jd.collideConnected = collideConnected;
    return jd;
}

// The two overloads let liveItems walk the sprite map and the joint list with the same loop.
LoadedSprite* itemOf(const std::pair<const unsigned long long, LoadedSprite*>& entry) {
    return entry.second;
}
template <class T>
T* itemOf(const engine::RefPtr<T>& ref) {
    return ref.get();
}

// The items of a collection, in its order, that are not waiting for removal and pass keep.
template <class Item, class Collection, class Keep>
std::vector<Item*> liveItems(const Collection& items, Keep keep) {
    std::vector<Item*> out;
    for (const auto& entry : items) {
        Item* item = itemOf(entry);
        // Something removed during a step exists until the flush, but is already hidden from the
        // lists handed out.
        if (!item->isRemovalPending() && keep(item)) out.push_back(item);
    }
    return out;
}

}  // namespace

// Hears about joints Box2D destroys along with a body that someone else destroyed.
class LevelLoader::WorldWatcher : public b2DestructionListener {
public:
    explicit WorldWatcher(LevelLoader* loader) : mLoader(loader) {}
    void SayGoodbye(b2Joint* joint) override { mLoader->jointDestroyedByWorld(joint); }
    // Fixtures are not tracked one by one, so there is nothing to undo; the interface demands the
    // method all the same.
    void SayGoodbye(b2Fixture* fixture) override { (void)fixture; }

private:
    LevelLoader* mLoader;
};

// The loader comes back autoreleased, so a caller that wants to keep it has to retain it. A level
// that could not be read still gives a loader, not null.
LevelLoader* LevelLoader::create(const std::string& levelFile) {
    auto* loader = new LevelLoader(levelFile);
    loader->autorelease();
    return loader;
}

// Reads and checks the document but makes no objects; that waits for addObjectsToWorld. The cases
// below exclude each other, so a file that cannot be used logs one reason.
LevelLoader::LevelLoader(const std::string& levelFile)
    : mFileName(levelFile),
      mUnits(currentDeviceRatio().y),
      mDispatcher([this](b2Body* body) { return spriteForBody(body); }) {
    FaultLog log(levelFile);
    // The name is checked before the file system is asked, so a name that is refused never opens a
    // file.
    std::string problem = assetNameProblem(levelFile);
    std::vector<uint8_t> bytes;
    if (!problem.empty()) {
        log.fault("$", problem);
    } else if (!engine::FileUtils::getInstance().getFileData(levelFile, bytes)) {
        log.fault("$", "no such file, or it cannot be read");
    } else if (bytes.size() > kMaxDocumentBytes) {
        log.fault("$", std::to_string(bytes.size()) + " bytes, larger than any level document");
    } else {
        mLoaded = mDocument.read(bytes.data(), bytes.size(), levelFile);
        // Sprites dropped here do not make the level fail, so the result is not used.
        if (mLoaded) resolveSprites();
    }
}

// The world is let go first, while the maps that lead to its bodies and joints are still filled.
// Sprites belong to their parent nodes and can outlive the loader, so their way back is cut before
// the maps are emptied.
LevelLoader::~LevelLoader() {
    detachWorld();
    for (auto& entry : mSprites) entry.second->mLoader = nullptr;
    for (auto& j : mPendingJointRemovals) j->mLoader = nullptr;
    mSprites.clear();
    mSpritesByName.clear();
    // Dropping these references may destroy a sprite, which by now has no loader left to call.
    mPendingSpriteRemovals.clear();
    mPendingJointRemovals.clear();
    mPendingBodyMoves.clear();
    mParallaxes.clear();
}

// Ends the link with the world without destroying the level's bodies and joints, apart from
// changes already waiting. A second call does nothing, as mWorld is null by then. If the world is
// destroyed before the loader, this has to be called first, because it still uses the world.
void LevelLoader::detachWorld() {
    if (!mWorld) return;
    // Outside a step, waiting removals can still be carried out. After this function the loader
    // has no world to do them in.
    if (!mWorld->IsLocked()) flushPendingChanges();
    // The listener is replaced just when it is still this loader's dispatcher; one that the game
    // set later stays in place.
    if (mDispatchOn && mWorld->GetContactManager().m_contactListener == &mDispatcher)
        mWorld->SetContactListener(&gSilentListener);
    mDispatchOn = false;
    // The world has to drop its pointer before the watcher is deleted.
    if (mWatcher) mWorld->SetDestructionListener(nullptr);
    delete mWatcher;
    mWatcher = nullptr;
    // The world keeps the bodies and joints; nothing in it may lead back here any more.
    for (auto& entry : mSprites) {
        LoadedSprite* s = entry.second;
        if (s->mBody) s->mBody->GetUserData().pointer = 0;
        s->mBody = nullptr;
    }
    // The game may hold references to these joints, so clearing the list is not enough: they are
    // emptied one by one and no longer point to the loader or its sprites.
    for (auto& j : mJoints) {
        if (j->mJoint) j->mJoint->GetUserData().pointer = 0;
        j->mJoint = nullptr;
        j->mLoader = nullptr;
        j->mSpriteA = j->mSpriteB = nullptr;
    }
    mSpritesByBody.clear();
    mJointsByBox2D.clear();
    // Goes up by one for the whole batch here, and by one for a single joint in forgetJoint. A
    // changed value thus tells that joints went, not how many.
    if (!mJoints.empty()) ++mJointsForgotten;
    mJoints.clear();
    mPendingBodyDestroys.clear();  // left only when let go inside a step; the world frees them when it goes
    mWorld = nullptr;
}

// The short-lived log shares mReported with the loader, so a line reported before stays silent,
// even when another object causes it.
void LevelLoader::reportOnce(const std::string& file, const std::string& path, const std::string& message) {
    FaultLog(file, &mReported).fault(path, message);
}

// Changes nothing about the picture: switching it on logs one line, switching it off does nothing.
// The plain key "stretch" shares mReported with the fault lines.
void LevelLoader::setStretchArt(bool on) {
    if (on && mReported.insert("stretch").second)
        ENGINE_LOG("%s: art is never stretched; positions scale by the window height on both axes", mFileName.c_str());
}

// Sprites whose sheet or sheet sprite does not exist are left out, each with one fault.
bool LevelLoader::resolveSprites() {
    // The names are copied and dropped after the loop, because dropSprite moves the elements the
    // loop is walking over.
    std::vector<std::string> drop;
    for (const LevelSprite& s : mDocument.sprites()) {
        if (s.isTerrain) continue;
        const LoadedSheetDocument& doc = SheetLibrary::getInstance().document(s.sheetFile);
        const LoadedSheet* sheet = doc.findSheet(s.sheet);
        if (!sheet) {
            reportOnce(mFileName, s.path + ".sheet", "no sheet " + inQuotes(s.sheet) + " in " + inQuotes(s.sheetFile));
            drop.push_back(s.name);
        } else if (!sheet->definition->findSprite(s.sprite)) {
            reportOnce(
                mFileName, s.path + ".sprite",
                "no sprite " + inQuotes(s.sprite) + " in sheet " + inQuotes(s.sheet) + " of " + inQuotes(s.sheetFile));
            drop.push_back(s.name);
        }
    }
    for (const std::string& name : drop) mDocument.dropSprite(name);
    return drop.empty();
}

// Returns the base name if it is free, otherwise the next numbered one. With "crate" taken the
// results are "crate_2", then "crate_3". The counter is kept per base name, so a long series does
// not try the low numbers again.
std::string LevelLoader::freeName(const std::string& base) {
    if (!mSpritesByName.count(base)) return base;
    unsigned& n = mNameCounters[base];
    if (n < 2) n = 2;
    std::string name;
    do {
        // The loop goes on if the number is taken, for instance by a sprite that the level itself
        // calls "crate_2".
        name = base + "_" + std::to_string(n++);
    } while (mSpritesByName.count(name));
    return name;
}

// The name must be free, as freeName gives it; a taken one would lose its entry to the new sprite.
// The maps hold plain pointers and do not keep the sprite alive, so detachSprite has to run before
// it is gone.
void LevelLoader::registerSprite(LoadedSprite* sprite, const std::string& uniqueName) {
    sprite->mLoader = this;
    sprite->mSerial = mNextSerial++;
    sprite->mUniqueName = uniqueName;
    mSprites[sprite->mSerial] = sprite;
    mSpritesByName[uniqueName] = sprite;
}

// Without a definition, as for sprites made straight from a sheet, the sprite gets the base scale
// and its place is left to the caller. Without a parent it is not added to the scene, and nothing
// here holds on to it.
void LevelLoader::placeSprite(LoadedSprite* sprite, const LevelSprite* definition, engine::Node* parent) {
    const float base = mUnits.baseSpriteScale();
    engine::Vec2 scale = definition ? definition->scale : engine::Vec2(1.f, 1.f);
    // The level's scale multiplies the base scale: with a base of 2, a level scale of 1.5 becomes
    // 3 on the node.
    sprite->setScale(base * scale.x, base * scale.y);
    int z = 0;
    if (definition) {
        sprite->setTag(definition->tag);
        sprite->mLayerName = definition->layer;
        sprite->setFlipX(definition->flipX);
        sprite->setFlipY(definition->flipY);
        sprite->setVisible(definition->visible);
        sprite->setOpacity(static_cast<uint8_t>(definition->opacity));
        sprite->setColor(definition->color);
        sprite->setRotation(definition->rotation);
        sprite->setPosition(mUnits.designToPoints(definition->position));
        z = definition->z;
    }
    if (parent) parent->addChild(sprite, z);
}

// Sets up the three links between sprite and body that destroyBodyOf takes down again. A null body
// is accepted and leaves the sprite as a mere picture.
void LevelLoader::attachBody(LoadedSprite* sprite, b2Body* body) {
    if (!body) return;
    sprite->mBody = body;
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(sprite);
    mSpritesByBody[body] = sprite;
}

// Successes and failures are both remembered. A missing picture is asked for once, so its failure
// is not logged again for the next terrain that uses it. An empty name means no picture and is no
// fault.
engine::Texture2D* LevelLoader::texture(const std::string& file) {
    if (file.empty() || mMissingTextures.count(file)) return nullptr;
    auto it = mTextures.find(file);
    if (it != mTextures.end()) return it->second.get();
    engine::Texture2D* t = engine::TextureCache::getInstance().addImage(file);  // logs a failure itself
    if (!t) {
        mMissingTextures.insert(file);
        return nullptr;
    }
    mTextures[file] = t;
    return t;
}

// Looks the sheet up again by name at each call, so the level document holds no pointers into the
// sheet library. The definition may be a template, and one definition can be made many times under
// different names.
LoadedSprite* LevelLoader::makeSprite(const LevelSprite& definition, const std::string& uniqueName,
                                      engine::Node* parent) {
    if (definition.isTerrain) return makeTerrain(definition, uniqueName, parent);
    const LoadedSheetDocument& doc = SheetLibrary::getInstance().document(definition.sheetFile);
    const LoadedSheet* sheet = doc.findSheet(definition.sheet);
    const SheetSprite* sheetSprite = sheet ? sheet->definition->findSprite(definition.sprite) : nullptr;
    if (!sheetSprite) return nullptr;  // left out when the level was read
    return makeSheetSprite(*sheetSprite, definition.sheet, definition.sheetFile, &definition, uniqueName, parent);
}

LoadedSprite* LevelLoader::makeSheetSprite(const SheetSprite& sheetSprite, const std::string& sheetName,
                                           const std::string& sheetFile, const LevelSprite* definition,
                                           const std::string& uniqueName, engine::Node* parent) {
    const LoadedSheet* sheet = SheetLibrary::getInstance().document(sheetFile).findSheet(sheetName);
    engine::SpriteFrame* frame = sheet ? sheet->frame(sheetSprite.name) : nullptr;
    auto* sprite = engine::createAutoreleased<LoadedSprite>();
    // Without a frame the sprite is still made, registered and given its body; it just has no
    // picture from the sheet.
    if (frame) sprite->setDisplayFrame(frame);
    sprite->mSheetSprite = sheetSprite.name;
    sprite->mSheetName = sheetName;
    sprite->mSheetFile = sheetFile;
    registerSprite(sprite, uniqueName);
    // The body below takes its position, angle and flips from the sprite, so the sprite has to be
    // placed first.
    placeSprite(sprite, definition, parent);
    if (!mWorld) return sprite;

    const BodyOverrides* overrides = definition && definition->hasBodyOverrides ? &definition->body : nullptr;
    if (overrides && overrides->removeBody) return sprite;
    // A sprite without a body in its sheet gets one if the level gives it fixtures or a body type.
    // Overrides of other values alone have nothing to act on.
    bool overridesMakeBody = overrides && (overrides->hasFixtures || overrides->hasType);
    if (!sheetSprite.hasBody && !overridesMakeBody) return sprite;
    // A copy, since the overrides are written into it and the sheet's definition is shared with
    // other sprites.
    BodyDefinition body = sheetSprite.hasBody ? sheetSprite.body : BodyDefinition();
    if (overrides) overrides->applyTo(body);

    // Taken from the level and not from the node, whose scale also contains the base scale for the
    // screen. The size of a body thus does not depend on the window.
    engine::Vec2 scale = definition ? definition->scale : engine::Vec2(1.f, 1.f);
    BodyPlacement at;
    at.position = pointsToMetres(sprite->getPosition());
    at.angle = rotationToAngle(sprite->getRotation());
    // A flip turns the factor negative and so mirrors the fixtures with the picture: flipX at
    // scale 2 gives -2 / kArtPixelsPerMetre.
    at.pixelToMetreX = (sprite->isFlipX() ? -1.f : 1.f) * scale.x / kArtPixelsPerMetre;
    at.pixelToMetreY = (sprite->isFlipY() ? -1.f : 1.f) * scale.y / kArtPixelsPerMetre;
    // Faults in fixtures belong to the document the fixtures came from.
    FaultLog log(overrides && overrides->hasFixtures ? mFileName : sheetFile, &mReported);
    attachBody(sprite, buildBody(*mWorld, body, at, log));
    return sprite;
}

// Makes the drawn ground and, if there is a world, a body from the same outline, so that what is
// seen and what is hit agree.
TerrainSprite* LevelLoader::makeTerrain(const LevelSprite& definition, const std::string& uniqueName,
                                        engine::Node* parent) {
    auto* terrain = engine::createAutoreleased<TerrainSprite>();
    registerSprite(terrain, uniqueName);
    placeSprite(terrain, &definition, parent);
    terrain->setFlipX(false);  // the outline itself is mirrored
    terrain->setFlipY(false);
    engine::Texture2D* fill = texture(definition.terrain.fillTexture);
    engine::Texture2D* edge = texture(definition.terrain.edgeTexture);
    for (auto [key, t] : {std::make_pair(".fill", fill), std::make_pair(".edge", edge)}) {
        // This is a notice and nothing more: the picture is used all the same. An edge that was
        // not given is null and is passed over.
        if (t && (!isPowerOfTwo(t->getPixelsWide()) || !isPowerOfTwo(t->getPixelsHigh())))
            reportOnce(mFileName, definition.path + ".terrain" + key,
                       "the picture is " + std::to_string(t->getPixelsWide()) + "x" +
                           std::to_string(t->getPixelsHigh()) +
                           "; repeating pictures need sides that are powers of two");
    }
    // Has to run before getOutline below. A false result costs the fill, while the sprite and its
    // body are still made.
    if (!terrain->setUp(definition.terrain, definition.position, definition.flipX, definition.flipY, fill, edge))
        reportOnce(mFileName, definition.path + ".terrain.points",
                   "the outline crosses itself; drawn without its fill");
    if (mWorld) {
        BodyPlacement at;
        at.position = pointsToMetres(terrain->getPosition());
        at.angle = rotationToAngle(terrain->getRotation());
        // No sign for the flips here, unlike in makeSheetSprite: setUp was given them for the
        // outline, and a second mirroring would undo the first.
        at.pixelToMetreX = definition.scale.x / kArtPixelsPerMetre;
        at.pixelToMetreY = definition.scale.y / kArtPixelsPerMetre;
        FaultLog log(mFileName, &mReported);
        attachBody(terrain, buildOutlineBody(*mWorld, terrain->getOutline(), definition.terrain.material, at, log,
                                             definition.path + ".terrain.points"));
    }
    return terrain;
}

// Joins two sprites that already exist, starting from where their bodies stand at this moment. A
// sprite without a body gets one fault line; if both lack one, the line names the first.
void LevelLoader::makeJoint(const LevelJoint& def) {
    LoadedSprite* a = spriteWithUniqueName(def.spriteA);
    LoadedSprite* b = spriteWithUniqueName(def.spriteB);
    if (!a || !b) return;  // a sprite was left out, and that was reported
    if (!a->mBody || !b->mBody) {
        reportOnce(mFileName, def.path,
                   std::string("joins ") + inQuotes(a->mBody ? def.spriteB : def.spriteA) +
                       ", which has no body; joint left out");
        return;
    }
    b2Body* ba = a->mBody;
    b2Body* bb = b->mBody;
    // Anchors are offsets along the level's axes, so a rotated sprite does not turn its anchor.
    // jointBetween converts the point into the body's own frame.
    const b2Vec2 worldA = ba->GetPosition() + designToMetres(def.anchorA);
    const b2Vec2 worldB = bb->GetPosition() + designToMetres(def.anchorB);
    b2Vec2 axis(def.axis.x, def.axis.y);
    axis.Normalize();
    // The angle the bodies are placed at becomes the joint's zero. With A at 0 and B at 0.5
    // radians the reference is 0.5, so the joint starts relaxed and revolute limits count from
    // there.
    const float referenceAngle = bb->GetAngle() - ba->GetAngle();

    b2Joint* joint = nullptr;
    switch (def.type) {
        case JointType::Weld: {
            auto jd = jointBetween<b2WeldJointDef>(ba, bb, worldA, worldB, def.collideConnected);
            jd.referenceAngle = referenceAngle;
            // With no frequency the stiffness stays 0, which Box2D treats as a rigid weld.
            if (def.frequency > 0.f)
                b2AngularStiffness(jd.stiffness, jd.damping, def.frequency, def.dampingRatio, ba, bb);
            joint = mWorld->CreateJoint(&jd);
            break;
        }
        case JointType::Revolute: {
            auto jd = jointBetween<b2RevoluteJointDef>(ba, bb, worldA, worldB, def.collideConnected);
            jd.referenceAngle = referenceAngle;
            jd.enableLimit = def.enableLimit;
            // The document has degrees and Box2D wants radians, so 90 becomes about 1.57. The
            // motor speed is already in radians per second and goes through as it is.
            jd.lowerAngle = engine::degToRad(def.lower);
            jd.upperAngle = engine::degToRad(def.upper);
            jd.enableMotor = def.enableMotor;
            jd.motorSpeed = def.motorSpeed;
            jd.maxMotorTorque = def.maxMotorTorque;
            joint = mWorld->CreateJoint(&jd);
            break;
        }
        case JointType::Prismatic: {
            auto jd = jointBetween<b2PrismaticJointDef>(ba, bb, worldA, worldB, def.collideConnected);
            // The axis is given in level axes, but the joint keeps it in the frame of body A, so
            // it turns with that body from then on.
            jd.localAxisA = ba->GetLocalVector(axis);
            jd.referenceAngle = referenceAngle;
            jd.enableLimit = def.enableLimit;
            jd.lowerTranslation = def.lower / kDesignUnitsPerMetre;
            jd.upperTranslation = def.upper / kDesignUnitsPerMetre;
            jd.enableMotor = def.enableMotor;
            jd.motorSpeed = def.motorSpeed;
            jd.maxMotorForce = def.maxMotorForce;
            joint = mWorld->CreateJoint(&jd);
            break;
        }
        case JointType::Wheel: {
            auto jd = jointBetween<b2WheelJointDef>(ba, bb, worldA, worldB, def.collideConnected);
            jd.localAxisA = ba->GetLocalVector(axis);
            jd.enableLimit = def.enableLimit;
            jd.lowerTranslation = def.lower / kDesignUnitsPerMetre;
            jd.upperTranslation = def.upper / kDesignUnitsPerMetre;
            jd.enableMotor = def.enableMotor;
            jd.motorSpeed = def.motorSpeed;
            jd.maxMotorTorque = def.maxMotorTorque;
            if (def.frequency > 0.f)
                b2LinearStiffness(jd.stiffness, jd.damping, def.frequency, def.dampingRatio, ba, bb);
            joint = mWorld->CreateJoint(&jd);
            break;
        }
        case JointType::Distance: {
            auto jd = jointBetween<b2DistanceJointDef>(ba, bb, worldA, worldB, def.collideConnected);
            float length = def.length >= 0.f ? def.length / kDesignUnitsPerMetre : b2Distance(worldA, worldB);
            // Two anchors on the same point would give a length of 0; the slop is the smallest
            // length let through.
            jd.length = std::max(length, b2_linearSlop);
            // A rod unless it has a spring; limits given in the level hold either way.
            bool spring = def.frequency > 0.f;
            // Without limits of its own a joint without a spring gets its length as both ends and
            // becomes a rod, while one with a spring may move from 0 to b2_maxFloat. Limits in the
            // document replace either end, so a minimum of 0 counts as given.
            jd.minLength = def.minLength >= 0.f ? def.minLength / kDesignUnitsPerMetre : (spring ? 0.f : jd.length);
            jd.maxLength =
                def.maxLength >= 0.f ? def.maxLength / kDesignUnitsPerMetre : (spring ? b2_maxFloat : jd.length);
            if (spring) b2LinearStiffness(jd.stiffness, jd.damping, def.frequency, def.dampingRatio, ba, bb);
            joint = mWorld->CreateJoint(&jd);
            break;
        }
    }
    // Box2D gives null instead of a joint if the world is locked, and then there is nothing to
    // wrap.
    if (!joint) return;
    auto* loaded = engine::createAutoreleased<LoadedJoint>();
    loaded->mLoader = this;
    loaded->mJoint = joint;
    loaded->mType = def.type;
    loaded->mUniqueName = def.name;
    loaded->mTag = def.tag;
    loaded->mSpriteA = a;
    loaded->mSpriteB = b;
    joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(loaded);
    // The list holds the reference that keeps the autoreleased wrapper alive. The map beside it
    // leads from Box2D's joint back to the wrapper and holds a plain pointer.
    mJoints.emplace_back(loaded);
    mJointsByBox2D[joint] = loaded;
}

// Works once per loader. The world may be null, which gives the pictures, layers and path
// movements without bodies or joints. The world must not be inside a step, because bodies and
// joints cannot be made then.
void LevelLoader::addObjectsToWorld(b2World* world, engine::Node* parent) {
    if (mAdded) {
        ENGINE_REPORT("LevelLoader: the level's objects were added already");
        return;
    }
    if (!parent) {
        ENGINE_REPORT("LevelLoader: no parent node for the level's sprites");
        return;
    }
    // Set after the checks, so a call that failed for want of a parent can be repeated.
    mAdded = true;
    mWorld = world;
    mParent = parent;
    if (mWorld) {
        mWatcher = new WorldWatcher(this);
        mWorld->SetDestructionListener(mWatcher);
        if (getSettings().hasGravity) mWorld->SetGravity(b2Vec2(getSettings().gravity.x, getSettings().gravity.y));
    }
    // Sprites come first, since the joints, layers and paths below find them by name. Templates
    // wait for createSpriteWithUniqueName.
    for (const LevelSprite& s : mDocument.sprites())
        if (!s.isTemplate) makeSprite(s, freeName(s.name), parent);
    if (mWorld)
        for (const LevelJoint& j : mDocument.joints()) makeJoint(j);
    for (const LevelParallax& p : mDocument.parallaxes()) {
        ParallaxNode* node = ParallaxNode::create(p.name);
        // A sprite that was left out is passed over here, and the layer is made without it.
        for (const ParallaxSpriteEntry& e : p.sprites)
            if (LoadedSprite* s = spriteWithUniqueName(e.sprite)) node->addSprite(s, e.ratio);
        mParallaxes.emplace_back(node);
    }
    // Attaching puts a sprite on the first point of its path, so it comes after the joints, whose
    // anchors are measured from the positions in the document.
    for (const LevelSprite& s : mDocument.sprites()) {
        if (s.isTemplate || s.pathName.empty()) continue;
        if (LoadedSprite* sprite = spriteWithUniqueName(s.name)) attachSpriteToPath(sprite, s.pathName, s.startPath);
    }
}

// Makes a further copy of a sprite from the level, template or not. The copy takes the next free
// name and follows the same path, but joins neither the joints nor the parallax layers of the
// original.
LoadedSprite* LevelLoader::createSpriteWithUniqueName(const std::string& uniqueName, engine::Node* parent) {
    const LevelSprite* definition = mDocument.findSprite(uniqueName);
    if (!definition) {
        if (mReported.insert("name:" + uniqueName).second)
            ENGINE_LOG("%s: no sprite named \"%s\" to make", mFileName.c_str(), uniqueName.c_str());
        return nullptr;
    }
    // Without a parent of its own the sprite goes to the node that addObjectsToWorld was given.
    LoadedSprite* sprite = makeSprite(*definition, freeName(uniqueName), parent ? parent : mParent);
    if (sprite && !definition->pathName.empty())
        attachSpriteToPath(sprite, definition->pathName, definition->startPath);
    return sprite;
}

LoadedSprite* LevelLoader::createSpriteFromSheet(const std::string& spriteName, const std::string& sheetName,
                                                 const std::string& sheetFile) {
    return createSpriteFromSheet(spriteName, sheetName, sheetFile, nullptr);
}

// Such a sprite has no level definition, so its body comes from the sheet alone and is built where
// the new node stands. A caller that moves the sprite has to see that the body follows.
LoadedSprite* LevelLoader::createSpriteFromSheet(const std::string& spriteName, const std::string& sheetName,
                                                 const std::string& sheetFile, engine::Node* parent) {
    const LoadedSheet* sheet = SheetLibrary::getInstance().document(sheetFile).findSheet(sheetName);
    const SheetSprite* sheetSprite = sheet ? sheet->definition->findSprite(spriteName) : nullptr;
    if (!sheetSprite) {
        // The key names file, sheet and sprite, so a request repeated in every frame logs one
        // line, while another wrong name gets its own.
        if (mReported.insert("sheet:" + sheetFile + "/" + sheetName + "/" + spriteName).second)
            ENGINE_LOG("%s: no sprite \"%s\" in sheet \"%s\"", sheetFile.c_str(), spriteName.c_str(),
                       sheetName.c_str());
        return nullptr;
    }
    return makeSheetSprite(*sheetSprite, sheetName, sheetFile, nullptr, freeName(spriteName),
                           parent ? parent : mParent);
}

LoadedSprite* LevelLoader::spriteWithUniqueName(const std::string& uniqueName) const {
    auto it = mSpritesByName.find(uniqueName);
    return it == mSpritesByName.end() ? nullptr : it->second;
}

std::vector<LoadedSprite*> LevelLoader::spritesWithTag(int tag) const {
    return liveItems<LoadedSprite>(mSprites, [&](const LoadedSprite* s) { return s->getTag() == tag; });
}

std::vector<LoadedSprite*> LevelLoader::spritesInLayer(const std::string& layerName) const {
    return liveItems<LoadedSprite>(mSprites, [&](const LoadedSprite* s) { return s->mLayerName == layerName; });
}

std::vector<LoadedSprite*> LevelLoader::allSprites() const {
    return liveItems<LoadedSprite>(mSprites, [](const LoadedSprite*) { return true; });
}

LoadedSprite* LevelLoader::spriteForBody(const b2Body* body) const {
    // attachBody and destroyBodyOf keep the body's user data and mSpritesByBody in step, so the
    // body leads to its sprite without a lookup (the step's contacts and sprite updates ask for
    // every awake body); the checks keep out a body that is not, or no longer, one of ours.
    if (!body) return nullptr;
    // The pointer is read as a LoadedSprite before the checks can look at it, so a body asked
    // about must carry either 0 or a living LoadedSprite in its user data. The const_cast is there
    // for the accessor; nothing is written.
    auto* sprite = reinterpret_cast<LoadedSprite*>(const_cast<b2Body*>(body)->GetUserData().pointer);
    return sprite && sprite->mLoader == this && sprite->mBody == body ? sprite : nullptr;
}

// Takes the sprite out of the layers, the maps, the world and the scene. Null, another loader's
// sprite and one already waiting are ignored, so a contact reported twice in a step does no harm.
void LevelLoader::removeSprite(LoadedSprite* sprite) {
    if (!sprite || sprite->mLoader != this || sprite->mRemovalPending) return;
    if (worldLocked()) {
        sprite->mRemovalPending = true;
        // The queue holds a reference, so the sprite lives until the flush even if its node is
        // removed in the meantime.
        mPendingSpriteRemovals.emplace_back(sprite);
        return;
    }
    // Leaving the layers and the parent can release the last reference while this function still
    // uses the sprite.
    engine::RefPtr<LoadedSprite> keep(sprite);
    for (auto& p : mParallaxes) p->removeSprite(sprite);
    detachSprite(sprite);
    sprite->removeFromParentAndCleanup(true);
}

// For a sprite that goes without removeSprite. It undoes the bookkeeping and the body, and leaves
// the scene and the layers alone.
void LevelLoader::spriteDestroyed(LoadedSprite* sprite) {
    detachSprite(sprite);
}

void LevelLoader::detachSprite(LoadedSprite* sprite) {
    mSprites.erase(sprite->mSerial);
    auto it = mSpritesByName.find(sprite->mUniqueName);
    // The name is given up if it still leads to this very sprite, so another one registered under
    // it keeps its entry.
    if (it != mSpritesByName.end() && it->second == sprite) mSpritesByName.erase(it);
    destroyBodyOf(sprite);
    sprite->mLoader = nullptr;
    sprite->mRemovalPending = false;
}

// The links are cut before the body goes, so a contact reported for it later in the same step
// finds no sprite. During a step the body itself waits in mPendingBodyDestroys.
void LevelLoader::destroyBodyOf(LoadedSprite* sprite) {
    b2Body* body = sprite->mBody;
    if (!body) return;
    sprite->mBody = nullptr;
    mSpritesByBody.erase(body);
    body->GetUserData().pointer = 0;
    // Has to come before DestroyBody, which frees the attached joints and would leave the wrappers
    // pointing at them. The watcher then finds nothing left to do for these joints.
    forgetJointsOf(body);
    if (!mWorld) return;
    if (mWorld->IsLocked())
        mPendingBodyDestroys.push_back(body);
    else
        mWorld->DestroyBody(body);
}

// Empties the wrappers of joints on this body; Box2D's joints themselves go with the body. Joints
// the game made on its own are not in the map and are passed over.
void LevelLoader::forgetJointsOf(b2Body* body) {
    std::vector<LoadedJoint*> attached;
    for (b2JointEdge* e = body->GetJointList(); e; e = e->next) {
        auto it = mJointsByBox2D.find(e->joint);
        if (it != mJointsByBox2D.end()) attached.push_back(it->second);
    }
    for (LoadedJoint* j : attached) forgetJoint(j);
}

// Lets go of the wrapper and leaves Box2D's joint alone, so destroying that one is up to the
// caller. Whoever still holds the wrapper finds its pointers null.
void LevelLoader::forgetJoint(LoadedJoint* joint) {
    // Erasing the entry from mJoints may drop the last reference, and the wrapper is still used
    // while the list is searched.
    engine::RefPtr<LoadedJoint> keep(joint);
    if (joint->mJoint) {
        mJointsByBox2D.erase(joint->mJoint);
        joint->mJoint->GetUserData().pointer = 0;
    }
    joint->mJoint = nullptr;
    joint->mLoader = nullptr;
    joint->mSpriteA = joint->mSpriteB = nullptr;
    joint->mRemovalPending = false;
    ++mJointsForgotten;
    mJoints.erase(std::remove_if(mJoints.begin(), mJoints.end(),
                                 [&](const engine::RefPtr<LoadedJoint>& j) { return j.get() == joint; }),
                  mJoints.end());
}

// Box2D calls the watcher before it frees the joint, so forgetJoint can still clear its user data.
// A joint without a wrapper is ignored.
void LevelLoader::jointDestroyedByWorld(b2Joint* joint) {
    auto it = mJointsByBox2D.find(joint);
    if (it != mJointsByBox2D.end()) forgetJoint(it->second);
}

LoadedJoint* LevelLoader::jointWithUniqueName(const std::string& uniqueName) const {
    for (const auto& j : mJoints)
        if (j->mUniqueName == uniqueName && !j->mRemovalPending) return j.get();
    return nullptr;
}

std::vector<LoadedJoint*> LevelLoader::jointsWithTag(int tag) const {
    return liveItems<LoadedJoint>(mJoints, [&](const LoadedJoint* j) { return j->mTag == tag; });
}

std::vector<LoadedJoint*> LevelLoader::allJoints() const {
    return liveItems<LoadedJoint>(mJoints, [](const LoadedJoint*) { return true; });
}

void LevelLoader::removeJoint(LoadedJoint* joint) {
    if (!joint || joint->mLoader != this || joint->mRemovalPending) return;
    if (worldLocked()) {
        joint->mRemovalPending = true;
        mPendingJointRemovals.emplace_back(joint);
        return;
    }
    engine::RefPtr<LoadedJoint> keep(joint);
    // Kept aside because forgetJoint sets the wrapper's pointer to null. Forgetting first means
    // the wrapper never points at a freed joint.
    b2Joint* box2dJoint = joint->mJoint;
    forgetJoint(joint);
    if (box2dJoint && mWorld) mWorld->DestroyJoint(box2dJoint);
}

ParallaxNode* LevelLoader::parallaxWithUniqueName(const std::string& uniqueName) const {
    for (const auto& p : mParallaxes)
        if (p->getUniqueName() == uniqueName) return p.get();
    return nullptr;
}

std::vector<ParallaxNode*> LevelLoader::allParallaxes() const {
    std::vector<ParallaxNode*> out;
    for (const auto& p : mParallaxes) out.push_back(p.get());
    return out;
}

// Replaces the sprite's movement with one along the named path. With start false the sprite still
// jumps to the first point and waits there.
bool LevelLoader::attachSpriteToPath(LoadedSprite* sprite, const std::string& pathName, bool start) {
    const LevelPath* path = mDocument.findPath(pathName);
    if (!sprite || !path) {
        if (!path && mReported.insert("path:" + pathName).second)
            ENGINE_LOG("%s: no path named \"%s\"", mFileName.c_str(), pathName.c_str());
        return false;
    }
    std::vector<engine::Vec2> points;
    points.reserve(path->points.size());
    for (const engine::Vec2& p : path->points) points.push_back(mUnits.designToPoints(p));
    // Points and speed go through the same conversion, so a sprite needs the same time for its
    // path at any window size.
    PathMovement* movement = PathMovement::create(points, path->closed, mUnits.designToPoints(path->speed));
    // Up to here the sprite is untouched, so a failure leaves its old movement running.
    if (!movement) return false;
    sprite->stopPathMovement();
    sprite->mPathName = pathName;
    sprite->mPathMovement = movement;
    sprite->setPosition(points.front());
    if (start) sprite->startPathMovement();
    return true;
}

bool LevelLoader::prepareAnimation(LoadedSprite* sprite, const std::string& animationName,
                                   const std::string& sheetFile) {
    return sprite && sprite->prepareAnimation(animationName, sheetFile);
}

// Looks through the sheets of one file and takes the first that has the animation, even if no
// action can be made from it. Later sheets with the same name are not tried.
engine::Action* LevelLoader::makeAnimation(const std::string& animationName, const std::string& sheetFile,
                                           LevelLoader* reporter) {
    const LoadedSheetDocument& doc = SheetLibrary::getInstance().document(sheetFile);
    for (const LoadedSheet& sheet : doc.sheets) {
        const FrameAnimationDefinition* a = sheet.definition->findAnimation(animationName);
        if (!a) continue;
        std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
        // Frames the sheet cannot give are left out, so five names with one unknown make an
        // animation of four.
        for (const std::string& name : a->frames)
            if (engine::SpriteFrame* f = sheet.frame(name)) frames.emplace_back(f);
        FrameAnimation* animation = FrameAnimation::create(frames, a->delay);
        if (!animation) return nullptr;
        if (a->loop) return engine::RepeatForever::create(animation);
        return animation;
    }
    // Without a reporter there is no memory of earlier lines, so each failing call logs one.
    if (!reporter || reporter->mReported.insert("animation:" + sheetFile + "/" + animationName).second)
        ENGINE_LOG("%s: no animation named \"%s\"", sheetFile.c_str(), animationName.c_str());
    return nullptr;
}

// Takes the place of the world's current contact listener, as Box2D has room for one. It needs the
// world from addObjectsToWorld, so calling it earlier logs a line and changes nothing.
void LevelLoader::useContactDispatch() {
    if (!mWorld) {
        if (mReported.insert("dispatch").second)
            ENGINE_LOG("%s: contact dispatch needs a world; the level has none", mFileName.c_str());
        return;
    }
    mWorld->SetContactListener(&mDispatcher);
    mDispatchOn = true;
}

// Handlers go into the dispatcher whether or not it is the world's listener yet, so they can be
// registered before useContactDispatch.
void LevelLoader::registerContact(ContactKind kind, int tagA, int tagB, ContactHandler handler) {
    mDispatcher.add(kind, tagA, tagB, std::move(handler));
}

bool LevelLoader::cancelContact(ContactKind kind, int tagA, int tagB) {
    return mDispatcher.cancel(kind, tagA, tagB);
}

// Brings the body to where its sprite is. During a step just the wish is noted, and the sprite's
// position is read at the flush, so the last of several moves counts.
void LevelLoader::moveBodyToSprite(LoadedSprite* sprite, bool position, bool rotation) {
    int what = (position ? kMovePosition : 0) | (rotation ? kMoveRotation : 0);
    if (worldLocked()) {
        // The flag keeps a sprite from being queued twice, while its bits go on collecting.
        if (!sprite->mBodyMovePending) mPendingBodyMoves.emplace_back(sprite);
        sprite->mBodyMovePending = true;
        sprite->mPendingMove |= what;
        return;
    }
    sprite->mPendingMove = what;
    applySpriteTransformToBody(sprite);
}

void LevelLoader::applySpriteTransformToBody(LoadedSprite* sprite) {
    b2Body* body = sprite->mBody;
    int what = sprite->mPendingMove;
    // Cleared before the early returns, or a sprite that fails a check would count as queued and
    // its next move in a step would be lost.
    sprite->mPendingMove = 0;
    sprite->mBodyMovePending = false;
    // The sprite may have lost its body or its loader since the move was queued.
    if (!body || sprite->mLoader != this || !what) return;
    engine::Vec2 p = sprite->getPosition();
    float rotation = sprite->getRotation();
    if (!finite(p) || !std::isfinite(rotation)) return;  // Box2D would not survive it
    // The part that was not asked for is taken from the body, so moving a sprite does not reset
    // the turning of its body.
    b2Vec2 position = (what & kMovePosition) ? pointsToMetres(p) : body->GetPosition();
    float angle = (what & kMoveRotation) ? rotationToAngle(rotation) : body->GetAngle();
    body->SetTransform(position, angle);
    // SetTransform leaves a sleeping body asleep, and it would then hang in its new place without
    // falling.
    body->SetAwake(true);
}

bool LevelLoader::hasPendingChanges() const {
    return !mPendingSpriteRemovals.empty() || !mPendingJointRemovals.empty() || !mPendingBodyMoves.empty() ||
           !mPendingBodyDestroys.empty();
}

// Carries out what was queued during a step: moves, joint removals, sprite removals, then bodies
// whose sprites are gone already. Inside a step it does nothing and the queues stay as they are.
void LevelLoader::flushPendingChanges() {
    if (worldLocked()) return;
    // Each queue is taken over before it is worked on, so an entry added meanwhile goes into the
    // emptied member and not into the list being walked. The clear after the move is needed
    // because a moved-from vector may hold anything.
    auto moves = std::move(mPendingBodyMoves);
    mPendingBodyMoves.clear();
    for (auto& s : moves) applySpriteTransformToBody(s.get());
    auto joints = std::move(mPendingJointRemovals);
    mPendingJointRemovals.clear();
    for (auto& j : joints) {
        // The flag has to go first, as removeJoint ignores a joint that is marked as waiting. The
        // same holds for the sprites below.
        j->mRemovalPending = false;
        removeJoint(j.get());
    }
    auto sprites = std::move(mPendingSpriteRemovals);
    mPendingSpriteRemovals.clear();
    for (auto& s : sprites) {
        s->mRemovalPending = false;
        removeSprite(s.get());
    }
    // These bodies lost their sprites and joint wrappers when they were queued, so just the Box2D
    // side is left to free.
    auto bodies = std::move(mPendingBodyDestroys);
    mPendingBodyDestroys.clear();
    if (mWorld)
        for (b2Body* b : bodies) mWorld->DestroyBody(b);
}

// Steps the world and flushes right after, when it is unlocked again. A game that calls Step
// itself gets the flush from updateSpritesFromBodies.
void LevelLoader::stepWorld(float timeStep, int velocityIterations, int positionIterations) {
    if (!mWorld) return;
    mWorld->Step(timeStep, velocityIterations, positionIterations);
    flushPendingChanges();
}

void LevelLoader::updateSpritesFromBodies() {
    // Comes first, so that a sprite moved during the step passes its new place to the body before
    // the body's place is copied back over it. Removed sprites are out of the map by then too.
    flushPendingChanges();
    // Walks the map directly, so updating a sprite must not make or destroy bodies of this loader.
    for (auto& entry : mSpritesByBody) entry.second->updateFromBody();
}

}  // namespace levels
