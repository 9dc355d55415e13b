// Buttons through real touch dispatch: touch areas, the held look, toggles, refusing listeners,
// click sounds, presses from sliders and controllers, the controller marker, icons and text.
#include "ActionInterval.h"
#include "LayoutTestSupport.h"

using namespace layouttest;

namespace {

const char* const kNormal = "menu/button_dazi_128_big.png";  // 128 x 64
const char* const kPressed = "btn_pressed.png";              // 128 x 64

// Fixture with one screen on top that is both parent and listener of the buttons. What it receives
// goes into the shared journal as lines such as "menu:button 1", and most tests judge by that.
class ButtonTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        menu = addTopmost("menu");
        // Opening the screen may leave lines of its own; tests that compare the whole journal need
        // it empty.
        journal.clear();
    }

    // A button of scale 1 whose 128 x 64 picture is centred at (400, 300).
    VexaButton* plainButton(bool withPressedPicture = false, int id = 1) {
        // With an empty pressed picture the button has no selected node and shows being held by
        // scale alone.
        VexaButton* b = VexaButton::create(kNormal, withPressedPicture ? kPressed : "", 400, 300, menu, id);
        menu->addContentChild(b, 1);
        return b;
    }

    // A factory button reporting to the menu.
    VexaButton* factoryButton(const VexaLayout& layout, int z = 1, int id = 1) {
        return VUU::addVexaButton(menu->getContentLayer(), kNormal, nullptr, menu, id, layout, z);
    }

    // Counts exact journal lines, so presses of a button with another id are not included.
    long presses(int id = 1) const { return uitest::countOf(journal, "menu:button " + std::to_string(id)); }
    // True when the touch went past the buttons to the screen. A button that takes a touch keeps
    // it, so this is the counterpart of presses().
    bool screenSawTouch() const { return uitest::contains(journal, "menu:touchBegan"); }

    uitest::JournalScreen* menu = nullptr;
};

float pictureScale(VexaButton* b) {
    return b->getBgNode()->getScaleX();
}

}  // namespace

