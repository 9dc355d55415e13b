#pragma once
// Opens a level document and makes its sprites, bodies, joints, parallax layers and paths; makes
// further sprites by unique name or from sheet documents; finds them again; dispatches contacts
// between tagged sprites; converts between metres and points. Formats: FORMAT.md.
//
// Lifetimes: the scene graph owns the sprites, the loader only knows them (a sprite tells the
// loader when it goes, and its body goes with it). The b2World must outlive the loader, or be
// let go with detachWorld() before it is destroyed: the loader then takes its listeners off the
// world and leaves the bodies and joints to it.
// Failures follow the callers' rules: a level that cannot be read gives a loader without objects,
// creation and lookup give null for names that are not defined.
#include <box2d/box2d.h>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ContactDispatcher.h"
#include "ContactInfo.h"
#include "LevelDocument.h"
#include "LoadedJoint.h"
#include "LoadedSprite.h"
#include "Node.h"
#include "ParallaxNode.h"
#include "Ref.h"
#include "Units.h"

namespace levels {

struct SheetSprite;
class TerrainSprite;

class LevelLoader : public engine::Ref {
public:
    // Reads the level file (an asset name such as "Rallox2_garage.plhs"). Never null: a file that
    // is missing or unusable is reported once and gives an empty level. Autoreleased.
    static LevelLoader* create(const std::string& levelFile);
    explicit LevelLoader(const std::string& levelFile);
    ~LevelLoader() override;
    bool init() { return true; }

    bool isLoaded() const { return mLoaded; }
    const std::string& getFileName() const { return mFileName; }
    const LevelDocument& getDocument() const { return mDocument; }
    const LevelSettings& getSettings() const { return mDocument.settings(); }

    // Art stretching (scaling x and y apart to fill a window of another shape) is never done:
    // positions scale by the device ratio on both axes. The switch is kept for callers that turn
    // it off; asking for it to be on is reported.
    void setStretchArt(bool on);
    void dontStretchArt() { setStretchArt(false); }
    bool isStretchingArt() const { return false; }

    // Places the level's sprites under 'parent' and, with a world, their bodies and the joints in
    // it (the level's gravity, when it has one, is given to the world). Once per loader. The world
    // gets the loader's destruction listener (to hear of joints Box2D destroys with a body), so
    // one world serves one loader.
    void addObjectsToWorld(b2World* world, engine::Node* parent);
    // The same without physics: sprites only, no bodies, no joints.
    void addSpritesToLayer(engine::Node* parent) { addObjectsToWorld(nullptr, parent); }
    b2World* getWorld() const { return mWorld; }
    engine::Node* getLevelParent() const { return mParent; }
    // Carries out what is pending, takes the loader's listeners off the world and forgets every
    // body and joint (sprites keep no body). Sprites made afterwards have no body. Called by the
    // destructor; call it first when the world is to go before the loader.
    void detachWorld();

    // Sprites. Creation gives null (logged once per name) when the name is not defined.
    // A new sprite from the level's definition of a unique name (placed or template), with its
    // body; its own unique name is the same when free, else the name with "_2", "_3", ...
    LoadedSprite* createSpriteWithUniqueName(const std::string& uniqueName, engine::Node* parent);
    // A new sprite of a sheet sprite, at (0, 0) under the level's parent (or 'parent'), with its
    // body when the sheet gives it one and the loader has a world. Tag 0.
    LoadedSprite* createSpriteFromSheet(const std::string& spriteName, const std::string& sheetName,
                                        const std::string& sheetFile);
    LoadedSprite* createSpriteFromSheet(const std::string& spriteName, const std::string& sheetName,
                                        const std::string& sheetFile, engine::Node* parent);
    LoadedSprite* spriteWithUniqueName(const std::string& uniqueName) const;
    // In the order the sprites were made; sprites waiting for removal are left out.
    std::vector<LoadedSprite*> spritesWithTag(int tag) const;
    std::vector<LoadedSprite*> spritesInLayer(const std::string& layerName) const;
    std::vector<LoadedSprite*> allSprites() const;
    // Takes the sprite out of its parent, the lookups and the parallax layers and destroys its body
    // (and so its joints). Inside a physics step this happens right after the step.
    void removeSprite(LoadedSprite* sprite);

