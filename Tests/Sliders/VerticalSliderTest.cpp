// The free-scrolling list through real touch dispatch: bounds along either axis, throws of 35
// times the last move cut off at the ends, presses of its buttons, refusing listeners, placing
// the list at an item and the unsupported directions.
#include <limits>

#include "SliderTestSupport.h"
#include "VU.h"

using namespace slidertest;

namespace {

// NaN marks a case that keeps the list's own starting position, which leaves all real numbers, 0
// included, free as explicit starts. It compares unequal even to itself, so it has to be tested
// with isnan.
constexpr float kNoStart = std::numeric_limits<float>::quiet_NaN();

class VerticalSliderTest : public SliderFixture {
protected:
    // 640 x 360 with its lower-left corner at (320, 180); a 200 x 50 picture fitted to its width is
    // 160 high, a 40 x 40 one fitted to its height 360 wide; items are 1 apart.
    VexaSliderVertical* list(SLIDER_DIRECTION::Direction dir, const char* picture, int count,
                             IVexaSliderListener* listener = nullptr) {
        // Both branches give the same box: a quarter and a half of 1280 x 720 are (320, 180) and
        // 640 x 360. The factory attaches the slider to the layer itself, whereas a slider from
        // create still has to be added to the menu.
        VexaSliderVertical* s = nullptr;
        if (dir == SLIDER_DIRECTION::Y) {
            s = VUU::addSliderVerticalNew(menu->getContentLayer(),
                                          VexaLayout({0.25f, 0.25f}, {0, 0}, {0.5f, 0.5f}, false), 5, listener);
        } else {
            s = VexaSliderVertical::create(320, 180, 640, 360, 1, listener, -1, dir);
            menu->addContentChild(s, 5);
        }
        // The entries belong to the previous list, which may be gone by now; after this, index i
        // matches item i of the new one.
        items.clear();
        for (int i = 0; i < count; ++i) {
            items.push_back(engine::Sprite::create(picture));
            s->addListNode(items.back());
        }
        return s;
    }

    std::vector<engine::Node*> items;
};

}  // namespace

