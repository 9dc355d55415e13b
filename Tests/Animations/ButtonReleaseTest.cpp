// A held button lets go when its touch ends outside it without a move on the way out, and when
// its touch is cancelled: no press, the unheld look, and the next tap works as usual.
#include "Layout/LayoutTestSupport.h"

using namespace layouttest;

namespace {

const char* const kNormal = "menu/button_dazi_128_big.png";  // 128 x 64
const char* const kPressed = "btn_pressed.png";              // 128 x 64

enum class LetGo { LiftOutside, Cancel };

class ButtonReleaseTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        menu = addTopmost("menu");
        journal.clear();
    }

    // A button whose picture is centred at (400, 300).
    VexaButton* button(bool withPressedPicture) {
        VexaButton* b = VexaButton::create(kNormal, withPressedPicture ? kPressed : "", 400, 300, menu, 1);
        menu->addContentChild(b, 1);
        return b;
    }

    static bool looksHeld(VexaButton* b) {
        if (b->getSelectedNode()) return b->getSelectedNode()->isVisible() && !b->getBgNode()->isVisible();
        return b->getBgNode()->getScaleX() > 1.05f;
    }
    static bool looksUnheld(VexaButton* b) {
        if (b->getSelectedNode()) return !b->getSelectedNode()->isVisible() && b->getBgNode()->isVisible();
        return b->getBgNode()->getScaleX() == 1.f;
    }

    long presses() const { return uitest::countOf(journal, "menu:button 1"); }

    static void letGo(LetGo how) {
        if (how == LetGo::Cancel)
            engine::Director::getInstance().handleTouchCancel(1);
        else
            touchEnd({700, 300});  // far outside, no move before
    }

    uitest::JournalScreen* menu = nullptr;
};

struct Case {
    const char* name;
    bool pressedPicture;
    LetGo how;
};

const Case kCases[] = {
    {"lift outside, one picture", false, LetGo::LiftOutside},
    {"lift outside, two pictures", true, LetGo::LiftOutside},
    {"cancel, one picture", false, LetGo::Cancel},
    {"cancel, two pictures", true, LetGo::Cancel},
};

TEST_F(ButtonReleaseTest, LettingGoWithoutAPressRestoresTheUnheldLook) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        VexaButton* b = button(c.pressedPicture);
        touchBegin({400, 300});
        ASSERT_TRUE(b->isPressed());
        ASSERT_TRUE(looksHeld(b));

        letGo(c.how);
        EXPECT_FALSE(b->isPressed());
        EXPECT_TRUE(looksUnheld(b));
        EXPECT_EQ(presses(), 0);
        EXPECT_FALSE(uitest::contains(journal, "menu:touchEnded"));  // the button still kept the touch

        tapAt({400, 300});
        EXPECT_EQ(presses(), 1);
        EXPECT_TRUE(looksUnheld(b));
        b->removeFromParent();
    }
}

TEST_F(ButtonReleaseTest, AToggleLetGoWithoutAPressKeepsItsState) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        VexaButton* b = button(c.pressedPicture);
        b->setToggleButton(true);
        b->setToggleState(true);
        touchBegin({400, 300});
        letGo(c.how);
        EXPECT_FALSE(b->isPressed());
        EXPECT_TRUE(b->getToggleState());
        EXPECT_TRUE(looksHeld(b));  // a toggle that is on shows the held look
        EXPECT_EQ(presses(), 0);
        b->removeFromParent();
    }
}

}  // namespace
