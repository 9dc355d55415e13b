// Start-up, the loading screen, background and foreground, and the scene's per-frame services.
#include "GameAdsListener.h"
#include "Files.h"
#include "GameApplication.h"
#include "Platform.h"
#include "PlayerData.h"
#include "GoogleAnalyticsInterface.h"
#include "HTMLHelper.h"
#include "MainMenu.h"
#include "ScreenTestSupport.h"
#include "ads/AdInterface.h"
#include "audio/Audio.h"
#include "tasks/TaskManager.h"
#include "tools/FacebookInterface.h"
#include "tools/GooglePlayServiceAndroid.h"
#include "tools/SavedGames.h"
#include "localization/Localization.h"
#include "ui/LoadingScreen.h"
#include "vexaadsorig/VexaAds.h"
#include "vexaadsorig/VexaAds2Interface.h"

using namespace uitest;

namespace {

// Each service writes "name:pause" / "name:resume" into the journal, noting when the audio
// module was already in the background state.
template <class Service>
class Recording : public Service {
public:
    // The recorder only borrows the journal, so the journal has to outlive it. Constructing one is
    // enough for the scene's calls to reach it; the tests register nothing by hand.
    Recording(std::string name, Journal* journal) : name(std::move(name)), journal(journal) {}
    // The suffix is worked out at the moment of the call, so one string holds both the order of
    // the calls and the audio state: "ad:pause (audio paused)" means the audio had stopped before
    // the ad service was told.
    void pause() override { journal->push_back(name + ":pause" + (Audio::isPaused() ? " (audio paused)" : "")); }
    void resume() override { journal->push_back(name + ":resume" + (Audio::isPaused() ? " (audio paused)" : "")); }

private:
    std::string name;
    Journal* journal;
};

// Keeps the time step of each updateTasks call as well, so a test can check how often the scene
// stepped the tasks and with what value.
class RecordingTasks : public Recording<TaskManager> {
public:
    using Recording::Recording;
    void updateTasks(float dt) override { updates.push_back(dt); }
    std::vector<float> updates;
};

// A screen that notes whether the audio module was paused when it heard the event.
class AudioAwareScreen : public JournalScreen {
public:
    using JournalScreen::JournalScreen;
    void enterBackground() override { note(std::string("background") + (Audio::isPaused() ? " (audio paused)" : "")); }
    void enterForeground() override { note(std::string("foreground") + (Audio::isPaused() ? " (audio paused)" : "")); }
};

class LifecycleTest : public ScreenFixture {
protected:
    // Creates the audio module and puts it in the foreground, so that Audio::isPaused() starts out
    // false. A pause left over from another test would add the "(audio paused)" suffix to entries
    // that must not have it.
    void SetUp() override {
        ScreenFixture::SetUp();
        Audio::getAudio();
        Audio::enterForeground();
    }

    // Puts the log lines that frame the service calls into the journal too.
    void journalLogLines() {
        // Every line still goes to logLines, which the tests count. Only lines that contain "JNI"
        // or start with "GameApplication::" (rfind with position 0 is a prefix test) are copied to
        // the journal, where "starting JNI pause" becomes "log:starting JNI pause" between the
        // screen and service entries.
        engine::setLogSink([this](engine::LogPriority, const std::string& line) {
            logLines.push_back(line);
            if (line.find("JNI") != std::string::npos || line.rfind("GameApplication::", 0) == 0)
                journal.push_back("log:" + line);
        });
    }

