// The headless host in-process, with a small application of its own: when script inputs arrive,
// where they land, and that a screenshot shows the scene the right way up.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Director.h"
#include "HeadlessHost.h"
#include "Image.h"
#include "Layer.h"

using namespace engine;

namespace {

// One row per touch in a callback. The frame count is taken when the input arrives, which is how a
// test can tell that it came before its own frame was drawn.
struct Seen {
    char phase;  // b, m, e
    int id;
    Vec2 at;  // scene points
    unsigned long long framesDrawnBefore;
};

struct RecordingLayer : Layer {
    std::vector<Seen> touches;
    int backs = 0;
    void record(char phase, const TouchSet& set) {
        for (Touch* t : set)
            touches.push_back({phase, t->getID(), t->getLocation(), Director::getInstance().getTotalFrames()});
    }
    void touchesBegan(const TouchSet& t, Event*) override { record('b', t); }
    void touchesMoved(const TouchSet& t, Event*) override { record('m', t); }
    void touchesEnded(const TouchSet& t, Event*) override { record('e', t); }
    void keyBackClicked() override { ++backs; }
};

// A red block in the bottom-left corner over black, and a layer that writes down its input.
struct TestApplication : Application {
    // Null until applicationDidFinishLaunching has run. The scene keeps the layer alive, so the
    // pointer may be used only until the director is reset in TearDown.
    RecordingLayer* layer = nullptr;
    int backgrounds = 0;
    int foregrounds = 0;
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        LayerColor* block = LayerColor::create(Color4B(255, 0, 0, 255), 200, 100);
        scene->addChild(block);
        layer = new RecordingLayer();
        layer->init();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        // Gives up the reference that came with new; the scene holds its own since addChild.
        layer->release();
        Director::getInstance().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        Director::getInstance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Director::getInstance().startAnimation();
    }
};

class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/rallox2-headless-XXXXXX";
        dir = mkdtemp(tmpl);
        // The expected positions rest on this size: a script x of 0.25 becomes 0.25 * 1280 = 320.
        Director::getInstance().setWinSize({1280, 720});
        options.headless = true;
    }
    void TearDown() override {
        // The scene is dropped first, while the host it ran on is still open.
        Director::getInstance().reset();
        host.close();
    }
    // Has to be called before run(), since the host is given the options when it opens.
    void script(const std::string& text) {
        options.scriptFile = dir + "/script.txt";
        std::ofstream(options.scriptFile) << text;
    }
    // Opens the host before the application builds its scene. A failure in either step returns -1,
    // so ASSERT_EQ(run(), 0) ends the test before the null layer pointer is used.
    int run() {
        std::vector<std::string> errors;
        if (!host.open(options, errors)) {
            ADD_FAILURE() << (errors.empty() ? "open failed" : errors[0]);
            return -1;
        }
        if (!app.applicationDidFinishLaunching()) return -1;
        return host.run(app);
    }
    std::string dir;
    HostOptions options;
    HeadlessHost host;
    TestApplication app;
};

TEST_F(HeadlessHostTest, ScriptInputsArriveBeforeTheirFrameIsDrawnWhereTheScriptSays) {
    options.noRender = true;
    options.frames = 4;
    script(
        "1 touch begin 3 0.25 0.5\n"
        "2 touch move 3 0.5 0.75\n"
        "2 key down right\n"
        "3 touch end 3 0.5 0.75\n"
        "4 key up right\n"
        "4 back\n");
    ASSERT_EQ(run(), 0);
    const std::vector<Seen>& seen = app.layer->touches;
    // Six script lines give five touches, because back arrives through keyBackClicked instead.
    // This has to be an ASSERT, as the loop below indexes all five rows.
    ASSERT_EQ(seen.size(), 5u);
    // The y values are flipped: 0.75 from the top becomes (1 - 0.75) * 720 = 180. The right key
    // arrives as a touch with the Gas id at (960, 360), and an input for frame 2 sees one frame
    // drawn before it.
    struct Expect {
        char phase;
        int id;
        float x, y;
        unsigned long long before;
    };
    // Script fractions are from the top-left; the scene's points are from the bottom-left.
    const Expect expected[] = {
        {'b', 3, 320, 360, 0},
        {'m', 3, 640, 180, 1},
        {'b', KeyTouchMapper::touchId(HeldTouch::Gas), 960, 360, 1},
        {'e', 3, 640, 180, 2},
        {'e', KeyTouchMapper::touchId(HeldTouch::Gas), 960, 360, 3},
    };
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].phase, expected[i].phase);
        EXPECT_EQ(seen[i].id, expected[i].id);
        EXPECT_FLOAT_EQ(seen[i].at.x, expected[i].x);
        EXPECT_FLOAT_EQ(seen[i].at.y, expected[i].y);
        EXPECT_EQ(seen[i].framesDrawnBefore, expected[i].before);
    }
    EXPECT_EQ(app.layer->backs, 1);
}

TEST_F(HeadlessHostTest, GoingToTheBackgroundLetsGoOfHeldTouchesAndIsNotRepeated) {
    options.noRender = true;
    options.frames = 6;
    script(
        "1 touch begin 5 0.9 0.9\n"
        "1 key down a\n"
        "2 background\n"
        "3 background\n"
        "4 foreground\n"
        "5 foreground\n");
    ASSERT_EQ(run(), 0);
    // The second background and the second foreground line must not reach the application.
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    int ends = 0;
    for (const Seen& s : app.layer->touches) ends += s.phase == 'e';
    // The script never lifts the finger or the key, so both ends come from going to the
    // background.
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(Director::getInstance().activeTouchCount(), 0u);
    // Frames 2 and 3 passed in the background.
    EXPECT_EQ(Director::getInstance().getTotalFrames(), 4u);
}

TEST_F(HeadlessHostTest, AScreenshotShowsTheSceneTheRightWayUp) {
    options.frames = 1;
    std::string shot = dir + "/frame1.png";
    options.screenshots.emplace_back(1, shot);
    std::vector<std::string> errors;
    // The steps of run() are spelled out here because the test has to ask isDrawing() between
    // opening the host and building the scene.
    ASSERT_TRUE(host.open(options, errors));
    if (!host.isDrawing()) GTEST_SKIP() << "EGL cannot start on this machine";
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_EQ(host.run(app), 0);
    Image picture;
    ASSERT_TRUE(loadPngFile(shot, picture));
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);
    auto pixel = [&](int x, int yFromTop) {
        // Rows are stored from the top with four bytes per pixel, so (10, 710) starts at byte (710
        // * 1280 + 10) * 4 = 3635240.
        const uint8_t* p = &picture.rgba[(static_cast<size_t>(yFromTop) * picture.width + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    // The block fills 200 x 100 points from the bottom-left corner.
    EXPECT_EQ(pixel(10, 710), Color4B(255, 0, 0, 255));
    // The block covers columns 0 to 199 and, counted from the top, rows 620 to 719. This point
    // lies just inside its top-right corner; the next two lie just past its right and top edges.
    EXPECT_EQ(pixel(190, 630), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(210, 710), Color4B(0, 0, 0, 255));
    EXPECT_EQ(pixel(10, 610), Color4B(0, 0, 0, 255));
    // This corner would be red if the picture were upside down.
    EXPECT_EQ(pixel(10, 10), Color4B(0, 0, 0, 255));
}

}  // namespace