TEST_F(ButtonTest, APaddingReachesATouchFivePointsOutsideThePicture) {
    // The picture spans 336..464 x 268..332.
    struct Case {
        const char* side;
        engine::Vec2 touch;
        // Paddings are given in the order left, top, right, bottom. Y grows upwards, so the top
        // case touches at 332 + 5 = 337.
        float left, top, right, bottom;  // paddings giving that side 5 points
    };
    const Case cases[] = {
        {"left", {331, 300}, 5, 0, 0, 0},
        {"right", {469, 300}, 0, 0, 5, 0},
        {"top", {400, 337}, 0, 5, 0, 0},
        {"bottom", {400, 263}, 0, 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // 5 reaches the touch exactly, which shows that the edge belongs to the area. 4 stops one
        // point short, and the touch falls through to the screen.
        for (float padding : {5.f, 4.f}) {
            journal.clear();
            VexaButton* b = plainButton();
            // Scales the table's 5 to the padding under test: for 4, k is 0.8 and 5 x 0.8 = 4,
            // while the zeros stay zero.
            float k = padding / 5.f;
            b->setTouchPaddings(c.left * k, c.top * k, c.right * k, c.bottom * k);
            tapAt(c.touch);
            bool reaches = padding >= 5.f;
            EXPECT_EQ(presses(), reaches ? 1 : 0) << "padding " << padding;
            EXPECT_EQ(screenSawTouch(), !reaches) << "padding " << padding;
            // All rounds use the same spot, so a button left behind would take the next round's
            // touch.
            b->removeFromParent();
        }
    }
}

TEST_F(ButtonTest, ATapPressesOnceAndATouchItKeepsNeverReachesTheScreen) {
    VexaButton* b = plainButton();
    tapAt({400, 300});
    // Comparing the whole journal shows one press and also that the screen got neither the start
    // nor the end of the touch.
    EXPECT_EQ(journal, (uitest::Journal{"menu:button 1"}));
    EXPECT_FALSE(b->isPressed());
    EXPECT_FLOAT_EQ(pictureScale(b), 1.f);

    journal.clear();
    tapAt({600, 300});  // beside it
    EXPECT_EQ(presses(), 0);
    EXPECT_TRUE(screenSawTouch());
}

TEST_F(ButtonTest, PressingSlidingOffAndBackThenLiftingGivesNoPress) {
    VexaButton* b = plainButton();
    touchBegin({400, 300});
    EXPECT_TRUE(b->isPressed());
    EXPECT_FLOAT_EQ(pictureScale(b), 1.1f);  // held: drawn 10 % larger
    // x = 600 is well past the right edge at 464, so the hold ends during the move and not at the
    // lift.
    touchMove({600, 300});
    EXPECT_FALSE(b->isPressed());
    EXPECT_FLOAT_EQ(pictureScale(b), 1.f);
    touchMove({410, 300});
    EXPECT_FALSE(b->isPressed());  // coming back does not press it again
    EXPECT_FLOAT_EQ(pictureScale(b), 1.f);
    touchEnd({410, 300});
    EXPECT_EQ(presses(), 0);
    // The button keeps the touch it began with even after letting go, so the screen never sees its
    // end.
    EXPECT_FALSE(uitest::contains(journal, "menu:touchEnded"));
}

TEST_F(ButtonTest, WithAPressedPictureTheHeldLookSwapsPictures) {
    VexaButton* b = plainButton(true);
    // The held look now belongs to a second node. The two are swapped by visibility and the 1.1
    // scale sits on the selected one.
    ASSERT_NE(b->getSelectedNode(), nullptr);
    EXPECT_TRUE(b->getBgNode()->isVisible());
    EXPECT_FALSE(b->getSelectedNode()->isVisible());
    touchBegin({400, 300});
    EXPECT_FALSE(b->getBgNode()->isVisible());
    EXPECT_TRUE(b->getSelectedNode()->isVisible());
    EXPECT_FLOAT_EQ(b->getSelectedNode()->getScaleX(), 1.1f);
    touchEnd({400, 300});
    EXPECT_TRUE(b->getBgNode()->isVisible());
    EXPECT_FALSE(b->getSelectedNode()->isVisible());
    EXPECT_EQ(presses(), 1);

    // The new scale reaches the selected picture immediately, although it is hidden and nothing is
    // pressed.
    b->setSelectedScale(1.3f);
    EXPECT_FLOAT_EQ(b->getSelectedNode()->getScaleX(), 1.3f);
}

TEST_F(ButtonTest, ALiftOutsideWithoutAMoveDoesNotPressAndLetsGo) {
    VexaButton* b = plainButton();
    touchBegin({400, 300});
    // No move comes first, so the lift has to check its own position; relying on the last known
    // state would count this as a press.
    touchEnd({700, 300});
    EXPECT_EQ(presses(), 0);
    EXPECT_FALSE(b->isPressed());
}

TEST_F(ButtonTest, TogglesShowNoHeldLookAndFlipOnLiftingInside) {
    struct Case {
        const char* name;
        bool pressedPicture;
    };
    // The on look depends on the pictures: with two the selected one is shown, with one that
    // picture is drawn larger.
    for (const Case& c : {Case{"two pictures", true}, Case{"one picture", false}}) {
        SCOPED_TRACE(c.name);
        VexaButton* b = plainButton(c.pressedPicture);
        b->setToggleButton(true);
        // Reads the on look for either kind. The threshold 1.05 lies between the resting scale 1
        // and the enlarged one, so the exact factor does not matter.
        auto looksOn = [&] {
            return c.pressedPicture ? b->getSelectedNode()->isVisible() && !b->getBgNode()->isVisible()
                                    : pictureScale(b) > 1.05f;
        };
        touchBegin({400, 300});
        // The toggle is held, but its look follows the toggle state, which is still off until the
        // lift.
        EXPECT_TRUE(b->isPressed());
        EXPECT_FALSE(looksOn());
        touchEnd({400, 300});
        EXPECT_TRUE(b->getToggleState());
        EXPECT_TRUE(looksOn());
        tapAt({400, 300});
        EXPECT_FALSE(b->getToggleState());
        EXPECT_FALSE(looksOn());
        // Switching off counts as a press just like switching on.
        EXPECT_EQ(presses(), 2);
        // Setting the state from code brings the look along without a touch.
        b->setToggleState(true);
        EXPECT_TRUE(looksOn());
        b->removeFromParent();
        journal.clear();
    }
}

TEST_F(ButtonTest, AHiddenParentStopsTouchesThoughTheButtonIsVisible) {
    engine::Node* panel = engine::Node::create();
    // The panel covers the window, so its size cannot be the reason a touch at the button is
    // refused.
    panel->setContentSize({1280, 720});
    menu->addContentChild(panel, 1);
    VexaButton* b = VexaButton::create(kNormal, "", 400, 300, menu, 1);
    panel->addChild(b);
    panel->setVisible(false);
    // The button's own flag stays true under a hidden parent, so checking that flag alone would
    // let the touch through.
    ASSERT_TRUE(b->isVisible());
    tapAt({400, 300});
    EXPECT_EQ(presses(), 0);
    EXPECT_TRUE(screenSawTouch());
    panel->setVisible(true);
    tapAt({400, 300});
    EXPECT_EQ(presses(), 1);
    b->setVisible(false);
    tapAt({400, 300});
    // Still 1 from the tap before: hiding the button itself now stops the touch as well.
    EXPECT_EQ(presses(), 1);
}

TEST_F(ButtonTest, ADialogOverTheScreenMakesItsButtonsRefuse) {
    VexaButton* b = plainButton();
    // The dialog opens over the menu. The button stays visible and enabled, and refuses because
    // its screen is no longer the one in front.
    uitest::JournalScreen* dialog = openDialog(menu, "dialog");
    tapAt({400, 300});
    EXPECT_EQ(presses(), 0);
    EXPECT_FALSE(b->isPressed());
    EXPECT_TRUE(uitest::contains(journal, "dialog:touchBegan"));  // the touch went on to the dialog
    dialog->closeScreen();
    tapAt({400, 300});
    EXPECT_EQ(presses(), 0);  // not in the frame its dialog closed
    // One frame after the dialog closed, the menu's buttons work again. This keeps the touch that
    // closes a dialog from also pressing what lies under it.
    frames(1);
    tapAt({400, 300});
    EXPECT_EQ(presses(), 1);
}

TEST_F(ButtonTest, ADisabledButtonTakesNoTouchAndNoPressButKeepsItsLook) {
    VexaButton* b = plainButton();
    touchBegin({400, 300});
    // Disabled in the middle of a hold: the lift that follows must not count as a press.
    b->setEnabled(false);
    touchEnd({400, 300});
    EXPECT_EQ(presses(), 0);
    EXPECT_FLOAT_EQ(pictureScale(b), 1.1f);  // the look does not change while disabled
    tapAt({400, 300});
    EXPECT_TRUE(screenSawTouch());
    // Controller and slider presses do not pass through touch dispatch, so they need the enabled
    // check of their own.
    b->setTouchUpFromMoga();
    b->setTouchUpFromSlider();
    EXPECT_EQ(presses(), 0);
    EXPECT_FALSE(b->isPressableFromMoga());
}

TEST_F(ButtonTest, TheClickIsTheButtonsOwnSoundElseTheDefaultElseNone) {
    struct Case {
        const char* name;
        int own;       // −1: none
        int fallback;  // −1: no default set
        bool useSound;
        int expected;  // −1: silent
    };
    // Sound 0 is a valid sound, which is why -1 marks "none" here. A button that took 0 for "not
    // set" would fail the second case.
    const Case cases[] = {
        {"nothing set", -1, -1, true, -1},
        {"own sound 0", 0, -1, true, 0},
        {"default", -1, SOUND_CLANK2, true, SOUND_CLANK2},
        {"own beats default", SOUND_CLANK3, SOUND_CLANK2, true, SOUND_CLANK3},
        {"sound off", SOUND_CLANK3, SOUND_CLANK2, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audiotest::RecordingAudioEngine* platform = useRecordingAudio();
        // The default sound is shared by the buttons, so it is cleared; otherwise the default of
        // one case would leak into the next.
        VUU::resetDefaults_FOR_TESTS();
        if (c.fallback >= 0) VUU::setDefaultButtonSound(static_cast<SoundEnum>(c.fallback));
        VexaButton* b = plainButton();
        if (c.own >= 0) b->setButtonSoundForThisButton(static_cast<SoundEnum>(c.own));
        b->setUseSound(c.useSound);
        // Left unset on purpose: the call has to write it even when it returns false, and then the
        // value is 0.
        SoundEnum own;
        EXPECT_EQ(b->tryGetButtonSoundForThisButton(own), c.own >= 0);
        EXPECT_EQ(static_cast<int>(own), c.own >= 0 ? c.own : 0);
        tapAt({400, 300});
        // The recorder is read after two frames, so a click that is played later than the tap is
        // counted too.
        frames(2);
        std::vector<audiotest::EngineCall> plays = platform->callsOf("playEffect");
        if (c.expected < 0) {
            EXPECT_TRUE(plays.empty());
        } else {
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0].file, audiotest::fileOf(static_cast<SoundEnum>(c.expected)));
        }
        // The press is delivered whichever sound is used, including none.
        EXPECT_EQ(presses(), 1);
        EXPECT_TRUE(reports.empty());
        b->removeFromParent();
        journal.clear();
    }
}