// A released list travels on by 35 times the last move, held within its range. For five pictures
// along Y that range is 360, with the first item at the top, to 5 * 161 = 805. Three moves of 10
// reach 390 and the throw adds 350, giving 740; ten moves reach 460, and 810 is cut off to 805.
TEST_F(VerticalSliderTest, ThrowsGoThirtyFiveTimesTheLastMoveAndStopAtTheEnds) {
    // How the list may approach its goal: Out must not pass it, Elastic must swing more than a
    // point beyond it, and Unseen leaves the approach unchecked.
    enum Ease { Unseen, Out, Elastic };
    struct Case {
        const char* name;
        SLIDER_DIRECTION::Direction dir;
        const char* picture;
        int count;
        float start;
        engine::Vec2 step;
        int moves;
        float expected;
        Ease ease;
    };
    // Along X the range is 640 - 3 * 361 = -443 to 0, so -50 - 350 = -400 fits inside. Content
    // shorter than the box has a single resting place, 161 along Y or 0 along X, whichever way it
    // is thrown.
    const Case cases[] = {
        {"a throw inside the list", SLIDER_DIRECTION::Y, kWide, 5, kNoStart, {0, 10}, 3, 390.f + 350.f, Out},
        {"a throw cut off at the end", SLIDER_DIRECTION::Y, kWide, 5, kNoStart, {0, 10}, 10, 5 * 161.f, Elastic},
        {"pulled against the top", SLIDER_DIRECTION::Y, kWide, 5, kNoStart, {0, -10}, 5, 360.f, Unseen},
        {"no moves only settles back inside", SLIDER_DIRECTION::Y, kWide, 5, 300.f, {0, 0}, 0, 360.f, Elastic},
        {"short content rests at the bottom", SLIDER_DIRECTION::Y, kWide, 1, kNoStart, {0, 10}, 2, 161.f, Unseen},
        {"short content thrown down too", SLIDER_DIRECTION::Y, kWide, 1, kNoStart, {0, -10}, 2, 161.f, Unseen},
        {"an X throw inside the list", SLIDER_DIRECTION::X, kSquare, 3, kNoStart, {-10, 0}, 5, -400.f, Out},
        {"short X content rests at the left", SLIDER_DIRECTION::X, kSquare, 1, kNoStart, {-10, 0}, 2, 0.f, Unseen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VexaSliderVertical* s = list(c.dir, c.picture, c.count);
        if (!std::isnan(c.start)) s->setCurrentSlidePos(c.start);
        drag({640, 360}, c.step, c.moves);
        // The touch ends exactly where the last move left it, so lifting the finger adds no
        // distance of its own. Without moves that is the starting point.
        touchEnd(engine::Vec2(640, 360) + c.step * static_cast<float>(c.moves));
        // This call also runs the 40 frames in which the list settles, so it has to come before
        // the position check. It reads the direction of travel from the position right after
        // release.
        float beyond = overshoot([s] { return s->getCurrentSlidePos(); }, c.expected, 40);
        EXPECT_NEAR(s->getCurrentSlidePos(), c.expected, 0.01f);
        if (c.ease == Elastic) {
            EXPECT_GT(beyond, 1.f);
        } else if (c.ease == Out) {
            EXPECT_LT(beyond, 0.01f);
        }
        // The next case puts its list in the same place, and this one would still be there to take
        // its touches.
        s->removeFromParent();
    }
}

TEST_F(VerticalSliderTest, ShortContentSitsAgainstItsStartingEdge) {
    VexaSliderVertical* down = list(SLIDER_DIRECTION::Y, kWide, 1);
    drag({640, 360}, {0, 10}, 2);
    touchEnd({640, 380});
    frames(40);
    engine::Node* item = items[0];
    // The item's lower edge in the slider's coordinates. With the list at 161 and the item's
    // centre at -80.5 it is 161 - 80.5 - 80 = 0.5, which is why a whole point of tolerance is
    // allowed.
    float bottom = down->getCurrentSlidePos() + item->getPositionY() - VU::getH(item) / 2.f;
    EXPECT_NEAR(bottom, 0.f, 1.f);
    down->removeFromParent();

    VexaSliderVertical* across = list(SLIDER_DIRECTION::X, kSquare, 1);
    drag({640, 360}, {-10, 0}, 2);
    touchEnd({620, 360});
    frames(40);
    item = items[0];
    float left = across->getCurrentSlidePos() + item->getPositionX() - VU::getW(item) / 2.f;
    EXPECT_NEAR(left, 0.f, 1.f);
}

// A touch without moves presses the button once; five moves of 10 points turn the same touch into
// a drag, and the button stays silent.
TEST_F(VerticalSliderTest, AButtonIsPressedUnlessTheTouchDrags) {
    for (int moves : {0, 5}) {
        SCOPED_TRACE(moves);
        journal.clear();
        VexaSliderVertical* s = list(SLIDER_DIRECTION::Y, kWide, 0);
        VexaButton* b = VexaButton::create(kButton, "", 0, 0, menu, 42);
        s->addButtonReference(b);
        s->addListNode(b);
        // Taken after the button has joined the list, since that is what gives it its place on the
        // window.
        engine::Vec2 centre = centreOf(b);
        drag(centre, {0, 10}, moves);
        touchEnd(centre + engine::Vec2(0, 10.f * moves));
        EXPECT_EQ(uitest::countOf(journal, "menu:button 42"), moves == 0 ? 1 : 0);
        // Holds after a drag as well, so a cancelled press leaves the button's background at its
        // normal scale.
        EXPECT_NEAR(b->getBgNode()->getScaleX(), 1.f, 1e-5f);
        s->removeFromParent();
    }
}

TEST_F(VerticalSliderTest, ATouchThatEndsWhileTheListenerRefusesLeavesTheListWhereTheFingerLeftIt) {
    for (bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "accepted");
        RecordingSliderListener listener;
        VexaSliderVertical* s = list(SLIDER_DIRECTION::Y, kWide, 5, &listener);
        drag({640, 360}, {0, 10}, 3);
        EXPECT_GT(listener.asked, 0);
        // Switched after the moves, so the drag to 390 goes through and the refusal meets the end
        // of the touch alone.
        listener.pressable = !refuse;
        touchEnd({640, 390});
        frames(40);
        // Refused, the list gets no throw and stays at 360 + 30 = 390; accepted, it goes on by 35
        // * 10 to 740.
        EXPECT_NEAR(s->getCurrentSlidePos(), refuse ? 390.f : 740.f, 0.01f);
        // A refused end is not taken as a release: the slider still counts itself as touched 40
        // frames later.
        EXPECT_EQ(s->currentlyTouching(), refuse);
        // Removed while the listener, which lives for one pass of the loop, still exists.
        s->removeFromParent();
    }
}

