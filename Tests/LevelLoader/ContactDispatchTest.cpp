// Contacts reach the handler registered for their ordered tag pair, with sprite A the first tag's.
#include <set>

#include "LevelTestSupport.h"

using namespace leveltest;
using levels::ContactInfo;
using levels::ContactKind;
using levels::LoadedSprite;

namespace {

// Tags of the slab and the crate. The hook carries 30 instead, so none of the registrations below
// covers it.
constexpr int kGround = 4;
constexpr int kCrate = 15;

// What a handler was told, copied out during the callback. The pointer comparisons are made there
// too, so the tests can look at the results once the step is over.
struct Call {
    ContactKind kind;
    int tagA, tagB;
    bool fixturesMatchSprites;  // fixtureA belongs to sprite A
    bool rawOrderMatches;       // Box2D reported sprite A's fixture first
    bool began;
    float impulse;
};

// Handlers as member functions, the way the game registers them.
struct Recorder {
    std::vector<Call> calls;
    // The loader gets the recorder's address along with this member function, so a recorder has to
    // stay alive as long as the world is stepped.
    void record(ContactInfo* c) {
        calls.push_back(
            {c->kind, c->spriteA->getTag(), c->spriteB->getTag(),
             c->fixtureA->GetBody() == c->spriteA->getBody() && c->fixtureB->GetBody() == c->spriteB->getBody(),
             c->contact->GetFixtureA() == c->fixtureA, c->began, c->getImpulse()});
    }
    size_t count(ContactKind kind) const {
        size_t n = 0;
        for (const Call& c : calls) n += c.kind == kind;
        return n;
    }
};

// A slab of ground and a crate just above it, in the given order of the document.
Json dropLevel(bool groundFirst) {
    // The slab sits at y 50 and the crate at 64, so gravity needs only a few frames to bring them
    // together.
    Json ground = {
        {"name", "ground"}, {"sheet", "CarsSheet"}, {"sprite", "slab"}, {"tag", kGround}, {"position", {100, 50}}};
    Json crate = {
        {"name", "crate"}, {"sheet", "CarsSheet"}, {"sprite", "box"}, {"tag", kCrate}, {"position", {100, 64}}};
    Json hook = {{"name", "hook"}, {"sheet", "CarsSheet"}, {"sprite", "slab"}, {"tag", 30}, {"position", {100, 200}}};
    // At this frequency the distance joint is a very soft spring: the crate can still fall onto
    // the slab while it hangs from the hook. It is the level's only joint, which the removal test
    // relies on when it expects a joint count of zero.
    Json rope = {{"name", "rope"},     {"type", "distance"}, {"spriteA", "hook"},
                 {"spriteB", "crate"}, {"frequency", 0.05},  {"dampingRatio", 0.1}};
    // Swapping the first two sprites is meant to swap which fixture Box2D names first in the
    // contact. The hook stays last either way.
    Json sprites = groundFirst ? Json::array({ground, crate, hook}) : Json::array({crate, ground, hook});
    return {{"format", "rallox2-level"},
            {"version", 1},
            {"level", {{"sheetFile", "test.pshs"}}},
            {"sprites", sprites},
            {"joints", {rope}}};
}

class ContactDispatchTest : public LevelTest {
protected:
    // Switches dispatch on right after loading, so a test only has to register its handlers before
    // it steps.
    levels::LevelLoader* drop(bool groundFirst) {
        levels::LevelLoader* loader = loadWithWorld(dropLevel(groundFirst), /*gravity=*/true);
        loader->useContactDispatch();
        return loader;
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) mLoader->stepWorld(1.f / 60.f, 7, 2);
    }
};

}  // namespace