TEST_F(ButtonTest, TheClickIsChosenAfterTheCallbackHasRun) {
    struct Case {
        const char* name;
        std::function<void(VexaButton*)> callback;
        int expected;
    };
    // If the sound were picked before the callback, both cases would play the default SOUND_CLANK1
    // instead of silence and SOUND_CLANK4.
    const Case cases[] = {
        {"callback silences it", [](VexaButton* b) { b->setUseSound(false); }, -1},
        {"callback picks the sound", [](VexaButton* b) { b->setButtonSoundForThisButton(SOUND_CLANK4); }, SOUND_CLANK4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audiotest::RecordingAudioEngine* platform = useRecordingAudio();
        VUU::setDefaultButtonSound(SOUND_CLANK1);
        engine::Sprite* picture = engine::Sprite::create(kNormal);
        // This form takes a ready picture, an optional pressed one and a callback besides the
        // listener.
        VexaButton* b = VexaButton::create(picture, nullptr, 400, 300, c.callback, menu, 1);
        menu->addContentChild(b, 1);
        tapAt({400, 300});
        frames(2);
        std::vector<audiotest::EngineCall> plays = platform->callsOf("playEffect");
        EXPECT_EQ(presses(), 0);  // a callback takes the press instead of the listener
        if (c.expected < 0) {
            EXPECT_TRUE(plays.empty());
        } else {
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0].file, audiotest::fileOf(static_cast<SoundEnum>(c.expected)));
        }
        b->removeFromParent();
    }
}

