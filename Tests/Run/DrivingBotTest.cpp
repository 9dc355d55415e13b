// The driving bot: what it does with what it sees, its result line and upgrades, and that it
// drives a run through the HUD's own touches.
#include "DrivingBot.h"
#include "MainMenu.h"
#include "RunTestSupport.h"

using namespace runtest;

namespace {

using Pedal = DrivingBot::Pedal;

// Tests the driving bot first as plain decisions and then in a live scene. The decision tests fill
// in a Look by hand, with inAir() or onGround() as the base, and compare the pedal and nitro that
// come back, with no scene needed. The run tests put a menu up, start the bot and step frames,
// then read the HUD, the world and the result lines the bot hands to its callback. In a Look, a
// positive rotation is nose down and a negative one nose up, while a positive road angle is a
// climb.
DrivingBot::Look inAir(float rotation, float rate, engine::Vec2 velocity = {20.f, 0.f}) {
    DrivingBot::Look look;
    look.onGround = false;
    look.framesOnGround = -10;
    look.rotation = rotation;
    look.rotationRate = rate;
    look.velocity = velocity;
    look.mph = 40.f;
    return look;
}

// The wheels turn at exactly the car's speed, so wheel slip plays no part unless a case changes
// rimSpeed. The road angle and what lies ahead keep Look's defaults, and cases that depend on them
// set them themselves.
DrivingBot::Look onGround(int frames, float rotation, float rate, bool nitroLeft) {
    DrivingBot::Look look;
    look.onGround = true;
    look.framesOnGround = frames;
    look.rotation = rotation;
    look.rotationRate = rate;
    look.nitroLeft = nitroLeft;
    look.velocity = {15.f, 0.f};
    look.rimSpeed = 15.f;  // the wheels roll with the road
    look.mph = 30.f;
    return look;
}

class DrivingBotRun : public RunFixture {
protected:
    // The bot waits for a first real screen; a menu stands in for the start-up.
    void startBehindMenu(DrivingBot* bot) {
        mScene->addTopmostVexaScreen(new MainMenu(), true);
        bot->start();
    }
};

}  // namespace