TEST_F(ContactDispatchTest, EachKindReachesItsPairWithSpriteAFirstInBothFixtureOrders) {
    // Lives outside the loop because each pass adds its own raw order and the final check needs
    // the two together.
    std::set<bool> rawOrdersSeen;
    for (bool groundFirst : {true, false}) {
        SCOPED_TRACE(groundFirst ? "ground made first" : "crate made first");
        levels::LevelLoader* loader = drop(groundFirst);
        // Each recorder is named after the tag order it is registered for. The same physical
        // contact must reach both, with the sprites swapped.
        Recorder crateGround, groundCrate;
        loader->registerBeforeSolve(kCrate, kGround, &crateGround, &Recorder::record);
        loader->registerAfterSolve(kCrate, kGround, &crateGround, &Recorder::record);
        loader->registerBeginOrEnd(kCrate, kGround, &crateGround, &Recorder::record);
        loader->registerBeforeSolve(kGround, kCrate, &groundCrate, &Recorder::record);
        step(60);

        EXPECT_GT(crateGround.count(ContactKind::BeforeSolve), 0u);
        EXPECT_GT(crateGround.count(ContactKind::AfterSolve), 0u);
        // It may bounce (restitution 0.25), but it ends up resting: one begin more than ends.
        size_t begins = 0, ends = 0;
        // The conditional picks the counter to raise. A crate that lands, bounces once and lands
        // again gives begin, end, begin: two begins and one end.
        for (const Call& c : crateGround.calls)
            if (c.kind == ContactKind::BeginEnd) (c.began ? begins : ends) += 1;
        EXPECT_GE(begins, 1u);
        EXPECT_EQ(begins, ends + 1);
        // Both orders were registered for BeforeSolve, so each solved contact reports to both.
        // AfterSolve was registered for crate and ground only, so the reverse order must stay at
        // zero.
        EXPECT_EQ(groundCrate.count(ContactKind::BeforeSolve), crateGround.count(ContactKind::BeforeSolve));
        EXPECT_EQ(groundCrate.count(ContactKind::AfterSolve), 0u);
        float largest = 0;
        for (const Call& c : crateGround.calls) {
            EXPECT_EQ(c.tagA, kCrate);
            EXPECT_EQ(c.tagB, kGround);
            EXPECT_TRUE(c.fixturesMatchSprites);
            rawOrdersSeen.insert(c.rawOrderMatches);
            if (c.kind == ContactKind::AfterSolve) largest = std::max(largest, c.impulse);
            if (c.kind != ContactKind::AfterSolve) {
                EXPECT_EQ(c.impulse, 0.f);
            }
        }
        EXPECT_GT(largest, 0.f);  // the landing pushed
        for (const Call& c : groundCrate.calls) {
            EXPECT_EQ(c.tagA, kGround);
            EXPECT_EQ(c.tagB, kCrate);
            EXPECT_TRUE(c.fixturesMatchSprites);
        }

        // Lifting the crate away ends the contact.
        crateGround.calls.clear();
        // Document coordinates times 2.25: x stays at the document's 100, now 225, and y goes from
        // the slab's level to 300, now 675. The calls were cleared first so that only the end of
        // this contact is counted.
        loader->spriteWithUniqueName("crate")->setPosition(100 * 2.25f, 300 * 2.25f);
        step(2);
        ASSERT_EQ(crateGround.count(ContactKind::BeginEnd), 1u);
        EXPECT_FALSE(crateGround.calls.back().began);
        // Rebuilds the fixture by hand so the second document starts in a fresh world. SetUp has
        // to follow, because the framework calls TearDown once more when the test ends.
        TearDown();
        SetUp();
    }
    // The two documents made Box2D report the fixtures in both orders.
    EXPECT_EQ(rawOrdersSeen, (std::set<bool>{true, false}));
}

TEST_F(ContactDispatchTest, ACancelledRegistrationNoLongerFires) {
    levels::LevelLoader* loader = drop(true);
    Recorder before, after;
    loader->registerBeforeSolve(kCrate, kGround, &before, &Recorder::record);
    loader->registerAfterSolve(kCrate, kGround, &after, &Recorder::record);
    step(30);
    ASSERT_GT(before.calls.size(), 0u);
    // The result tells whether there was a registration to remove, so the second call returns
    // false.
    EXPECT_TRUE(loader->cancelBeforeSolve(kCrate, kGround));
    EXPECT_FALSE(loader->cancelBeforeSolve(kCrate, kGround));
    size_t beforeCount = before.calls.size(), afterCount = after.calls.size();
    step(10);
    EXPECT_EQ(before.calls.size(), beforeCount);
    EXPECT_GT(after.calls.size(), afterCount);  // the other kind is untouched
}