TEST_F(ButtonTest, AButtonStaysAliveThroughAPressThatRemovesIt) {
    audiotest::RecordingAudioEngine* platform = useRecordingAudio();
    VUU::setDefaultButtonSound(SOUND_CLANK2);
    unsigned refsDuringPress = 0;
    engine::Sprite* picture = engine::Sprite::create(kNormal);
    VexaButton* b = VexaButton::create(
        picture, nullptr, 400, 300,
        [&](VexaButton* pressed) {
            // The tree holds the last reference here, so without another one this call would
            // destroy the button inside its own press.
            pressed->removeFromParent();
            // Draining releases what was merely waiting in the pool, so the count read next
            // contains real owners only.
            engine::AutoreleasePool::instance().drain();
            refsDuringPress = pressed->referenceCount();
        },
        menu, 1);
    menu->addContentChild(b, 1);
    frames(1);  // the creation reference is gone: only the tree holds it now
    tapAt({400, 300});
    // The one remaining reference is held by the press itself for as long as it lasts.
    EXPECT_EQ(refsDuringPress, 1u);
    frames(2);
    ASSERT_EQ(platform->callsOf("playEffect").size(), 1u);  // finished after its callback
}

TEST_F(ButtonTest, SliderAndControllerPressesFlipAToggleOnDifferentSidesOfTheCallback) {
    struct Case {
        const char* name;
        bool fromSlider;
        // With a slider the callback runs before the flip and sees false; with a controller the
        // flip comes first and it sees true. Callbacks that read the state depend on this order.
        bool stateSeenByCallback;
    };
    const Case cases[] = {{"slider", true, false}, {"controller", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> seen;
        engine::Sprite* picture = engine::Sprite::create(kNormal);
        VexaButton* b = VexaButton::create(
            picture, nullptr, 400, 300, [&](VexaButton* pressed) { seen.push_back(pressed->getToggleState()); }, menu,
            1);
        menu->addContentChild(b, 1);
        b->setToggleButton(true);
        if (c.fromSlider) {
            b->setInsideSlider(true);
            // The slider reports down and up itself, because the button ignores touches while it
            // is inside one.
            b->setTouchDownFromSlider();
            EXPECT_FLOAT_EQ(pictureScale(b), 1.f);  // no held look for a toggle
            b->setTouchUpFromSlider();
        } else {
            b->setTouchDownFromMoga();
            // A controller's down leaves a toggle unpressed, unlike a plain button, which does
            // become pressed.
            EXPECT_FALSE(b->isPressed());
            b->setTouchUpFromMoga();
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.stateSeenByCallback);
        // Whatever the order around the callback, the toggle ends up on with the matching look.
        EXPECT_TRUE(b->getToggleState());
        EXPECT_GT(pictureScale(b), 1.05f);  // the on look
        b->removeFromParent();
    }
}

TEST_F(ButtonTest, SliderAndControllerPressesOfAPlainButton) {
    VexaButton* b = plainButton();
    b->setInsideSlider(true);
    EXPECT_TRUE(b->isInsideSlider());
    tapAt({400, 300});  // a slider drives it, so touches pass through
    EXPECT_EQ(presses(), 0);
    EXPECT_TRUE(screenSawTouch());
    b->setTouchDownFromSlider();
    EXPECT_FLOAT_EQ(pictureScale(b), 1.1f);
    // Cancel is how a slider takes the hold back, for instance once it starts scrolling: the look
    // goes and no press follows.
    b->setTouchCancelFromSlider();
    EXPECT_FLOAT_EQ(pictureScale(b), 1.f);
    EXPECT_EQ(presses(), 0);
    // After a cancel the button can be held again, and this time the up gives the press.
    b->setTouchDownFromSlider();
    b->setTouchUpFromSlider();
    EXPECT_EQ(presses(), 1);
    EXPECT_FLOAT_EQ(pictureScale(b), 1.f);

    b->setTouchDownFromMoga();
    EXPECT_TRUE(b->isPressed());
    EXPECT_FLOAT_EQ(pictureScale(b), 1.1f);
    b->setTouchUpFromMoga();
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(presses(), 2);
    // Open to controllers by default. The switch below is separate from enabling, so the button
    // itself remains enabled.
    EXPECT_TRUE(b->isPressableFromMoga());
    b->setMogaPressableEnabled(false);
    EXPECT_FALSE(b->isPressableFromMoga());
}

TEST_F(ButtonTest, TheControllerMarkerIsBuiltOnceAndTheZOrderRestored) {
    VexaButton* b = factoryButton(VexaLayout({0.5f, 0.5f}, LAYOUT_CENTER, {0.2f, 0.2f}, false), 3);  // 256 x 128
    // Counts children by tag, so a second marker would be noticed where a lookup by tag finds just
    // the first.
    auto markers = [&] {
        return std::count_if(b->getChildren().begin(), b->getChildren().end(),
                             [](engine::Node* n) { return n->getTag() == VexaButton::MOGA_MARKER_TAG; });
    };
    // Factors of the button's size: 1.2 x 256 = 307.2 wide and 1.5 x 128 = 192 high.
    b->setMogaScale({1.2f, 1.5f});
    b->setMogaSelected_FOR_VEXASCREENBASE(true, VexaScreenBase::MOGA_SELECTED_Z_ORDER);
    engine::Node* marker = b->getChildByTag(VexaButton::MOGA_MARKER_TAG);
    // Selecting twice must neither add a marker nor take the raised z order for the original one.
    b->setMogaSelected_FOR_VEXASCREENBASE(true, VexaScreenBase::MOGA_SELECTED_Z_ORDER);
    EXPECT_EQ(markers(), 1);
    EXPECT_EQ(b->getChildByTag(VexaButton::MOGA_MARKER_TAG), marker);
    // Raised from 3 so that the selected button is drawn over its neighbours.
    EXPECT_EQ(b->getZOrder(), 500);
    EXPECT_TRUE(b->isMogaSelected());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getZOrder(), 10000);
    EXPECT_NEAR(VUU::getWTotal(marker), 1.2f * VUU::getWTotal(b), 1e-3);
    EXPECT_NEAR(VUU::getHTotal(marker), 1.5f * VUU::getHTotal(b), 1e-3);
    EXPECT_TRUE(reports.empty());

    b->setMogaSelected_FOR_VEXASCREENBASE(false, VexaScreenBase::MOGA_SELECTED_Z_ORDER);
    EXPECT_EQ(markers(), 0);
    // Back to the 3 it was created with. Had the second selection saved the order again, this
    // would be 500.
    EXPECT_EQ(b->getZOrder(), 3);
    EXPECT_FALSE(b->isMogaSelected());
}

