// A dialog that closes on a short tap outside its content.
#include "ScreenTestSupport.h"

using namespace uitest;

namespace {
using TapOutsideTest = ScreenFixture;

// One touch: where it begins and ends, how much fake time passes between, and whether the dialog
// must be closing afterwards.
struct TapCase {
    const char* name;
    engine::Vec2 begin;  // window coordinates
    engine::Vec2 end;
    double heldSeconds;
    bool closes;
};

// The dialog's content covers the middle half of the 1280 x 720 window: x 320..960, y 180..540.
const engine::Vec2 kOutside{100, 100};
const engine::Vec2 kInside{640, 360};

// The rows fix the limit from both sides: 0.499 s closes, 0.5 s no longer does. The last two show
// that the point where the finger lifts decides, not the point where it went down.
const TapCase kTapCases[] = {
    {"short tap outside", kOutside, kOutside, 0.1, true},
    {"just under half a second", kOutside, kOutside, 0.499, true},
    {"held half a second", kOutside, kOutside, 0.5, false},
    {"held longer", kOutside, kOutside, 2.0, false},
    {"tap inside", kInside, kInside, 0.1, false},
    {"ends inside", kOutside, kInside, 0.1, false},
    {"ends outside", kInside, kOutside, 0.1, true},
};
}  // namespace

TEST_F(TapOutsideTest, ShortTapsOutsideTheContentClose) {
    for (const TapCase& c : kTapCases) {
        SCOPED_TRACE(c.name);
        JournalScreen* menu = addTopmost("menu");
        JournalScreen* dialog = openDialog(menu, "dialog");
        dialog->setContentLayerPosAndSize({0.5f, 0.5f}, {0.5f, 0.5f});
        dialog->setCloseScreenOnTouchOutsideArea(true);
        FakeClock::advance(10.0);  // long after the timer started

        engine::Director& d = engine::Director::getInstance();
        d.handleTouchBegin(1, c.begin.x, c.begin.y);
        // The hold is made by moving the fake clock between the two touches; no real time passes.
        FakeClock::advance(c.heldSeconds);
        d.handleTouchEnd(1, c.end.x, c.end.y);
        EXPECT_EQ(dialog->isClosing(), c.closes);
        EXPECT_TRUE(contains(journal, "dialog:touchEnded"));

        // Start the next case from an empty scene.
        d.reset();
        // The journal outlives the scene. A "dialog:touchEnded" left from this case would satisfy
        // the next case's check even if its touch never arrived.
        journal.clear();
        scene = VexaScene::create();
        d.runWithScene(scene);
    }
}

TEST_F(TapOutsideTest, WithoutTheOptionATapOutsideDoesNothing) {
    JournalScreen* menu = addTopmost("menu");
    JournalScreen* dialog = openDialog(menu, "dialog");
    dialog->setContentLayerPosAndSize({0.5f, 0.5f}, {0.5f, 0.5f});
    EXPECT_FALSE(dialog->getCloseScreenOnTouchOutsideArea());
    // Begin and end share one clock reading, so the touch counts as held for no time.
    tap(kOutside.x, kOutside.y);
    EXPECT_FALSE(dialog->isClosing());
}

TEST_F(TapOutsideTest, AScreenBehindTheDialogDoesNotCloseOnATapOutside) {
    JournalScreen* menu = addTopmost("menu");
    menu->setContentLayerPosAndSize({0.5f, 0.5f}, {0.5f, 0.5f});
    menu->setCloseScreenOnTouchOutsideArea(true);
    JournalScreen* dialog = openDialog(menu, "dialog");
    // The point lies outside the menu's content too, and the menu has the option set, yet it must
    // stay open while the dialog covers it.
    tap(kOutside.x, kOutside.y);
    EXPECT_FALSE(menu->isClosing());
    EXPECT_FALSE(dialog->isClosing());
}