    // Joints.
    LoadedJoint* jointWithUniqueName(const std::string& uniqueName) const;
    std::vector<LoadedJoint*> jointsWithTag(int tag) const;
    std::vector<LoadedJoint*> allJoints() const;
    // Destroys the Box2D joint; inside a physics step right after the step.
    void removeJoint(LoadedJoint* joint);
    // Goes up by one whenever a joint loses its Box2D joint (removed, gone with a body, the world
    // let go), so a holder of Box2D joint pointers knows when to look at its list again.
    unsigned long long jointsForgotten() const { return mJointsForgotten; }

    // Parallax layers.
    ParallaxNode* parallaxWithUniqueName(const std::string& uniqueName) const;
    std::vector<ParallaxNode*> allParallaxes() const;

    // Paths: puts the sprite on the path's first point and, with 'start', sets it moving along it.
    // False when there is no such path.
    bool attachSpriteToPath(LoadedSprite* sprite, const std::string& pathName, bool start = true);
    const LevelPath* pathWithUniqueName(const std::string& pathName) const { return mDocument.findPath(pathName); }

    // Frame animations: prepare the named animation of a sheet document on the sprite, then play.
    bool prepareAnimation(LoadedSprite* sprite, const std::string& animationName, const std::string& sheetFile);
    bool playAnimation(LoadedSprite* sprite) { return sprite && sprite->playAnimation(); }
    // The action of an animation (a RepeatForever for looping ones), autoreleased; null when the
    // document has no such animation (reported once through 'reporter' when given).
    static engine::Action* makeAnimation(const std::string& animationName, const std::string& sheetFile,
                                         LevelLoader* reporter);

    // Contacts. Handlers run inside the physics step; removals they ask for wait for its end.
    // Nothing is dispatched until useContactDispatch() puts the loader's listener on the world.
    void useContactDispatch();
    bool isContactDispatchOn() const { return mDispatchOn; }
    void registerContact(ContactKind kind, int tagA, int tagB, ContactHandler handler);
    bool cancelContact(ContactKind kind, int tagA, int tagB);
    template <class T>
    void registerBeforeSolve(int tagA, int tagB, T* target, void (T::*method)(ContactInfo*)) {
        registerContact(ContactKind::BeforeSolve, tagA, tagB, bind(target, method));
    }
    template <class T>
    void registerAfterSolve(int tagA, int tagB, T* target, void (T::*method)(ContactInfo*)) {
        registerContact(ContactKind::AfterSolve, tagA, tagB, bind(target, method));
    }
    template <class T>
    void registerBeginOrEnd(int tagA, int tagB, T* target, void (T::*method)(ContactInfo*)) {
        registerContact(ContactKind::BeginEnd, tagA, tagB, bind(target, method));
    }
    bool cancelBeforeSolve(int tagA, int tagB) { return cancelContact(ContactKind::BeforeSolve, tagA, tagB); }
    bool cancelAfterSolve(int tagA, int tagB) { return cancelContact(ContactKind::AfterSolve, tagA, tagB); }
    bool cancelBeginOrEnd(int tagA, int tagB) { return cancelContact(ContactKind::BeginEnd, tagA, tagB); }
    const ContactDispatcher& getContactDispatcher() const { return mDispatcher; }

    // Physics. stepWorld steps the world and then carries out what was deferred. Callers that step
    // the world themselves call flushPendingChanges() right after.
    void stepWorld(float timeStep, int velocityIterations, int positionIterations);
    void flushPendingChanges();
    bool hasPendingChanges() const;
    // Flushes, then puts every sprite that has a body where its body is (bodies the game moved
    // itself, static ones included). The game calls it after each step.
    void updateSpritesFromBodies();