TEST_F(ButtonTest, TheMarkerShowsTheArrowsItsTypeAsksForAtATenthOfTheWindowHeight) {
    struct Case {
        const char* name;
        float width;  // of the button, as a share of the 1280 wide window
        int type;
        bool left, right;
    };
    // On the 1280 wide window 0.2 gives 256 points and 0.05 gives 64. Left on automatic, the
    // narrow button gets the right arrow alone; asking for both overrides that.
    const Case cases[] = {
        {"wide, automatic", 0.2f, VexaButton::MOGA_ARROWS_AUTO, true, true},
        {"narrow, automatic", 0.05f, VexaButton::MOGA_ARROWS_AUTO, false, true},
        {"narrow, both", 0.05f, VexaButton::MOGA_ARROWS_BOTH, true, true},
        {"left only", 0.2f, VexaButton::MOGA_ARROWS_LEFT, true, false},
        {"right only", 0.2f, VexaButton::MOGA_ARROWS_RIGHT, false, true},
    };
    // The cache hands out one texture per file, so the marker's arrows can be told apart by
    // comparing texture pointers.
    engine::Texture2D* leftPicture = engine::TextureCache::getInstance().addImage("common/mogaleft3.png");
    engine::Texture2D* rightPicture = engine::TextureCache::getInstance().addImage("common/mogaright3.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VexaButton* b = factoryButton(VexaLayout({0.5f, 0.5f}, LAYOUT_CENTER, {c.width, 1}, false));
        b->setMogaArrowType(c.type);
        b->setMogaSelected_FOR_VEXASCREENBASE(true, VexaScreenBase::MOGA_SELECTED_Z_ORDER);
        engine::Node* marker = b->getChildByTag(VexaButton::MOGA_MARKER_TAG);
        ASSERT_NE(marker, nullptr);
        engine::Sprite* left = nullptr;
        engine::Sprite* right = nullptr;
        for (engine::Node* n : marker->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            // Fails if the marker has a child that is not a sprite, before its texture is read.
            ASSERT_NE(s, nullptr);
            if (s->getTexture() == leftPicture) left = s;
            if (s->getTexture() == rightPicture) right = s;
        }
        EXPECT_EQ(left != nullptr, c.left);
        EXPECT_EQ(right != nullptr, c.right);
        for (engine::Sprite* arrow : {left, right}) {
            if (!arrow) continue;
            // A tenth of the 720 high window, independent of the button's size.
            EXPECT_NEAR(VUU::getHTotal(arrow), 72.f, 1e-2);
            EXPECT_EQ(arrow->numberOfRunningActions(), 1u);  // bobbing
        }
        if (left && right) {
            EXPECT_LT(left->getPositionX(), right->getPositionX());
        }
        b->removeFromParent();
    }
}

