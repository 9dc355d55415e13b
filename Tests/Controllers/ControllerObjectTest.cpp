// The dedicated controller object on a real VM: fetched through the common Java class, asked for
// its state, axes and keys, let go of in the background and fetched again in the foreground.
#include "BaseClassAndroid.h"
#include "ControllerTestSupport.h"

#ifdef RALLOX2_HAVE_JNI
using namespace controllertest;

namespace {
constexpr int kDown = ControllerState::KEY_DOWN;
constexpr int kUp = ControllerState::KEY_UP;

class ControllerObjectTest : public JavaFixture {};
}  // namespace

// The whole fetch happens inside makeMoga, so handOut has to come first. The log positions then
// prove the order: class bound, methods loaded, load begun, object received.
TEST_F(ControllerObjectTest, TheObjectIsFetchedThroughTheCommonClassWhenTheSingletonIsMade) {
    StandInController pad;
    handOut(&pad);
    TestMoga& moga = makeMoga();
    EXPECT_TRUE(reports.empty());
    const long bound = indexOfLog("BaseClassAndroid::initRopeClass INIT OK: com/bda/controller/Controller");
    const long methods = indexOfLog("VexaMoga::loadJNIMethods");
    const long load = indexOfLog("Gamecontroller loadclass");
    const long ok = indexOfLog("Gamecontroller got ok in getMogaControllerInstance");
    // indexOfLog gives -1 for a missing line, so this check anchors the chain: with bound at 0 or
    // more, each later position can only be greater if its line was really logged.
    EXPECT_GE(bound, 0);
    EXPECT_GT(methods, bound);
    EXPECT_GT(load, methods);
    EXPECT_GT(ok, load);
    EXPECT_EQ(handedOutCount(), 1);
    EXPECT_TRUE(moga.isRealMogaEnabledInAndroid());
    EXPECT_TRUE(moga.isMogaEnabled());
    // Holding the object is not the same as having heard from a device, so no id is known yet.
    EXPECT_FALSE(VexaMoga::hasDeviceID());  // no forwarded event yet
    moga.getState(1, -1);
    moga.getAxisX();
    EXPECT_EQ(pad.infoCalls(), 0);
}

TEST_F(ControllerObjectTest, ConnectionFollowsTheObjectsStateUntilADeviceSendsSomething) {
    struct Case {
        int state;
        bool connected;
        int connectedEnum;
    };
    // Only state 1 counts as connected. The enum passes 0, 1 and 2 through and turns other values,
    // here 3 and -1, into 0, so state 2 is not connected but still differs from 0 in the enum.
    const Case cases[] = {{0, false, 0}, {1, true, 1}, {2, false, 2}, {3, false, 0}, {-1, false, 0}};
    StandInController pad;
    handOut(&pad);
    TestMoga& moga = makeMoga();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        pad.setState(1, c.state);
        EXPECT_EQ(moga.getState(1, -1), c.state);
        EXPECT_EQ(moga.getState(1, 9), c.state);  // one state for every device
        EXPECT_EQ(moga.isConnected(), c.connected);
        EXPECT_EQ(VexaMoga::isMogaConnectedStatic(), c.connected);
        EXPECT_EQ(moga.isConnectedEnum(), c.connectedEnum);
        EXPECT_EQ(VexaMoga::getMogaConnectedStringForAnalytics(), c.connected ? "MOGA_Y_" : "MOGA_N_");
    }
    // With the object's state at 0, only the L1 press from device 4 can be what makes isConnected
    // true.
    pad.setState(1, 0);
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_L1, 4);
    EXPECT_TRUE(moga.isConnected());
    EXPECT_EQ(moga.isConnectedEnum(), 0);  // the enum is the object's alone
}

