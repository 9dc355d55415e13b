// The controller module without a Java side: what it reports, and how forwarded events are
// shared out between the records of the devices.
#include "ControllerTestSupport.h"

using namespace controllertest;

namespace {
constexpr int kDown = ControllerState::KEY_DOWN;
constexpr int kUp = ControllerState::KEY_UP;

class ControllerModuleTest : public CaptureFixture {};
}  // namespace

// Constructing TestMoga already tries one load, which is why a report is there before any call on
// it. staticPause then finds nothing to let go of and logs the failure, and staticResume tries the
// load again, which makes the second report.
TEST_F(ControllerModuleTest, WithoutAJavaSideTheControllerObjectIsReportedMissingAtEachLoad) {
    // Stops the test at once if an earlier one left its VM in the bridge, since every expectation
    // below needs there to be none.
    ASSERT_EQ(JniHelper::getJavaVM(), nullptr);
    TestMoga moga;
    EXPECT_EQ(reports, std::vector<std::string>{"No jniEnv in loadControllerClass."});
    EXPECT_TRUE(logged("Gamecontroller loadclass"));
    EXPECT_FALSE(logged("VexaMoga::loadJNIMethods"));  // the class could not be bound
    EXPECT_FALSE(moga.isRealMogaEnabledInAndroid());
    EXPECT_FALSE(moga.isMogaEnabled());
    EXPECT_EQ(moga.getState(1, -1), 0);
    EXPECT_EQ(moga.getAxisX(), 0.f);
    EXPECT_EQ(moga.getKeyCode(ControllerState::KEY_A, false, -1), kUp);

    VexaMoga::staticPause();
    EXPECT_TRUE(logged("VexaMoga::unloadJNIMethods, mController failed to reset!"));
    VexaMoga::staticResume();
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports.back(), "No jniEnv in loadControllerClass.");

    // The forwarded events carry on regardless.
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_START, 2);
    // The single key event from device 2 is enough to count as connected, although getState gave 0
    // above.
    EXPECT_TRUE(moga.isConnected());
    EXPECT_TRUE(moga.buttonStart(true, -1));
}

TEST_F(ControllerModuleTest, GetInstanceMakesTheSingletonOnceWithItsKeysUp) {
    ASSERT_FALSE(VexaMoga::hasInstance());
    VexaMoga* moga = VexaMoga::getInstance();
    ASSERT_NE(moga, nullptr);
    EXPECT_EQ(VexaMoga::getInstance(), moga);
    EXPECT_EQ(reports.size(), 1u);  // one construction, one load
    // The static setter is given no instance, so reading the key back through getInstance shows
    // that it reached the singleton.
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_Y, 0);
    EXPECT_EQ(VexaMoga::getInstance()->getKeyCode(ControllerState::KEY_Y, false, -1), kDown);
    // Deleting the object is what clears the singleton; one left alive here would still be there
    // for the next test.
    delete moga;
    EXPECT_FALSE(VexaMoga::hasInstance());
}

TEST_F(ControllerModuleTest, TheAnalyticsLabelSaysWhetherAControllerIsConnected) {
    EXPECT_EQ(VexaMoga::getMogaConnectedStringForAnalytics(), "MOGA_N_");
    TestMoga moga;
    EXPECT_EQ(VexaMoga::getMogaConnectedStringForAnalytics(), "MOGA_N_");
    // A centred stick still counts as a sign of life: the values are 0 and 0, yet the label turns
    // from N to Y.
    VexaMoga::setJoystickValueAndroidStatic(0.f, 0.f, 1);
    EXPECT_EQ(VexaMoga::getMogaConnectedStringForAnalytics(), "MOGA_Y_");
}

TEST_F(ControllerModuleTest, KeysGoToTheSendersRecordOrToTheSharedOne) {
    TestMoga moga;
    moga.enableMultiDevice(7);
    struct Step {
        bool down;
        int device;
        // What each query must give after the step: the key in the record read as -1, the key in
        // device 7's record, and the id of the last device to press, which any release in the
        // table sets back to -1.
        int expectedShared, expectedOwn, expectedLastDevice;
    };
    // Device 7 has a record of its own, device 8 has not.
    const Step steps[] = {
        {true, 8, kDown, kUp, 8},    // into the shared record
        {true, 7, kDown, kDown, 7},  // into its own
        {false, 7, kDown, kUp, -1},  // 7 letting go leaves 8's press alone
        {true, 7, kDown, kDown, 7},  // pressed again
        {false, 8, kUp, kDown, -1},  // and the other way round
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        if (s.down)
            VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_A, s.device);
        else
            VexaMoga::setKeyUpFromAndroid(ControllerState::KEY_A, s.device);
        // The false leaves the press in place. With true the query would use it up, and the second
        // row could no longer find the press device 8 made in the first.
        EXPECT_EQ(moga.getKeyCode(ControllerState::KEY_A, false, -1), s.expectedShared);
        EXPECT_EQ(moga.getKeyCode(ControllerState::KEY_A, false, 7), s.expectedOwn);
        // In the third row this is -1 although device 8 still holds its key: a release forgets the
        // last device and does not fall back to an earlier one.
        EXPECT_EQ(moga.getLastKeyDeviceId(false), s.expectedLastDevice);
    }
}

TEST_F(ControllerModuleTest, EnablingADeviceAgainKeepsItsRecordAndMinusOneNeverGetsOne) {
    TestMoga moga;
    ControllerState* shared = moga.getControllerOrNull(-1);
    moga.enableMultiDevice(5);
    ControllerState* own = moga.getControllerOrNull(5);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->getDeviceId(), 5);
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_X, 5);
    // Must not replace the record: the pointer fetched before stays the current one, and the X
    // pressed before is still down.
    moga.enableMultiDevice(5);
    EXPECT_EQ(moga.getControllerOrNull(5), own);
    EXPECT_EQ(moga.getKeyCode(ControllerState::KEY_X, false, 5), kDown);

    // -1 is the id under which the shared record is read, so enabling it must leave that same
    // record in place, with its id still -1.
    moga.enableMultiDevice(-1);
    EXPECT_EQ(moga.getControllerOrNull(-1), shared);
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_B, -1);
    EXPECT_EQ(moga.getKeyCode(ControllerState::KEY_B, false, -1), kDown);
    EXPECT_EQ(shared->getDeviceId(), -1);
}

TEST_F(ControllerModuleTest, ARecordOfItsOwnHasNoAxesButItsStickAndState) {
    TestMoga moga;
    moga.enableMultiDevice(3);
    ControllerState* own = moga.getControllerOrNull(3);
    ASSERT_NE(own, nullptr);
    // The y value changes sign on its way to the direction, so 0.1 in gives -0.1 out, while x
    // stays -0.8.
    VexaMoga::setJoystickValueAndroidStatic(-0.8f, 0.1f, 3);
    EXPECT_EQ(own->getAxisX(), 0.f);
    EXPECT_EQ(own->getAxisRZ(), 0.f);
    // The state turns 1 because device 3 has sent something; the axes above stay 0 although its
    // stick is at -0.8.
    EXPECT_EQ(own->getState(), 1);
    EXPECT_EQ(own->getCurrentJoystickDirection(), engine::Vec2(-0.8f, -0.1f));
    // Without the controller object the sticks past 0.5 never win over the forwarded one.
    EXPECT_EQ(moga.getControllerOrNull(-1)->getCurrentJoystickDirection(), engine::Vec2(-0.8f, -0.1f));
}