TEST_F(ButtonTest, IconsGoOnBothPicturesAndCanBeTakenOffAgain) {
    VexaButton* b = plainButton(true);
    // The icon goes on the normal picture and a second one, under its own tag, on the pressed
    // picture; otherwise it would vanish while the button is held.
    engine::Sprite* icon = b->addButtonIconToCenter("icon.png", {0.5f, 0.5f}, LAYOUT_CENTER, 5);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTag(), VexaButton::ICON_TAG);
    EXPECT_EQ(icon->getZOrder(), 5);
    EXPECT_EQ(icon->getParent(), b->getBgNode());
    EXPECT_FLOAT_EQ(VUU::getHTotal(icon), 32.f);  // half of the 64 high picture
    ASSERT_NE(b->getSelectedNode()->getChildByTag(VexaButton::ICON_SELECTED_TAG), nullptr);
    EXPECT_EQ(b->getButtonIconOrNULL(), icon);
    // A picture that cannot be loaded gives null and does not stop the later calls from working.
    EXPECT_EQ(b->addButtonIconToCenter("nope.png", {0.5f, 0.5f}, LAYOUT_CENTER, 5), nullptr);
    // Takes the icon off both pictures, as the two checks below show.
    b->removeDefaultButtonIconSprite();
    EXPECT_EQ(b->getButtonIconOrNULL(), nullptr);
    EXPECT_EQ(b->getSelectedNode()->getChildByTag(VexaButton::ICON_SELECTED_TAG), nullptr);

    engine::LabelBMFont* text =
        b->addButtonIconTextToCenter("ABCDEFGH", FONTSIZE::FONTSIZE_9, {0.5f, 0.3f}, 0.5f, 0.3f);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getTag(), VexaButton::ICON_TEXT_TAG);
    EXPECT_EQ(text->getZOrder(), 1000);
    // Limits from the 128 x 64 picture: half the width is 64, and 0.3 of the height is 19.2.
    EXPECT_LE(VUU::getWTotal(text), 64.f + 1e-3);
    EXPECT_LE(VUU::getHTotal(text), 0.3f * 64.f + 1e-3);
    engine::Node* second = b->getSelectedNode()->getChildByTag(VexaButton::ICON_TEXT_SELECTED_TAG);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(VUU::getWTotal(second), 64.f, 1e-3);  // the width rule only
    b->removeDefaultButtonIconText();
    EXPECT_EQ(b->getBgNode()->getChildByTag(VexaButton::ICON_TEXT_TAG), nullptr);
    EXPECT_EQ(b->getSelectedNode()->getChildByTag(VexaButton::ICON_TEXT_SELECTED_TAG), nullptr);
}