    // The loading screen's frames: the scene has no other screen yet.
    void startAppScene() {
        // The reset destroys the fixture's scene, so the pointer is cleared right after it. Tests
        // that call this have to fetch the new scene through VexaScene::getInstance() once the
        // application has launched.
        engine::Director::getInstance().reset();  // the application builds its own scene
        scene = nullptr;
    }
};

// One recorder for each service, all writing to the same journal, so their relative order can be
// compared. Declare it before the GameApplication: locals are destroyed in reverse order, so the
// recorders then outlive the application.
struct Services {
    explicit Services(Journal* j)
        : ad("ad", j),
          analytics("analytics", j),
          facebook("facebook", j),
          play("play", j),
          ads2("ads2", j),
          tasks("tasks", j),
          moga("moga", j),
          saved("saved", j),
          html("html", j) {}
    Recording<AdInterface> ad;
    Recording<GoogleAnalyticsInterface> analytics;
    Recording<FacebookInterface> facebook;
    Recording<GooglePlayServiceAndroid> play;
    Recording<VexaAds2Interface> ads2;
    RecordingTasks tasks;
    Recording<TestMoga> moga;
    Recording<SavedGames> saved;
    Recording<HTMLHelper> html;
};

// Builds the expected entries in the fixed service order, which is the same for pausing and
// resuming. serviceCalls("pause", true) starts with "ad:pause (audio paused)" and ends with
// "html:pause (audio paused)". A change in the order of the service calls has to be repeated in
// this list.
Journal serviceCalls(const std::string& what, bool audioPaused) {
    Journal j;
    for (const char* s : {"ad", "analytics", "facebook", "play", "ads2", "tasks", "moga", "saved", "html"})
        j.push_back(std::string(s) + ":" + what + (audioPaused ? " (audio paused)" : ""));
    return j;
}

// Joins the parts in the order given, so log lines and screen events can be written out around a
// serviceCalls() block and compared with the whole journal at once.
Journal concat(std::initializer_list<Journal> parts) {
    Journal out;
    for (const Journal& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
}  // namespace

TEST_F(LifecycleTest, StartUpShowsTheLoadingScreenAndReplacesItOnTheSecondFrame) {
    startAppScene();
    // A later launch: the very first one goes straight into a run instead of the menu.
    PlayerData::getInstance()->setProperty(PD::LAUNCH_COUNT, 1, true);
    // The menu is built from the generated assets and the English texts.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // The asset root belongs to a shared object, so the old value is kept and put back at the end
    // of the test.
    const std::string oldRoot = files.getAssetRoot();
    files.setAssetRoot(RALLOX2_RESOURCES_DIR);
    engine::Platform::setDeviceLanguage("en");
    Localization::destroyInstanceHAX();
    Audio::destroyAudio_FOR_TESTS();  // the start-up preloads the effects into a fresh module
    GameApplication app;
    engine::Director& d = engine::Director::getInstance();
    // These three settings are deliberately the opposite of what the launch should leave behind.
    // The checks below therefore prove that the launch changed them, for example the interval from
    // 1.0 to 1/60.
    d.setDisplayStats(true);
    d.setDepthTest(true);
    d.setAnimationInterval(1.0);

    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_FALSE(app.isInBackground());
    EXPECT_EQ(d.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(d.isDisplayStats());
    EXPECT_FALSE(d.isDepthTest());
    ASSERT_TRUE(VexaScene::isInitialized());
    VexaScene* appScene = VexaScene::getInstance();
    EXPECT_EQ(d.getRunningScene(), appScene);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(appScene->getTopmostVexaScreen()), nullptr);

    // Counts whole log lines equal to this text, which shows how many times the menu was built and
    // everything loaded.
    auto loaded = [&] {
        return std::count(logLines.begin(), logLines.end(), "MainMenu::createMainMenuAndLoadEverything");
    };
    // The first frame must leave the loading screen in place with nothing loaded. The loading
    // happens within the second frame.
    frames(1);
    EXPECT_EQ(loaded(), 0);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(appScene->getTopmostVexaScreen()), nullptr);
    frames(1);
    EXPECT_EQ(loaded(), 1);
    EXPECT_NE(dynamic_cast<MainMenu*>(appScene->getTopmostVexaScreen()), nullptr);
    // The loading screen is gone at once; the menu and the ad listener are left.
    EXPECT_EQ(appScene->getChildrenCount(), 2u);
    EXPECT_TRUE(GameAdsListener::hasInstance());
    // Further frames must not start the loading again.
    frames(3);
    EXPECT_EQ(loaded(), 1);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
    // What the start-up made lives on in a real run; here it goes with the test.
    GameAdsListener::destroyInstance_FOR_TESTS();
    VexaAds::destroyInstance_FOR_TESTS();
    AdInterface::destroyInstance_FOR_TESTS();
    Localization::destroyInstanceHAX();
    engine::Platform::setDeviceLanguage("");
    files.setAssetRoot(oldRoot);
}

TEST_F(LifecycleTest, TheLoadingCallbackRunsOnceOnTheSecondFrame) {
    int calls = 0;
    JournalScreen* next = makeScreen("next");
    // The callback returns the screen that takes the loading screen's place. It captures locals by
    // reference, so it may only run while this test is still on the stack.
    auto* loading = new LoadingScreen([&]() -> VexaScreenBase* {
        ++calls;
        return next;
    });
    scene->addTopmostVexaScreen(loading, true);
    frames(1);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getTopmostVexaScreen(), next);
    EXPECT_TRUE(contains(journal, "next:init"));
    // The callback has done its work, so the count has to stay at 1 in later frames.
    frames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(LifecycleTest, BackgroundAndForegroundEachActOnceInTheFixedOrder) {
    startAppScene();
    Services services(&journal);
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    VexaScene* appScene = VexaScene::getInstance();
    auto* menu = new AudioAwareScreen("menu", &journal);
    // Takes the loading screen out before any frame has run, so the real menu is not loaded and
    // the journal holds only the two screens made here.
    appScene->replaceTopmostVexaScreen(menu, true);
    menu->addChildScreen(new AudioAwareScreen("dialog", &journal));
    journal.clear();
    journalLogLines();

    // The second call must leave no trace. The whole journal is compared below, so even one
    // repeated log line would fail the test.
    app.applicationDidEnterBackground();
    app.applicationDidEnterBackground();
    EXPECT_TRUE(app.isInBackground());
    EXPECT_FALSE(engine::Director::getInstance().isAnimating());
    EXPECT_TRUE(Audio::isPaused());
    // Screens hear the event first, parent before child, while the audio still runs. The audio is
    // paused next, and the services follow between the two JNI log lines, which is why only their
    // entries carry the suffix.
    EXPECT_EQ(journal, concat({{"log:GameApplication::applicationDidEnterBackground", "menu:background",
                                "dialog:background", "log:starting JNI pause"},
                               serviceCalls("pause", true),
                               {"log:JNI pause finished"}}));

    // No frame runs while the loop is stopped.
    int updates = menu->updates;
    frames(2);
    EXPECT_EQ(menu->updates, updates);

    journal.clear();
    app.applicationWillEnterForeground();
    app.applicationWillEnterForeground();
    EXPECT_FALSE(app.isInBackground());
    EXPECT_TRUE(engine::Director::getInstance().isAnimating());
    EXPECT_FALSE(Audio::isPaused());
    // Here the audio is already running again when the screens are told, so no entry has the
    // suffix. The scene's own enterForeground, tested further down, tells the screens earlier.
    EXPECT_EQ(journal, concat({{"log:GameApplication::applicationWillEnterForeground", "menu:foreground",
                                "dialog:foreground", "log:starting JNI resume"},
                               serviceCalls("resume", false),
                               {"log:JNI resume finished"}}));
    // The loop runs again, and one frame gives exactly one update, with no catching up for the
    // time in the background.
    frames(1);
    EXPECT_EQ(menu->updates, updates + 1);
}

// The application was never in the background, so the call returns without telling screens or
// services and without writing its own log line.
TEST_F(LifecycleTest, ForegroundWithoutBackgroundDoesNothing) {
    startAppScene();
    Services services(&journal);
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    journal.clear();
    journalLogLines();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(app.isInBackground());
}

// Calls the scene directly, without a GameApplication around it. On the way back the order
// differs: the screens hear the event while the audio is still paused, and the audio resumes
// before the services do.
TEST_F(LifecycleTest, TheScenesOwnBackgroundTellsScreensBeforePausingTheAudio) {
    Services services(&journal);
    auto* menu = new AudioAwareScreen("menu", &journal);
    scene->addTopmostVexaScreen(menu, true);
    journal.clear();
    journalLogLines();

    VexaScene::enterBackground();
    EXPECT_EQ(journal, concat({{"menu:background", "log:starting JNI pause"},
                               serviceCalls("pause", true),
                               {"log:JNI pause finished"}}));
    journal.clear();
    VexaScene::enterForeground();
    EXPECT_EQ(journal, concat({{"menu:foreground (audio paused)", "log:starting JNI resume"},
                               serviceCalls("resume", false),
                               {"log:JNI resume finished"}}));
}

// These variants walk the screen chain from parent to child and stop there. The recorders exist
// and would write to the journal if they were called, so the exact comparison also proves their
// silence.
TEST_F(LifecycleTest, TheScreensOnlyVariantLeavesTheServicesAlone) {
    Services services(&journal);
    JournalScreen* menu = addTopmost("menu");
    openDialog(menu, "dialog");
    journal.clear();
    VexaScene::enterBackground_InGameOnlyHax();
    VexaScene::enterForeground_InGameOnlyHax();
    EXPECT_EQ(journal, (Journal{"menu:background", "dialog:background", "menu:foreground", "dialog:foreground"}));
    EXPECT_FALSE(Audio::isPaused());
}

TEST_F(LifecycleTest, ServicesThatDoNotExistAreSkipped) {
    EXPECT_FALSE(AdInterface::isInstanceCreated());
    EXPECT_FALSE(TaskManager::isTaskManagerInitialized());
    VexaScene::enterBackground();
    VexaScene::enterForeground();
    // Pausing and resuming must not create a service as a side effect of asking for it, so the
    // same questions are asked again afterwards.
    EXPECT_FALSE(AdInterface::isInstanceCreated());
    EXPECT_FALSE(VexaMoga::hasInstance());
    EXPECT_FALSE(TaskManager::isTaskManagerInitialized());
    // With no service present, the resume still runs through to its last log line.
    EXPECT_EQ(std::count(logLines.begin(), logLines.end(), "JNI resume finished"), 1);
}

TEST_F(LifecycleTest, TheSceneStepsTheTaskManagerOnlyWhenItExists) {
    frames(1);
    EXPECT_FALSE(TaskManager::isTaskManagerInitialized());
    // The frame before this line must not have created a task manager. From here on the scene
    // finds this one, and the two frames give two steps of 1/60 second each, passed on unchanged.
    RecordingTasks tasks("tasks", &journal);
    frames(2);
    EXPECT_EQ(tasks.updates, (std::vector<float>{1 / 60.f, 1 / 60.f}));
}

TEST_F(LifecycleTest, TheSceneIsASingletonUntilItIsDestroyed) {
    EXPECT_EQ(VexaScene::getInstance(), scene);
    // With a scene already there, this returns it and does not make a second one.
    EXPECT_EQ(VexaScene::getLastCreatedOrCreateNew(), scene);
    engine::Director::getInstance().reset();
    EXPECT_FALSE(VexaScene::isInitialized());
    // Has to work after the scene is already gone. The fixture's scene pointer is stale from the
    // reset on and must not be used here.
    VexaScene::applicationDestroyed();
    EXPECT_EQ(logLines.back(), "VexaScene::applicationDestroyed");
}