TEST_F(ControllerObjectTest, AxesComeFromTheObjectForDeviceMinusOneOnly) {
    StandInController pad;
    handOut(&pad);
    TestMoga& moga = makeMoga();
    moga.enableMultiDevice(3);
    // Four different values on the four axis numbers, so that two mixed-up axes would show.
    pad.setAxis(0, 0.1f);
    pad.setAxis(1, 0.2f);
    pad.setAxis(11, 0.3f);
    pad.setAxis(14, 0.4f);
    EXPECT_FLOAT_EQ(moga.getAxisX(), 0.1f);
    EXPECT_FLOAT_EQ(moga.getAxisY(), 0.2f);
    EXPECT_FLOAT_EQ(moga.getAxisZ(), 0.3f);
    EXPECT_FLOAT_EQ(moga.getAxisRZ(), 0.4f);
    // Device 3 has its own record, which does not see the 0.1 the object reports for the same
    // axis.
    EXPECT_EQ(moga.getAxisValue(0, 3), 0.f);
    EXPECT_FLOAT_EQ(moga.getControllerOrNull(-1)->getAxisZ(), 0.3f);
    EXPECT_EQ(moga.getControllerOrNull(3)->getAxisZ(), 0.f);
}

TEST_F(ControllerObjectTest, TheStickDirectionTakesTheFirstObjectStickPastHalfThenTheForwardedOne) {
    struct Case {
        const char* name;
        float x, y, z, rz;
        engine::Vec2 expected;
    };
    // One component past 0.5 is enough, and y changes sign. In the first row both sticks qualify,
    // 0.6 and 0.9, and the left wins; in the second y alone does, and -0.7 becomes 0.7. In the
    // last row exactly 0.5 is not past half, so the forwarded 0.25, 0.75 comes out as 0.25, -0.75.
    const Case cases[] = {
        {"left stick", 0.6f, 0.f, 0.9f, 0.f, {0.6f, -0.f}},
        {"left stick up", 0.1f, -0.7f, 0.9f, 0.f, {0.1f, 0.7f}},
        {"right stick", 0.2f, 0.2f, -0.9f, -0.1f, {-0.9f, 0.1f}},
        {"neither past half", 0.5f, 0.5f, 0.5f, -0.5f, {0.25f, -0.75f}},
    };
    StandInController pad;
    handOut(&pad);
    TestMoga& moga = makeMoga();
    // Device 2 has no record of its own, so this lands in the shared record, the one the loop
    // reads through -1.
    VexaMoga::setJoystickValueAndroidStatic(0.25f, 0.75f, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pad keeps its values from case to case, so all four axes are set each time.
        pad.setAxis(0, c.x);
        pad.setAxis(1, c.y);
        pad.setAxis(11, c.z);
        pad.setAxis(14, c.rz);
        engine::Vec2 d = moga.getControllerOrNull(-1)->getCurrentJoystickDirection();
        EXPECT_FLOAT_EQ(d.x, c.expected.x);
        EXPECT_FLOAT_EQ(d.y, c.expected.y);
    }
}

TEST_F(ControllerObjectTest, AKeyTheObjectHoldsReadsDownOnEveryQueryOfDeviceMinusOne) {
    StandInController pad;
    handOut(&pad);
    TestMoga& moga = makeMoga();
    moga.enableMultiDevice(4);
    pad.setKey(ControllerState::KEY_A, true);
    // The true argument would use up a forwarded press on the first round; a key held on the
    // object has to survive all three.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(moga.buttonA(true, -1)) << i;
    EXPECT_FALSE(moga.buttonA(true, 4));  // a device's own record does not ask the object
    EXPECT_FALSE(moga.buttonA(true, 6));  // nor does a device without one
    // A key code the pad was never told about reads as up.
    EXPECT_EQ(moga.getKeyCode(300, true, -1), kUp);

    // A forwarded press is consumed; the object's hold stays.
    pad.setKey(ControllerState::KEY_A, false);
    pad.setKey(ControllerState::KEY_B, true);
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_A, 2);
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_B, 2);
    EXPECT_TRUE(moga.buttonA(true, -1));
    EXPECT_FALSE(moga.buttonA(true, -1));
    EXPECT_TRUE(moga.buttonB(true, -1));
    EXPECT_TRUE(moga.buttonB(true, -1));
    // B now reads up, so the press forwarded for it was used up by the queries above, even though
    // the object was holding the key at the time.
    pad.setKey(ControllerState::KEY_B, false);
    EXPECT_EQ(moga.getKeyCode(ControllerState::KEY_B, true, -1), kUp);
    // Pressed afresh to show that a forwarded B still counts once the object has let go.
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_B, 2);
    EXPECT_EQ(moga.getKeyCode(ControllerState::KEY_B, false, -1), kDown);
}

