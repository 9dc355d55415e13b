// The controller module's key and stick state as navigation reads it.
#include <gtest/gtest.h>

#include "moga/VexaMoga.h"

namespace {
// A local object of this type is the singleton for its scope: getInstance() returns its address
// while it lives, and hasInstance() is false once it is gone. Each test therefore starts without
// keys or stick values from the one before.
class TestMoga : public VexaMoga {};

constexpr int kDown = ControllerState::KEY_DOWN;
constexpr int kUp = ControllerState::KEY_UP;
}  // namespace

TEST(VexaMogaTest, WithoutTheSingletonEventsAreDroppedAndPauseDoesNothing) {
    ASSERT_FALSE(VexaMoga::hasInstance());
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_A, 3);
    VexaMoga::setJoystickValueAndroidStatic(1.f, 1.f, 3);
    VexaMoga::staticPause();
    VexaMoga::staticResume();
    EXPECT_FALSE(VexaMoga::hasInstance());
    EXPECT_FALSE(VexaMoga::isMogaConnectedStatic());
    EXPECT_FALSE(VexaMoga::hasDeviceID());

    TestMoga moga;  // created afterwards, it has seen none of it
    EXPECT_FALSE(moga.buttonA(false, -1));
    EXPECT_EQ(moga.getAxisVEXAX(-1), 0.f);
}

TEST(VexaMogaTest, NotConnectedUntilADeviceSendsAKeyOrAStickValue) {
    struct Case {
        const char* name;
        void (*event)();
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case. The
    // stick case sends 0, 0 on purpose: the arrival of a value connects the device, not its size.
    const Case cases[] = {
        {"key down", [] { VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_B, 4); }},
        {"stick", [] { VexaMoga::setJoystickValueAndroidStatic(0.f, 0.f, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that every case gets an unconnected controller; the object
        // of the previous case is destroyed first.
        TestMoga moga;
        EXPECT_EQ(VexaMoga::getInstance(), &moga);
        EXPECT_FALSE(moga.isConnected());
        EXPECT_FALSE(VexaMoga::hasDeviceID());
        EXPECT_EQ(moga.isConnectedEnum(), 0);
        c.event();
        EXPECT_TRUE(moga.isConnected());
        EXPECT_TRUE(VexaMoga::isMogaConnectedStatic());
        EXPECT_TRUE(VexaMoga::hasDeviceID());
    }
    EXPECT_FALSE(VexaMoga::hasInstance());
}

TEST(VexaMogaTest, AConsumedPressIsReportedOnceButTheDpadIsNeverConsumed) {
    TestMoga moga;
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_A, 1);
    EXPECT_TRUE(moga.buttonA(false, -1));
    // The first argument says whether the query consumes the press. The query with false left it
    // in place, this one reports and clears it, and the next finds nothing.
    EXPECT_TRUE(moga.buttonA(true, -1));
    EXPECT_FALSE(moga.buttonA(true, -1));
    // Here too true means read and forget: the first call returns device 1, the second already -1.
    EXPECT_EQ(moga.getLastKeyDeviceId(true), 1);
    EXPECT_EQ(moga.getLastKeyDeviceId(false), -1);

    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_PAD_LEFT, 1);
    EXPECT_TRUE(moga.buttonPadLeft(true, -1));
    EXPECT_TRUE(moga.buttonPadLeft(true, -1));
    VexaMoga::setKeyUpFromAndroid(ControllerState::KEY_PAD_LEFT, 1);
    EXPECT_FALSE(moga.buttonPadLeft(false, -1));
    EXPECT_EQ(moga.getLastKeyDeviceId(false), -1);

    // A press and release between two queries is not seen.
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_X, 1);
    VexaMoga::setKeyUpFromAndroid(ControllerState::KEY_X, 1);
    EXPECT_FALSE(moga.buttonX(true, -1));
}