    // Units at the device ratio of the window the loader was made for.
    engine::Vec2 getDeviceRatio() const { return {mUnits.ratio(), mUnits.ratio()}; }
    const Units& getUnits() const { return mUnits; }
    float metresToPoints(float metres) const { return mUnits.metresToPoints(metres); }
    engine::Vec2 metresToPoints(const b2Vec2& metres) const { return mUnits.metresToPoints(metres); }
    float pointsToMetres(float points) const { return mUnits.pointsToMetres(points); }
    b2Vec2 pointsToMetres(const engine::Vec2& points) const { return mUnits.pointsToMetres(points); }

    // The sprite of a body, or null when the body is not one of the loader's.
    LoadedSprite* spriteForBody(const b2Body* body) const;

private:
    friend class LoadedSprite;
    friend class LoadedJoint;
    class WorldWatcher;

    template <class T>
    static ContactHandler bind(T* target, void (T::*method)(ContactInfo*)) {
        return [target, method](ContactInfo* c) { (target->*method)(c); };
    }

    bool resolveSprites();
    LoadedSprite* makeSprite(const LevelSprite& definition, const std::string& uniqueName, engine::Node* parent);
    LoadedSprite* makeSheetSprite(const SheetSprite& sheetSprite, const std::string& sheetName,
                                  const std::string& sheetFile, const LevelSprite* definition,
                                  const std::string& uniqueName, engine::Node* parent);
    TerrainSprite* makeTerrain(const LevelSprite& definition, const std::string& uniqueName, engine::Node* parent);
    void placeSprite(LoadedSprite* sprite, const LevelSprite* definition, engine::Node* parent);
    void registerSprite(LoadedSprite* sprite, const std::string& uniqueName);
    void attachBody(LoadedSprite* sprite, b2Body* body);
    void makeJoint(const LevelJoint& definition);
    engine::Texture2D* texture(const std::string& file);
    std::string freeName(const std::string& base);
    void reportOnce(const std::string& file, const std::string& path, const std::string& message);
    bool worldLocked() const { return mWorld && mWorld->IsLocked(); }

    // Called by sprites and joints.
    void spriteDestroyed(LoadedSprite* sprite);
    void moveBodyToSprite(LoadedSprite* sprite, bool position, bool rotation);
    void applySpriteTransformToBody(LoadedSprite* sprite);
    void detachSprite(LoadedSprite* sprite);
    void destroyBodyOf(LoadedSprite* sprite);
    void forgetJoint(LoadedJoint* joint);
    void forgetJointsOf(b2Body* body);
    void jointDestroyedByWorld(b2Joint* joint);

    std::string mFileName;
    LevelDocument mDocument;
    bool mLoaded = false;
    bool mAdded = false;
    Units mUnits;
    b2World* mWorld = nullptr;
    engine::Node* mParent = nullptr;  // not retained: the level's layer owns what the loader adds

    unsigned long long mNextSerial = 1;
    std::map<unsigned long long, LoadedSprite*> mSprites;  // by creation order
    std::unordered_map<std::string, LoadedSprite*> mSpritesByName;
    std::unordered_map<const b2Body*, LoadedSprite*> mSpritesByBody;
    std::map<std::string, unsigned> mNameCounters;

    std::vector<engine::RefPtr<LoadedJoint>> mJoints;
    std::unordered_map<const b2Joint*, LoadedJoint*> mJointsByBox2D;
    unsigned long long mJointsForgotten = 0;
    std::vector<engine::RefPtr<ParallaxNode>> mParallaxes;

    ContactDispatcher mDispatcher;
    bool mDispatchOn = false;
    WorldWatcher* mWatcher = nullptr;

    std::vector<engine::RefPtr<LoadedSprite>> mPendingSpriteRemovals;
    std::vector<engine::RefPtr<LoadedJoint>> mPendingJointRemovals;
    std::vector<engine::RefPtr<LoadedSprite>> mPendingBodyMoves;
    std::vector<b2Body*> mPendingBodyDestroys;

    std::set<std::string> mReported;
    std::map<std::string, engine::RefPtr<engine::Texture2D>> mTextures;
    std::set<std::string> mMissingTextures;
};

}  // namespace levels