TEST_F(ControllerObjectTest, TheBackgroundLetsGoOfTheObjectAndTheForegroundFetchesItAgain) {
    StandInController pad;
    handOut(&pad);
    TestMoga& moga = makeMoga();
    // Values that tell the phases apart: 0.5 has to read as 0 while the object is gone and as 0.5
    // again once the same pad is fetched anew.
    pad.setAxis(0, 0.5f);
    pad.setState(1, 1);

    VexaMoga::staticPause();
    EXPECT_TRUE(logged("VexaMoga::unloadJNIMethods, mController reseted!"));
    EXPECT_TRUE(moga.isPausedByStaticPause());
    EXPECT_FALSE(moga.isRealMogaEnabledInAndroid());
    EXPECT_FALSE(moga.isConnected());
    EXPECT_EQ(moga.getAxisX(), 0.f);
    // A second pause finds no object left to release, which is logged as a failure but does no
    // harm to the resume that follows.
    moga.pause();
    EXPECT_TRUE(logged("VexaMoga::unloadJNIMethods, mController failed to reset!"));

    VexaMoga::staticResume();
    EXPECT_FALSE(moga.isPausedByStaticPause());
    // One fetch when the singleton was made and one on resume.
    EXPECT_EQ(handedOutCount(), 2);
    EXPECT_TRUE(moga.isConnected());
    EXPECT_FLOAT_EQ(moga.getAxisX(), 0.5f);
    EXPECT_EQ(countLogged("Gamecontroller got ok in getMogaControllerInstance"), 2);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ControllerObjectTest, WithoutTheFetchMethodOnlyTheForwardedEventsCount) {
    // A class without the static method, and no class at all.
    for (const char* commonClass : {"com/bda/controller/Controller", "com/vexaworks/test/NoSuchCommon"}) {
        SCOPED_TRACE(commonClass);
        // The comparison below expects exactly one report, so the first round's must not be
        // carried into the second.
        reports.clear();
        // Has to come before makeMoga, because the singleton looks for the method while it is
        // being constructed. TearDown puts the usual path back.
        BaseClassAndroid::setCommonClassPath(commonClass);
        TestMoga& moga = makeMoga();
        EXPECT_EQ(reports, std::vector<std::string>{"Could not find method getMogaControllerInstance"});
        // A failed JNI lookup raises a Java exception, and most JNI calls are not allowed while
        // one is pending, so the module has to clear it.
        EXPECT_FALSE(exceptionPending());
        EXPECT_FALSE(moga.isRealMogaEnabledInAndroid());
        EXPECT_FALSE(moga.isConnected());
        VexaMoga::setJoystickValueAndroidStatic(0.f, 0.f, 1);
        EXPECT_TRUE(moga.isConnected());
        // The next round expects to start unconnected, so this singleton, which has heard from
        // device 1, must go first.
        destroyMoga();
    }
}

TEST_F(ControllerObjectTest, ANullAnswerIsNoControllerAndNotLoggedAsOne) {
    handOut(nullptr);
    TestMoga& moga = makeMoga();
    EXPECT_TRUE(reports.empty());
    // The method was found and called once; it is the answer that was null. This separates the
    // case from a missing method, which makes a report.
    EXPECT_EQ(handedOutCount(), 1);
    EXPECT_FALSE(moga.isRealMogaEnabledInAndroid());
    EXPECT_FALSE(logged("Gamecontroller got ok in getMogaControllerInstance"));
    EXPECT_TRUE(logged("Gamecontroller getMogaControllerInstance gave no controller"));
}
#endif