TEST(DrivingBotDecision, HoldsGasLevelsTheCarInTheAirAndSpendsNitroOnStraights) {
    struct Case {
        const char* what;
        DrivingBot::Look look;
        Pedal pedal;
        bool nitro;
    };
    // Many rows differ from a neighbour in one input and so bracket a limit: at the same angle,
    // nitro is used at 30 mph but not at 45. In the air the pedals turn the car: gas brings the
    // nose up and brake brings it down. Rotation is not wrapped, so 360 is a full flip and has to
    // count as level.
    const Case cases[] = {
        {"just landed", onGround(2, 0.f, 0.f, true), Pedal::Gas, false},
        {"running straight", onGround(40, 5.f, 0.1f, true), Pedal::Gas, true},
        {"straight without fuel", onGround(40, 5.f, 0.1f, false), Pedal::Gas, false},
        {"straight and fast already",
         [] {
             DrivingBot::Look l = onGround(40, 5.f, 0.1f, true);
             l.mph = 45.f;
             return l;
         }(),
         Pedal::Gas, false},
        {"rocking over a bump", onGround(40, 5.f, 2.f, true), Pedal::Gas, false},
        {"on a steep climb", onGround(40, -35.f, 0.f, true), Pedal::Gas, false},
        {"steady down a slope", onGround(40, 15.f, 0.1f, true), Pedal::Gas, true},
        {"tipping over its nose", onGround(40, 15.f, 0.5f, true), Pedal::None, false},
        {"rearing over its tail", onGround(40, -55.f, -1.f, true), Pedal::None, false},
        {"a wheelie on flat road",
         [] {
             DrivingBot::Look l = onGround(40, -40.f, 0.f, true);
             l.roadAngle = 0.f;
             return l;
         }(),
         Pedal::None, false},
        {"as far nose up, but on a climb that steep",
         [] {
             // Same pitch as the row before, but the road climbs 30 degrees, so the car is only 10
             // degrees steeper than the road instead of 40, and the gas stays on.
             DrivingBot::Look l = onGround(40, -40.f, 0.f, true);
             l.roadAngle = 30.f;
             return l;
         }(),
         Pedal::Gas, false},
        {"landed with the wheels turning backwards",
         [] {
             // The rims turn at -8 while the car moves at 15, a difference of 23. In the next row
             // 12 against 15 leaves only 3, and gas is allowed again.
             DrivingBot::Look l = onGround(2, 0.f, 0.f, false);
             l.rimSpeed = -8.f;
             return l;
         }(),
         Pedal::None, false},
        {"wheels nearly caught up with the road",
         [] {
             DrivingBot::Look l = onGround(5, 0.f, 0.f, false);
             l.rimSpeed = 12.f;
             return l;
         }(),
         Pedal::Gas, false},
        {"rolling back down a climb",
         [] {
             DrivingBot::Look l = onGround(40, -20.f, 0.f, false);
             l.velocity = {-3.f, -1.f};
             // The wheels turn backwards here too, but at the car's own -3, so they do not slip
             // and gas is right.
             l.rimSpeed = -3.f;
             return l;
         }(),
         Pedal::Gas, false},
        {"a short hop",
         [] {
             DrivingBot::Look l = inAir(30.f, 0.f);
             l.framesOnGround = -1;
             return l;
         }(),
         Pedal::Gas, false},
        {"nose down in the air", inAir(30.f, 0.f), Pedal::Gas, false},
        {"nose down and falling steeply: a down-slope is coming", inAir(10.f, 0.f, {20.f, -20.f}), Pedal::None, false},
        {"a little nose up in the air", inAir(-20.f, 0.f), Pedal::None, false},
        {"nose up and still climbing", inAir(-40.f, -0.5f), Pedal::Brake, false},
        {"level and still in the air", inAir(0.f, 0.f), Pedal::None, false},
        {"nose up but dropping too fast", inAir(-30.f, 3.f), Pedal::Gas, false},
        {"nose far down: back the short way", inAir(150.f, 0.f), Pedal::Gas, false},
        {"nose far up: back the short way", inAir(-150.f, -0.5f), Pedal::Brake, false},
        {"a full flip on and level", inAir(360.f, 0.f), Pedal::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DrivingBot::Move move = DrivingBot::decide(c.look);
        EXPECT_EQ(move.pedal, c.pedal);
        EXPECT_EQ(move.nitro, c.nitro);
    }
}

TEST(DrivingBotDecision, OnTheGroundItHoldsThePaceTheRoadAheadAsksFor) {
    struct Case {
        const char* what;
        float mph;
        float rotation;
        // Changes the look after the common values are set. It is a plain function pointer, so the
        // lambdas in the table cannot capture anything.
        void (*ahead)(DrivingBot::Look&);
        Pedal pedal;
    };
    const auto open = [](DrivingBot::Look&) {};
    // The first four rows step through the pace on an open road: gas at 40, coasting at 50,
    // braking at 56, but coasting at 56 when the car is pitched by 12 degrees. Later rows put
    // something ahead and show how that lowers or raises the wanted pace.
    const Case cases[] = {
        {"open road, below cruising pace", 40.f, 0.f, open, Pedal::Gas},
        {"open road, above cruising pace: coast", 50.f, 0.f, open, Pedal::None},
        {"far too fast and level: brake", 56.f, 0.f, open, Pedal::Brake},
        {"far too fast but pitching: never brake on the nose", 56.f, 12.f, open, Pedal::None},
        {"a gap in view: ease off for the jump", 46.f, 0.f, [](DrivingBot::Look& l) { l.gapAhead = 10.f; },
         Pedal::None},
        {"a gap in view at jumping pace", 40.f, 0.f, [](DrivingBot::Look& l) { l.gapAhead = 10.f; }, Pedal::Gas},
        {"a wreck close ahead", 40.f, 0.f, [](DrivingBot::Look& l) { l.obstacleAhead = 8.f; }, Pedal::None},
        {"a wreck still far off", 40.f, 0.f, [](DrivingBot::Look& l) { l.obstacleAhead = 20.f; }, Pedal::Gas},
        {"a sharp crest", 34.f, 0.f, [](DrivingBot::Look& l) { l.crestMph = 20.f; }, Pedal::None},
        {"fire behind the kicker: fast enough to fly over it", 43.f, 0.f,
         [](DrivingBot::Look& l) {
             // The crest alone would slow the car to 30 mph, and a wreck at 8 alone makes it coast
             // at 40. Fire overrides both: the wanted pace is then at least 44, so at 43 the gas
             // stays down.
             l.crestMph = 20.f;
             l.obstacleAhead = 8.f;
             l.fireAhead = 9.f;
         },
         Pedal::Gas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The car has long settled on its wheels and has no nitro, which leaves the pace to decide
        // the pedal.
        DrivingBot::Look look = onGround(40, c.rotation, 0.f, false);
        look.mph = c.mph;
        c.ahead(look);
        EXPECT_EQ(DrivingBot::decide(look).pedal, c.pedal);
    }
    // The pace itself: never below what flies over fire, and crests slow it no further than 30 mph.
    DrivingBot::Look crest = onGround(40, 0.f, 0.f, false);
    crest.crestMph = 10.f;
    EXPECT_FLOAT_EQ(DrivingBot::wantedMph(crest), 30.f);
    crest.fireAhead = 5.f;
    EXPECT_GE(DrivingBot::wantedMph(crest), 44.f);
}

TEST(DrivingBotReport, TheResultLineNamesTheEndingAsTheEnumeratorDoes) {
    // The names are indexed by the enum value, so they must stay in the enum's order. A new ending
    // before FINISHED needs its name at the same place here.
    const char* names[] = {"TIRES_OUT",      "TIRES_OUT_UNUSED", "CAR_OUT", "FELL_TO_CLIFF",
                           "STUCK_ON_TRACK", "OUT_OF_TIME",      "FINISHED"};
    for (int how = TIRES_OUT; how <= FINISHED; ++how) EXPECT_STREQ(DrivingBot::howPlayerDiedName(how), names[how]);
    EXPECT_STREQ(DrivingBot::howPlayerDiedName(42), "UNKNOWN");

    SingleRunStats stats;
    stats.setHowPlayerDied(FINISHED);
    // 42.5 must print as 42.50, and collected coins come before possible ones. The autoplay test
    // parses this line with a strict pattern, so a change of format has to be made there as well.
    stats.setRunningTime(42.5f);
    stats.setPossibleCollectableCoins(31);
    stats.modifyCoinsCollected(17);
    EXPECT_EQ(DrivingBot::resultLine(3, stats), "result: level=3 reason=FINISHED time=42.50 coins=17/31");
}

TEST_F(DrivingBotRun, UpgradesAreSetToTheStartOrTheTopForTheSelectedCar) {
    PlayerData* pd = PlayerData::getInstance();
    // A level that is neither the start nor the top shows that Stored leaves the player's upgrades
    // as they are.
    pd->setShopProperty(CHARGER2, SUSPENSION, 4, true);
    DrivingBot::applyUpgrades(DrivingBot::Upgrades::Stored);
    EXPECT_EQ(pd->getShopProperty(CHARGER2, SUSPENSION), 4);

    DrivingBot::applyUpgrades(DrivingBot::Upgrades::Max);
    struct Top {
        ShopItem item;
        int level;
    };
    for (const Top& t : {Top{ENGINE, 3}, Top{EXHAUST, 3}, Top{SUSPENSION, 10}, Top{TIRES, 10}, Top{STRENGTH, 10},
                         Top{NITRO, 10}, Top{FLIPS, 10}, Top{NITRO_SYSTEM, 1}})
        EXPECT_EQ(pd->getShopProperty(CHARGER2, t.item), t.level) << t.item;

    // Start comes after Max on purpose: the levels are at the top now, so it has to lower them,
    // not just leave untouched ones at 1.
    DrivingBot::applyUpgrades(DrivingBot::Upgrades::Start);
    for (ShopItem item : {ENGINE, EXHAUST, SUSPENSION, TIRES, STRENGTH, NITRO, FLIPS, NITRO_SYSTEM})
        EXPECT_EQ(pd->getShopProperty(CHARGER2, item), 1) << item;
    EXPECT_EQ(pd->getShopProperty(CHARGER2, BIG_TRUCK), 1);  // not an upgrade: left alone
}

TEST_F(DrivingBotRun, ItOpensTheLevelAndDrivesItThroughTheHudsTouches) {
    // Declared before the bot, so it outlives the callback that holds a reference to it.
    std::vector<std::string> results;
    engine::RefPtr<DrivingBot> bot(
        DrivingBot::create(1, DrivingBot::Upgrades::Max, [&](const std::string& line) { results.push_back(line); }));
    // The stored level differs from the one the bot is asked for, so finding level 1 below proves
    // that the bot chose it.
    PlayerData::getInstance()->setCurrentLevel(ARIZONA, 5, true);
    startBehindMenu(bot.get());
    frames(1);
    GameUI* ui = GameUI::getInstance();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(mScene->getTopmostVexaScreen(), ui);
    EXPECT_EQ(PlayerData::getInstance()->getCurrentLevel(), 1);
    EXPECT_EQ(PlayerData::getInstance()->getShopProperty(CHARGER2, ENGINE), 3);
    EXPECT_EQ(ui->getWorld()->getLoader()->getFileName(), "Rallox2_arizona_level_01.plhs");

    const float startX = ui->getWorld()->getCar()->getPositionX();
    frames(240);
    GameWorld* world = ui->getWorld();
    EXPECT_TRUE(world->isRunStarted());  // only a gas touch starts a run
    EXPECT_FALSE(world->isIntroPlaying());
    EXPECT_GT(world->getCar()->getPositionX(), startX + 500.f);
    EXPECT_TRUE(results.empty());

    // Stopping must also lift the bot's own finger; otherwise the gas would stay pressed with
    // nobody left to release it.
    bot->stop();
    EXPECT_EQ(engine::Director::getInstance().activeTouchCount(), 0u);
    EXPECT_FALSE(world->isGasPressed());
}

// What the screen shows ahead of the car, read from a real level: level 4's first jump ends its
// ramp in a gap, and level 1's start straight is open road.
TEST_F(DrivingBotRun, ItSeesTheGapOfAJumpAheadAndOpenRoadOnAStraight) {
    struct Case {
        int level;
        float carAtMetres;  // where the car is put, on the road
        bool gap;
    };
    for (const Case c : {Case{4, 56.f, true}, Case{1, 8.f, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameUI* ui = openRun(c.level);
        GameWorld* world = ui->getWorld();
        ASSERT_NE(world, nullptr);
        // A touch ends the intro, so the camera follows the car.
        const engine::Vec2 brake = windowPoint({100.f, 360.f});
        touchDown(1, brake.x, brake.y);
        touchUp(1, brake.x, brake.y);
        // The whole car moves along: everything that moves near the start is a part of it.
        const b2Vec2 shift(c.carAtMetres - world->getCar()->getBody()->GetPosition().x, c.gap ? 3.f : 0.f);
        for (b2Body* b = world->getWorld()->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody && b->GetPosition().x < 15.f)
                b->SetTransform(b->GetPosition() + shift, b->GetAngle());
        // The camera needs some frames to follow the moved car before the view ahead is read.
        frames(3);
        DrivingBot::Look look;
        DrivingBot::lookAhead(world, look);
        if (c.gap) {
            EXPECT_GT(look.gapAhead, 0.f);
            EXPECT_LT(look.gapAhead, 16.f);
        } else {
            // A negative distance means that no gap is in view.
            EXPECT_LT(look.gapAhead, 0.f);
        }
    }
}

TEST_F(DrivingBotRun, InAttractModeAPlayersTouchHandsTheGameBack) {
    // Level 0 asks for attract mode, where the bot picks the level itself; the check below expects
    // it to begin with level 1.
    engine::RefPtr<DrivingBot> bot(DrivingBot::create(0, DrivingBot::Upgrades::Stored, nullptr));
    startBehindMenu(bot.get());
    frames(120);
    GameUI* ui = GameUI::getInstance();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(bot->getLevel(), 1);
    ASSERT_FALSE(bot->isStopped());

    // The finger stays down, so after the bot has let go the world must show this brake and no gas
    // left over from the bot.
    touchDown(1, 200.f, 300.f);  // the player brakes
    frames(1);
    EXPECT_TRUE(bot->isStopped());
    EXPECT_TRUE(ui->getWorld()->isBrakePressed());
    EXPECT_FALSE(ui->getWorld()->isGasPressed());
    frames(60);
    EXPECT_EQ(GameUI::getInstance(), ui);  // the player's run stays
}

TEST_F(DrivingBotRun, ARunThatGetsNowhereIsGivenUpAsOutOfTime) {
    std::vector<std::string> results;
    engine::RefPtr<DrivingBot> bot(
        DrivingBot::create(1, DrivingBot::Upgrades::Stored, [&](const std::string& line) { results.push_back(line); }));
    startBehindMenu(bot.get());
    frames(60);  // on its wheels and driving
    GameUI* ui = GameUI::getInstance();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->getWorld()->isRunStarted());
    // The bot goes on counting frames while the world is paused, which makes a car without
    // progress easy to stage.
    ui->getWorld()->setPaused(true);  // the car stands still from here on, gas or not
    // The check ten frames before the limit and the one ten frames after it pin the moment of
    // giving up to a window of 20 frames.
    frames(DrivingBot::GIVE_UP_FRAMES - 10);
    EXPECT_FALSE(ui->getWorld()->isGameOver());
    frames(20);
    ASSERT_TRUE(ui->getWorld()->isGameOver());
    EXPECT_EQ(ui->getWorld()->getSingleRunStats()->getHowPlayerDied(), OUT_OF_TIME);
    ui->getWorld()->setPaused(false);  // let the world count down to its game-over screen
    frames(120);
    ASSERT_EQ(results.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the line and leaves the time and coins open.
    EXPECT_EQ(results[0].rfind("result: level=1 reason=OUT_OF_TIME time=", 0), 0u) << results[0];
    EXPECT_TRUE(bot->isStopped());
    EXPECT_TRUE(engine::Director::getInstance().isEnding());  // one level, then the game ends
}