TEST_F(ButtonTest, TextIsFittedIntoThePicture) {
    VexaButton* b =
        VUU::addTextButton(menu->getContentLayer(), "LONG TEXT", {0.5f, 0.5f}, LAYOUT_CENTER, {0.2f, 0.2f}, 1, menu, 1);
    ASSERT_NE(b, nullptr);
    engine::LabelBMFont* label = b->getLabelFromBGnode();
    ASSERT_NE(label, nullptr);
    float pictureW = VUU::getWTotal(b->getBgNode()), pictureH = VUU::getHTotal(b->getBgNode());

    // False sets the size without fitting, so the text may stick out of the picture.
    b->setTextSize(FONTSIZE::FONTSIZE_9, false);
    EXPECT_EQ(b->getTextSize(), FONTSIZE::FONTSIZE_9);
    // The total scale is 0.9 x 1.5 = 1.35 and takes no account of the picture.
    EXPECT_NEAR(VUU::getScaleFactorTotalY(label), 0.9f * 1.5f, 1e-4);
    EXPECT_GT(VUU::getWTotal(label), pictureW);  // far too wide now

    b->setTextSize(FONTSIZE::FONTSIZE_9, true);
    // Takes the tighter of the two sides. A value of 1 means that side exactly fills 90 % of the
    // picture while the other has room left.
    EXPECT_NEAR(std::max(VUU::getWTotal(label) / (0.9f * pictureW), VUU::getHTotal(label) / (0.9f * pictureH)), 1.f,
                1e-3);

    b->resizeChildIfTooBig(label, 0.5f, 0.5f);
    EXPECT_LE(VUU::getWTotal(label), 0.5f * pictureW + 1e-3);
    EXPECT_LE(VUU::getHTotal(label), 0.5f * pictureH + 1e-3);
    // Shrinking uses one factor for both directions, so the letters keep their shape.
    EXPECT_FLOAT_EQ(label->getScaleX(), label->getScaleY());
    float w = VUU::getWTotal(label);
    // The text is within half the picture, well below 0.9. The call may shrink it but must not
    // enlarge it.
    b->makeSureTextSizeDoesntGoOverButton(0.9f);  // fits already
    EXPECT_FLOAT_EQ(VUU::getWTotal(label), w);
}