TEST_F(VerticalSliderTest, MoveToIndexPutsTheItemAtTheStartingEdgeOrTheCentre) {
    VexaSliderVertical* down = list(SLIDER_DIRECTION::Y, kWide, 5);
    struct Case {
        int index;
        int expected;
    };
    // Indexes outside the list are clamped to its ends: 99 gives the last item, 4, and -3 gives
    // item 0.
    for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{99, 4}, Case{-3, 0}}) {
        SCOPED_TRACE(c.index);
        engine::Node* item = items[static_cast<size_t>(c.expected)];
        down->setAlignToTarget(false);
        down->moveToIndex(c.index, true);
        // No frame runs between the move and this check, so the list has to jump at once. For item
        // 2, centred at -402.5, it stands at 360 + 402.5 - 80 = 682.5.
        EXPECT_NEAR(down->getCurrentSlidePos() + item->getPositionY() + VU::getH(item) / 2.f, 360.f, 1e-3f)
            << "top at the top edge";
        down->setAlignToTarget(true);
        down->moveToIndex(c.index, false);
        EXPECT_NEAR(down->getCurrentSlidePos() + item->getPositionY(), 180.f, 1e-3f) << "centre on the middle";
    }
    // The list is still in centre alignment from the last pass, which shifts its range by half the
    // height: 360 to 805 becomes 180 to 985, leaving room for the end items to reach the middle.
    EXPECT_FLOAT_EQ(down->getCurrentMinPos(), 180.f);
    EXPECT_FLOAT_EQ(down->getCurrentMaxPos(), 180.f + 5 * 161.f);
    down->removeFromParent();

    VexaSliderVertical* across = list(SLIDER_DIRECTION::X, kSquare, 3);
    across->moveToIndex(1, false);
    EXPECT_NEAR(across->getCurrentSlidePos() + items[1]->getPositionX() - VU::getW(items[1]) / 2.f, 0.f, 1e-3f);
    // Not aligned to the centre, so the plain X range applies: 640 - 1083 = -443, where the
    // content's end meets the right edge, up to 0.
    EXPECT_FLOAT_EQ(across->getCurrentMinPos(), 640.f - 3 * 361.f);
    EXPECT_FLOAT_EQ(across->getCurrentMaxPos(), 0.f);
}

TEST_F(VerticalSliderTest, TheNearestCentreDeltaMeasuresEachItemFromTheTop) {
    VexaSliderVertical* s = list(SLIDER_DIRECTION::Y, kWide, 3);
    // Item i is at y -80.5 - 161 i; its point is 360 + 80.5 + 161 i - 1.75 * 160 = 160.5 + 161 i, so
    // item 0 is nearest, 19.5 below the centre.
    engine::Vec2 d = s->getDeltaToNearestCenterPos({0, 0});
    EXPECT_NEAR(d.x, 0.f, 1e-4f);
    EXPECT_NEAR(d.y, -19.5f, 1e-4f);
    EXPECT_TRUE(layouttest::has(logLines, "NEAREST INDEX: 0, dist: 19.500000, point: -19.500000"));
    // The argument is a move still to be made, and the result is that move corrected to centre an
    // item. Item 0 would be 219.5 away, item 1 is at 321.5 - 200 = 121.5, 58.5 from the centre
    // 180, and the result is 141.5.
    engine::Vec2 moved = s->getDeltaToNearestCenterPos({0, 200});
    // Moved up by 200, item 1's point is 58.5 above where the centre needs it.
    EXPECT_NEAR(moved.y, 200.f - 58.5f, 1e-3f) << "item 1 is nearest after the move";
}

// A direction that is neither X nor Y is reported by the centring, adding and touch paths in turn,
// and none of them changes the list.
TEST_F(VerticalSliderTest, OtherDirectionsAreReportedAndMoveNothing) {
    auto* s =
        VexaSliderVertical::create(320, 180, 640, 360, 1, nullptr, -1, static_cast<SLIDER_DIRECTION::Direction>(2));
    menu->addContentChild(s, 5);
    s->getPositionOfNodeSoItsInCenterPos();
    EXPECT_TRUE(reported("UNKNOWN DIRECTION"));
    EXPECT_EQ(s->getCurrentSlidePos(), 0.f);
    EXPECT_TRUE(reported("TODO SUPPORT FOR OTHER SLIDER DIRECTIONS!"));
    s->addListNode(engine::Sprite::create(kWide));
    EXPECT_TRUE(reported("TODO IMPLEMENT OTHER DIRECTIONS TO VEXASLIDER"));
    // The refused item adds nothing to the length.
    EXPECT_EQ(s->getTotalLength(), 0.f);
    engine::Vec2 before = s->getListNode()->getPosition();
    tapAt({640, 360});
    EXPECT_TRUE(reported("SLIDER_DIRECTION OTHER THAN X OR Y NOT SUPPORTED!"));
    // Time for a throw or settling motion to show itself, had the tap started one.
    frames(40);
    EXPECT_EQ(s->getListNode()->getPosition(), before);
}