TEST_F(ContactDispatchTest, AHandlerMayCancelItselfWhileItRuns) {
    levels::LevelLoader* loader = drop(true);
    int calls = 0;
    // The handler removes its own registration while it is being called. The crate keeps touching
    // the slab for the rest of the 30 frames, so a count of one shows the cancel took hold.
    loader->registerContact(ContactKind::BeforeSolve, kCrate, kGround, [&](ContactInfo*) {
        ++calls;
        mLoader->cancelBeforeSolve(kCrate, kGround);
    });
    step(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(ContactDispatchTest, RemovalsAskedForInsideTheStepHappenRightAfterIt) {
    levels::LevelLoader* loader = drop(true);
    // Holding references keeps the crate and the rope alive after the loader drops them, so their
    // state can be read after the flush.
    engine::RefPtr<LoadedSprite> crate(loader->spriteWithUniqueName("crate"));
    engine::RefPtr<levels::LoadedJoint> rope(loader->jointWithUniqueName("rope"));
    int bodies = mWorld->GetBodyCount();
    int handled = 0;
    bool stateInsideStep = false;
    loader->registerContact(ContactKind::AfterSolve, kGround, kCrate, [&](ContactInfo* c) {
        ++handled;
        // Asked twice in the same step: still one removal.
        mLoader->removeSprite(c->spriteB);
        c->spriteB->removeSelf();
        mLoader->removeJoint(rope.get());
        // Box2D must not destroy bodies or joints while it is locked. Inside the step the sprite
        // therefore still has its parent and body and the rope its joint, yet the lookup by tag
        // already leaves the crate out.
        stateInsideStep = mWorld->IsLocked() && c->spriteB->getParent() == mLayer.get() &&
                          c->spriteB->getBody() != nullptr && c->spriteB->isRemovalPending() &&
                          rope->getJoint() != nullptr && mLoader->spritesWithTag(kCrate).empty();
    });
    for (int i = 0; i < 60 && handled == 0; ++i) {
        // Steps the world directly instead of through stepWorld, to expose the moment between the
        // step and the flush, when the removals are still pending.
        mWorld->Step(1.f / 60.f, 7, 2);  // the game's own step, then the flush
        if (handled) {
            EXPECT_TRUE(loader->hasPendingChanges());
            EXPECT_EQ(crate->getParent(), mLayer.get());
        }
        loader->flushPendingChanges();
    }
    ASSERT_GT(handled, 0);
    EXPECT_TRUE(stateInsideStep);
    EXPECT_FALSE(loader->hasPendingChanges());
    EXPECT_EQ(crate->getParent(), nullptr);
    EXPECT_EQ(crate->getBody(), nullptr);
    EXPECT_EQ(mWorld->GetBodyCount(), bodies - 1);
    EXPECT_EQ(mWorld->GetJointCount(), 0);
    EXPECT_EQ(rope->getJoint(), nullptr);
    EXPECT_EQ(loader->spriteWithUniqueName("crate"), nullptr);
    step(30);  // and the world goes on without it
}

TEST_F(ContactDispatchTest, NothingIsDispatchedBeforeDispatchIsSwitchedOn) {
    writeStandardAssets();
    writeJson("test.plhs", dropLevel(true));
    mWorld = std::make_unique<b2World>(b2Vec2(0, -10));
    mLoader = levels::LevelLoader::create("test.plhs");
    mLoader->addObjectsToWorld(mWorld.get(), mLayer.get());
    Recorder r;
    mLoader->registerBeginOrEnd(kCrate, kGround, &r, &Recorder::record);
    step(60);
    EXPECT_TRUE(r.calls.empty());
    // The crate has already landed by now, so it is lifted to y 70 to make it fall again and
    // produce a new begin event.
    mLoader->useContactDispatch();
    mLoader->spriteWithUniqueName("crate")->setPosition(100 * 2.25f, 70 * 2.25f);
    step(60);
    EXPECT_FALSE(r.calls.empty());
}