TEST_F(ButtonTest, ColourOpacityAndFadeReachThePicturesAndTheirColouredChildren) {
    VexaButton* b =
        VUU::addTextButton(menu->getContentLayer(), "OK", {0.5f, 0.5f}, LAYOUT_CENTER, {0.2f, 0.2f}, 1, menu, 1);
    auto* picture = static_cast<engine::RGBANode*>(b->getBgNode());
    engine::LabelBMFont* label = b->getLabelFromBGnode();
    // A child without colour or opacity: the calls below have to pass over it when they go through
    // the children.
    engine::Node* plain = engine::Node::create();
    picture->addChild(plain);
    b->setColorForSprites({1, 2, 3});
    EXPECT_EQ(picture->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(label->getColor(), engine::Color3B(1, 2, 3));
    // Starts the fade from invisible and shows that opacity reaches the label as well.
    b->setOpacityForSprites(0);
    EXPECT_EQ(picture->getOpacity(), 0);
    EXPECT_EQ(label->getOpacity(), 0);

    // The picture takes the full 1.5 seconds, while the label's time is cut to 1.
    b->runFadeInAction(1.5f);  // children fade in whole seconds
    // Long enough for the label's second but short of the picture's 1.5, so one is done and the
    // other still fading. With the 40 frames below, both are over.
    frames(62);
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_LT(picture->getOpacity(), 255);
    frames(40);
    EXPECT_EQ(picture->getOpacity(), 255);
}

TEST_F(ButtonTest, PicturesDebugBorderAndLogLines) {
    VexaButton* b = plainButton();
    EXPECT_NE(b->getNormalImage(), nullptr);
    engine::Node* node = engine::Node::create();
    node->setContentSize({50, 20});
    b->setNormalNode(node);
    // getNormalImage() answers for sprites, so a plain node gives null there while getBgNode()
    // still returns it.
    EXPECT_EQ(b->getNormalImage(), nullptr);
    EXPECT_EQ(b->getBgNode(), node);
    // The button takes its size from the new node, which its touch area and the border below
    // depend on.
    EXPECT_EQ(b->getContentSize(), engine::Size(50, 20));
    EXPECT_EQ(b->getChildrenCount(), 1u);  // the old picture is gone

    b->setDrawDebugBorderRectangle(true);
    engine::Node* border = b->getChildByTag(VexaButton::DEBUG_BORDER_TAG);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->getZOrder(), 10000);
    // Position (0, 0) with a centred anchor: the button's pictures are laid out around its own
    // origin, not from a corner.
    EXPECT_EQ(border->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(border->getAnchorPoint(), LAYOUT_CENTER);
    EXPECT_FLOAT_EQ(VUU::getWTotal(border), 50.f);
    EXPECT_FLOAT_EQ(VUU::getHTotal(border), 20.f);
    b->setDrawDebugBorderRectangle(false);
    EXPECT_EQ(b->getChildByTag(VexaButton::DEBUG_BORDER_TAG), nullptr);

    // Lines from the steps above would spoil the count of two.
    logLines.clear();
    b->printLogInfo();
    ASSERT_EQ(logLines.size(), 2u);
    // rfind with position 0 finds a match at the very start or not at all, so this is a prefix
    // check and the rest of the line stays free.
    EXPECT_EQ(logLines[0].rfind("VexaButton, scale: (1.000000,1.000000), cs: (50.000000,20.000000)", 0), 0u);
    EXPECT_EQ(logLines[1].rfind("\t\tbtnImage: scale: (1.000000,1.000000)", 0), 0u);
}