TEST(VexaMogaTest, ButtonQueriesUseThePlatformKeyCodes) {
    TestMoga moga;
    struct Case {
        int code;
        bool (VexaMoga::*query)(bool, int);
    };
    // The codes are written as numbers rather than as KEY_ constants, so changing a constant by
    // mistake fails here instead of changing both sides of the comparison.
    const Case cases[] = {
        {96, &VexaMoga::buttonA},         {97, &VexaMoga::buttonB},
        {99, &VexaMoga::buttonX},         {100, &VexaMoga::buttonY},
        {102, &VexaMoga::buttonL1},       {103, &VexaMoga::buttonR1},
        {104, &VexaMoga::buttonL2},       {105, &VexaMoga::buttonR2},
        {19, &VexaMoga::buttonPadUp},     {20, &VexaMoga::buttonPadDown},
        {21, &VexaMoga::buttonPadLeft},   {22, &VexaMoga::buttonPadRight},
        {23, &VexaMoga::buttonPadCenter}, {85, &VexaMoga::buttonPadPlayPause},
        {108, &VexaMoga::buttonStart},    {109, &VexaMoga::buttonSelect},
    };
    for (const Case& c : cases) {
        // Clearing first means the press of the previous row cannot answer for this one.
        moga.clearAndroidKeys(-1);
        EXPECT_FALSE((moga.*c.query)(false, -1)) << c.code;
        VexaMoga::setKeyDownFromAndroid(c.code, 0);
        EXPECT_TRUE((moga.*c.query)(false, -1)) << c.code;
    }
}

TEST(VexaMogaTest, ADeviceWithItsOwnRecordKeepsItsKeysButSharesItsStick) {
    TestMoga moga;
    moga.enableMultiDevice(7);
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_A, 7);
    // The press went only to device 7's own record. The shared record, asked for with -1, still
    // reads up, and device 8 does not fall back to either.
    EXPECT_EQ(moga.getKeyCode(ControllerState::KEY_A, false, -1), kUp);
    EXPECT_EQ(moga.getKeyCode(ControllerState::KEY_A, false, 7), kDown);
    EXPECT_EQ(moga.getKeyCode(ControllerState::KEY_A, false, 8), kUp);  // no record at all

    VexaMoga::setJoystickValueAndroidStatic(0.25f, -0.5f, 7);
    EXPECT_EQ(moga.getAxisVEXAX(7), 0.25f);
    // Unlike the key, the stick value sent by device 7 is also readable through the shared record.
    EXPECT_EQ(moga.getAxisVEXAY(-1), -0.5f);
    EXPECT_EQ(moga.getAxisVEXAX(8), 0.f);

    moga.clearAndroidKeys(7);
    EXPECT_EQ(moga.getKeyCode(ControllerState::KEY_A, false, 7), kUp);
    EXPECT_EQ(moga.getAxisVEXAX(7), 0.f);
    // Clearing device 7 resets its keys and its stick but leaves the shared stick at 0.25.
    EXPECT_EQ(moga.getAxisVEXAX(-1), 0.25f);

    moga.clearMultiDeviceAssignments();
    EXPECT_EQ(moga.getControllerOrNull(7), nullptr);
    EXPECT_NE(moga.getControllerOrNull(-1), nullptr);
}

TEST(VexaMogaTest, KeyCodesOutsideTheTableAreIgnored) {
    TestMoga moga;
    for (int code : {-5, 256, 1000}) {
        VexaMoga::setKeyDownFromAndroid(code, 2);
        EXPECT_EQ(moga.getKeyCode(code, false, -1), kUp) << code;
    }
    // The key state ignores these codes, but the event still records which device sent it.
    EXPECT_EQ(moga.getLastKeyDeviceId(false), 2);
}

TEST(VexaMogaTest, TheStickDirectionPrefersTheDpad) {
    ControllerState state(-1);
    EXPECT_EQ(state.getCurrentJoystickDirection(), engine::Vec2(0, 0));
    state.setJoystickValueAndroidStatic(0.3f, 0.6f);
    // The vertical axis is turned over: the raw value 0.6 comes back as -0.6.
    EXPECT_EQ(state.getCurrentJoystickDirection(), engine::Vec2(0.3f, -0.6f));
    state.setKeyDownFromAndroid(ControllerState::KEY_PAD_LEFT);
    state.setKeyDownFromAndroid(ControllerState::KEY_PAD_DOWN);
    // The stick is still at 0.3, 0.6, so this shows that the D-pad replaces its value instead of
    // being added to it. Down is -1, the same sign that a positive raw stick value gets.
    EXPECT_EQ(state.getCurrentJoystickDirection(), engine::Vec2(-1, -1));
}
