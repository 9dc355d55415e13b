// The carousel through real touch dispatch: following a drag, telling taps from drags, settling
// with its two eases, buttons in its pages, alignment to the centred page, automatic steps,
// moving to an index, removing items and the turning-card look.
#include "SliderTestSupport.h"

using namespace slidertest;

namespace {

// Sends touches to sliders and checks where the list rests, which item is the centre and which
// buttons were pressed. Lifting the finger can press a held button, step towards the tapped side,
// or settle a drag on an item. The slide position is the list's offset and falls as the index
// rises, by the item width plus a gap of 1, so 200 wide items lie 201 apart. A negative duration
// makes moveToIndex jump at once, which the tests use to set a starting item.
class CarouselTest : public SliderFixture {
protected:
    static float bgScale(VexaButton* b) { return b->getBgNode()->getScaleX(); }
    // Counts the presses of one id in the journal. Tests that reuse ids over several cases have to
    // clear the journal in between.
    long presses(int id) const { return uitest::countOf(journal, "menu:button " + std::to_string(id)); }
};

}  // namespace

TEST_F(CarouselTest, WithoutItemsATouchIsFollowedButItsEndDoesNothingMore) {
    RecordingSliderListener listener;
    VexaSliderNew* s = carousel(0, &listener);
    EXPECT_EQ(s->getCurrentMinPos(), s->getCurrentMaxPos());

    drag({640, kCentreY}, {30, 0}, 2);
    EXPECT_TRUE(s->currentlyTouching());
    // An empty list starts at 640 and follows the finger for two moves of 30, even though its
    // range has no width.
    EXPECT_FLOAT_EQ(s->getCurrentSlidePos(), 700.f);
    touchEnd({700, kCentreY});
    EXPECT_FALSE(s->currentlyTouching());
    frames(40);

    EXPECT_FLOAT_EQ(s->getCurrentSlidePos(), 700.f);  // no settle
    EXPECT_EQ(listener.slided, 0);
    EXPECT_EQ(s->getCurrentCenterNode(), nullptr);
    EXPECT_EQ(s->getCurrentIndex(), 0);
    EXPECT_FALSE(uitest::contains(journal, "menu:touchBegan")) << "the slider claims the touch";

    // Index 0 is also the answer when there is nothing to find, so the report is what tells the
    // two apart.
    EXPECT_EQ(s->getNearestNodeIndex(0.f, false), 0);
    EXPECT_TRUE(reported("FAILED IN FINDING NEARESTNODE"));
}

TEST_F(CarouselTest, TheFirstItemIsCentredAtOnceAndLaterOnesLineUpBehindIt) {
    VexaSliderNew* s = carousel(0);
    engine::Sprite* first = engine::Sprite::create(kWide);
    s->addListNode(first, false);
    EXPECT_EQ(s->getCurrentCenterNode(), first);
    EXPECT_EQ(s->getCurrentIndex(), 0);
    EXPECT_FLOAT_EQ(first->getParent()->convertToWorldSpace(first->getPosition()).x, 640.f);

    engine::Sprite* second = engine::Sprite::create(kWide);
    engine::Sprite* third = engine::Sprite::create(kWide);
    s->addListNode(second, false);
    s->addListNode(third, false);
    EXPECT_EQ(s->getCurrentCenterNode(), first);
    // An item is placed after the one before it with a gap of 1: 1, then 1 + 201 = 202, then 202 +
    // 201 = 403.
    EXPECT_FLOAT_EQ(first->getPositionX(), 1.f);
    EXPECT_FLOAT_EQ(second->getPositionX(), 202.f);
    EXPECT_FLOAT_EQ(third->getPositionX(), 403.f);
    // The lower limit is the resting place of the last item, because the list moves left to bring
    // later items to the centre.
    EXPECT_FLOAT_EQ(s->getCurrentMinPos(), restingX(2));
    EXPECT_FLOAT_EQ(s->getCurrentMaxPos(), 640.f);
}

TEST_F(CarouselTest, DuringADragThereIsNoCentreItemAndTheEndPicksOneAtOnce) {
    RecordingSliderListener listener;
    VexaSliderNew* s = carousel(3, &listener);
    drag({640, kCentreY}, {-20, 0}, 2);
    // The centre item is null while the finger drags, but the index keeps its last value, so the
    // index alone does not show that the list is at rest.
    EXPECT_EQ(s->getCurrentCenterNode(), nullptr);
    EXPECT_EQ(s->getCurrentIndex(), 0);
    EXPECT_FLOAT_EQ(s->getCurrentSlidePos(), restingX(0) - 40.f);

    touchEnd({600, kCentreY});
    // The 40 points moved exceed the tap distance of 36 but are far less than half of the 201
    // between items, so the direction decides here, not the nearest item.
    EXPECT_EQ(s->getCurrentIndex(), 1) << "a drag to the left settles on the next item";
    EXPECT_NE(s->getCurrentCenterNode(), nullptr);
    // The listener is told when the finger lifts, before the list has finished moving.
    EXPECT_EQ(listener.slided, 1);
    frames(40);
    EXPECT_NEAR(s->getCurrentSlidePos(), restingX(1), 0.01f);
}

TEST_F(CarouselTest, AShortDragOnAButtonPressesItAndALongerOneCancelsAndSettlesInItsDirection) {
    // Three moves of 3 add up to 9 points and leave the button held; three of 20 add up to 60 and
    // turn the touch into a drag.
    struct Case {
        const char* name;
        int startIndex;
        float step;  // per move, three moves
        int expectedPresses;
        int expectedIndex;
    };
    const Case cases[] = {
        {"short drag left", 0, -3.f, 1, 0},
        {"long drag left", 0, -20.f, 0, 1},
        {"long drag right", 1, 20.f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases use the same button ids, so presses of the case before would be counted again.
        journal.clear();
        VexaSliderNew* s = carousel(0);
        std::vector<VexaButton*> buttons;
        for (int i = 0; i < 3; ++i) {
            VexaButton* b = VexaButton::create(kButton, "", 0.f, 0.f, menu, 100 + i);
            s->addButtonReference(b);
            s->addListNode(b, false);
            buttons.push_back(b);
        }
        // 128 wide buttons rest 129 apart.
        s->moveToIndex(c.startIndex, -1.f);
        VexaButton* held = buttons[static_cast<size_t>(c.startIndex)];

        touchBegin({640, kCentreY});
        EXPECT_EQ(s->currentlyTouchedButtonOrNull(), held);
        EXPECT_NEAR(bgScale(held), 1.1f, 1e-5f) << "held look";
        // Follows the finger through the moves, so that the touch ends where the last move left
        // it.
        engine::Vec2 p{640, kCentreY};
        for (int i = 0; i < 3; ++i) touchMove(p += engine::Vec2(c.step, 0));
        bool stillHeld = c.expectedPresses > 0;
        EXPECT_EQ(s->currentlyTouchedButtonOrNull() == held, stillHeld);
        // The held look goes as soon as the drag cancels the press, while the finger is still
        // down.
        EXPECT_NEAR(bgScale(held), stillHeld ? 1.1f : 1.f, 1e-5f);
        touchEnd(p);

        EXPECT_EQ(presses(100 + c.startIndex), c.expectedPresses);
        EXPECT_EQ(s->getCurrentIndex(), c.expectedIndex);
        frames(40);
        // A 128 wide button and its gap take 129, so index 1 rests at 639 - 129 = 510.
        EXPECT_NEAR(s->getCurrentSlidePos(), 639.f - 129.f * c.expectedIndex, 0.01f);
        EXPECT_NEAR(bgScale(held), 1.f, 1e-5f);
        // Taken away so that the next case's touches meet just its own slider.
        s->removeFromParent();
    }
}

TEST_F(CarouselTest, TapsStepToTheNeighbourAndBeyondTheEndsEaseBackElastically) {
    struct Case {
        const char* name;
        int startIndex;
        float preDrag;  // moved before lifting, less than the tap distance of 36 unless a drag
        float liftX;
        int expectedIndex;
        bool elastic;
    };
    const Case cases[] = {
        {"right half steps to the next item", 1, 0.f, 1000.f, 2, false},
        {"left half steps to the previous item", 1, 0.f, 280.f, 0, false},
        {"on the centre line re-centres", 1, 10.f, 640.5f, 1, false},
        {"left half beyond the first item", 0, 15.f, 200.f, 0, true},
        {"right half beyond the last item", 4, -15.f, 1100.f, 4, true},
        {"a drag past the last item is no tap", 4, -80.f, 900.f, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VexaSliderNew* s = carousel(5);
        s->moveToIndex(c.startIndex, -1.f);
        // Starts the finger so that four equal moves end at liftX: for a lift at 200 after 15
        // points it begins at 185 and moves 3.75 at a time. With no preDrag there are no moves.
        float from = c.liftX - c.preDrag;
        drag({from, kCentreY}, {c.preDrag / 4.f, 0}, c.preDrag != 0.f ? 4 : 0);
        touchEnd({c.liftX, kCentreY});
        EXPECT_EQ(s->getCurrentIndex(), c.expectedIndex);

        float target = restingX(c.expectedIndex);
        float beyond = overshoot([s] { return s->getCurrentSlidePos(); }, target, 40);
        EXPECT_NEAR(s->getCurrentSlidePos(), target, 0.01f);
        // The elastic return belongs to taps that ask for an item beyond an end. The 80 point drag
        // past the last item also returns to index 4, but with the plain ease.
        if (c.elastic) {
            EXPECT_GT(beyond, 1.f) << "an elastic return swings past the item";
        } else {
            EXPECT_LT(beyond, 0.01f) << "an ease-out never passes the item";
        }
        s->removeFromParent();
    }
}

TEST_F(CarouselTest, WithAlignmentAButtonOnAPageThatWasNotCentredCannotBePressed) {
    struct Case {
        bool align;
        int expectedPresses;
        int expectedIndex;
    };
    for (const Case& c : {Case{true, 0, 1}, Case{false, 1, 0}}) {
        SCOPED_TRACE(c.align ? "aligned" : "not aligned");
        journal.clear();
        VexaSliderNew* s = carousel(0);
        s->setAlignToTarget(c.align);
        for (int page = 0; page < 3; ++page) addPage(s, page);
        // Pages are 400 wide: page 1 sits 401 to the right of the centre line.
        tapAt({1041, kCentreY});
        // With alignment the button on page 1 is refused, and the touch becomes a tap on the right
        // half, which steps to index 1. Without it the press uses up the touch and the list stays
        // at 0.
        EXPECT_EQ(presses(101), c.expectedPresses);
        EXPECT_EQ(s->getCurrentIndex(), c.expectedIndex) << "the touch counts as a tap when no button took it";
        s->removeFromParent();
    }
}

TEST_F(CarouselTest, OfOverlappingButtonsTheLastRegisteredOneIsHeldAndPressed) {
    VexaSliderNew* s = carousel(0);
    VexaButton* under = addPage(s, 0);
    // Placed in the same page so that both buttons cover the touch point; it is registered after
    // the one beneath.
    auto* over = VexaButton::create(kButton, "", 220.f, 150.f, menu, 200);
    under->getParent()->addChild(over);
    s->addButtonReference(over);
    touchBegin({650, kCentreY});
    EXPECT_EQ(s->currentlyTouchedButtonOrNull(), over);
    EXPECT_NEAR(bgScale(over), 1.1f, 1e-5f);
    EXPECT_NEAR(bgScale(under), 1.f, 1e-5f) << "a button the touch does not hold must not look held";
    touchEnd({650, kCentreY});
    EXPECT_EQ(presses(200), 1);
    EXPECT_EQ(presses(100), 0);
}

TEST_F(CarouselTest, AutomaticStepsWrapAroundAndWaitForTouches) {
    VexaSliderNew* s = carousel(3);
    // One second between steps and 0.2 s for the move. At 60 frames a second, 50 frames are too
    // early for the first step and 70 are past it.
    s->setAutomaticSlideEnabled(1.f, 0.2f);
    frames(50);
    EXPECT_EQ(s->getCurrentIndex(), 0);
    frames(20);
    EXPECT_EQ(s->getCurrentIndex(), 1);
    frames(30);
    EXPECT_NEAR(s->getCurrentSlidePos(), restingX(1), 0.01f);
    frames(30);
    EXPECT_EQ(s->getCurrentIndex(), 2);
    frames(60);
    EXPECT_EQ(s->getCurrentIndex(), 0) << "after the last item comes the first";
    frames(20);
    EXPECT_NEAR(s->getCurrentSlidePos(), restingX(0), 0.01f);

    // A tap restarts the countdown.
    frames(20);  // 0.5 s to the next step
    tapAt({640.5f, kCentreY});
    // 40 frames after the tap no step has come, and after 70 it has, so the full second counts
    // from the tap.
    frames(40);
    EXPECT_EQ(s->getCurrentIndex(), 0);
    frames(30);
    EXPECT_EQ(s->getCurrentIndex(), 1);

    // A finger held still keeps the list where it is.
    frames(20);
    touchBegin({640.5f, kCentreY});
    // Two seconds, enough for a step if the finger did not hold the countdown back.
    frames(120);
    EXPECT_EQ(s->getCurrentCenterNode(), nullptr);
    touchEnd({640.5f, kCentreY});
    EXPECT_EQ(s->getCurrentIndex(), 1);
}

TEST_F(CarouselTest, MoveToIndexClampsToTheEnds) {
    struct Case {
        int index;
        int expected;
    };
    for (const Case& c : {Case{-5, 0}, Case{1, 1}, Case{99, 2}}) {
        SCOPED_TRACE(c.index);
        VexaSliderNew* s = carousel(3);
        s->moveToIndex(c.index, -1.f);
        EXPECT_EQ(s->getCurrentIndex(), c.expected);
        EXPECT_FLOAT_EQ(s->getCurrentSlidePos(), restingX(c.expected));

        s->moveToIndex(0, -1.f);
        // The second round starts from item 0 with a duration: the index is already the new one
        // while the position has yet to move, and 25 frames, 0.42 s, outlast the 0.3 s.
        s->moveToIndex(c.index, 0.3f);
        EXPECT_EQ(s->getCurrentIndex(), c.expected) << "the centre item is set when the move starts";
        EXPECT_FLOAT_EQ(s->getCurrentSlidePos(), restingX(0));
        frames(25);
        EXPECT_NEAR(s->getCurrentSlidePos(), restingX(c.expected), 0.01f);
        s->removeFromParent();
    }
}

TEST_F(CarouselTest, NearestItemOffsetsAreClampedToAThousandPoints) {
    VexaSliderNew* s = carousel(12);
    // 1000 / 201 is just under 5, so item 5 is nearest. An unclamped -5000 would reach past the
    // last item and give 11.
    EXPECT_EQ(s->getNearestNodeIndex(-1000.f, false), 5);
    EXPECT_EQ(s->getNearestNodeIndex(-5000.f, false), 5);
    EXPECT_EQ(s->getNearestNodeIndex(-5000.f, true), 5);
    s->moveToIndex(11, -1.f);
    // A positive offset looks towards earlier items: 1000 points back from item 11 is about five
    // items, which gives 6.
    EXPECT_EQ(s->getNearestNodeIndex(5000.f, false), 6);
    // Nothing lies beyond the last item: the nearest one anywhere is taken.
    EXPECT_EQ(s->getNearestNodeIndex(-30.f, true), 11);
}

TEST_F(CarouselTest, AControllerSelectionScrollsItsPageIntoView) {
    VexaSliderNew* s = carousel(0);
    std::vector<VexaButton*> buttons;
    for (int page = 0; page < 3; ++page) buttons.push_back(addPage(s, page));
    VexaButton* outside = VexaButton::create(kButton, "", 100.f, 100.f, menu, 9);
    menu->addContentChild(outside, 1);

    EXPECT_EQ(buttons[2]->getOwningSliderOrNull(), s);
    EXPECT_EQ(buttons[2]->getOwningSliderInterfaceOrNull(), static_cast<VexaSliderInterface*>(s));
    EXPECT_EQ(outside->getOwningSliderOrNull(), nullptr);
    EXPECT_EQ(outside->getOwningSliderInterfaceOrNull(), nullptr);

    buttons[2]->getOwningSliderInterfaceOrNull()->makeSureSliderItemIsVisible(buttons[2]);
    EXPECT_EQ(s->getCurrentIndex(), 2);
    frames(15);
    // Pages are 401 apart, so page 2 lies 802 beyond the first page's resting place at 639.
    EXPECT_NEAR(s->getCurrentSlidePos(), 639.f - 802.f, 0.01f);

    // Already the centre page, or not in the slider at all: nothing moves.
    s->setCurrentSlidePos(-150.f);
    s->makeSureSliderItemIsVisible(buttons[2]);
    s->makeSureSliderItemIsVisible(outside);
    frames(15);
    EXPECT_FLOAT_EQ(s->getCurrentSlidePos(), -150.f);
}

TEST_F(CarouselTest, ATouchThatEndsWhileTheListenerRefusesLeavesTheListWhereTheFingerLeftIt) {
    for (bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "accepted");
        RecordingSliderListener listener;
        VexaSliderNew* s = carousel(3, &listener);
        drag({640, kCentreY}, {-20, 0}, 4);
        // Changed after the drag and before the lift, so that just the end of the touch is
        // refused.
        listener.pressable = !refuse;
        touchEnd({560, kCentreY});
        frames(40);
        EXPECT_NEAR(s->getCurrentSlidePos(), refuse ? restingX(0) - 80.f : restingX(1), 0.01f);
        EXPECT_EQ(listener.slided, refuse ? 0 : 1);
        // A refused end does not finish the touch: the slider still reports touching, and the list
        // stays the 80 points away where the drag left it.
        EXPECT_EQ(s->currentlyTouching(), refuse);
        s->removeFromParent();
    }
}

TEST_F(CarouselTest, ACancelledTouchLetsGoOfItsButtonAndComesToRestOnAnItem) {
    VexaSliderNew* s = carousel(0);
    std::vector<VexaButton*> buttons;
    for (int page = 0; page < 3; ++page) buttons.push_back(addPage(s, page));
    // 20 points in all, short enough for the button to stay held, so that the cancel is what lets
    // go of it.
    drag({640, kCentreY}, {-10, 0}, 2);
    ASSERT_EQ(s->currentlyTouchedButtonOrNull(), buttons[0]);
    engine::Director::getInstance().handleTouchCancel(1);
    EXPECT_FALSE(s->currentlyTouching());
    EXPECT_NEAR(bgScale(buttons[0]), 1.f, 1e-5f);
    // Unlike a lifted finger, the cancel neither presses the button nor moves on to another page.
    EXPECT_EQ(s->getCurrentIndex(), 0);
    frames(40);
    EXPECT_NEAR(s->getCurrentSlidePos(), restingX(0), 0.01f);
    EXPECT_EQ(presses(100), 0);
}

TEST_F(CarouselTest, RemovingAnItemClosesTheGap) {
    VexaSliderNew* s = carousel(3);
    const std::vector<engine::Node*> nodes = itemNodes;

    // The first index on either side of the valid range 0 to 2.
    for (int bad : {-1, 3}) {
        reports.clear();
        s->removeIndex(bad);
        EXPECT_TRUE(reported("Invalid index in VexaSliderNew::removeIndex, ignoring remove call")) << bad;
        EXPECT_EQ(s->getItemCount(), 3u);
    }

    // Holds a reference of its own, so that the node can still be asked for its parent after the
    // slider has let go of it.
    engine::RefPtr<engine::Node> removed(nodes[1]);
    s->removeIndex(1);
    ASSERT_EQ(s->getItemCount(), 2u);
    EXPECT_EQ(removed->getParent(), nullptr);
    EXPECT_FLOAT_EQ(nodes[2]->getPositionX(), 202.f) << "the last item moves into the freed slot";
    engine::Sprite* added = engine::Sprite::create(kWide);
    s->addListNode(added, false);
    EXPECT_FLOAT_EQ(added->getPositionX(), 403.f);

    // The centre item goes: the one before it becomes the centre, or none at the front.
    s->moveToIndex(2, -1.f);
    s->removeIndex(2);
    // With the last item gone the index falls from 2 to 1, and the list is at that item's resting
    // place without an ease.
    EXPECT_EQ(s->getCurrentIndex(), 1);
    EXPECT_FLOAT_EQ(s->getCurrentSlidePos(), restingX(1));
    s->moveToIndex(0, -1.f);
    s->removeIndex(0);
    EXPECT_EQ(s->getCurrentCenterNode(), nullptr);
    EXPECT_FLOAT_EQ(nodes[2]->getPositionX(), 1.f);
}

TEST_F(CarouselTest, RemovingAPageLetsGoOfTheButtonTheTouchHolds) {
    VexaSliderNew* s = carousel(0);
    VexaButton* first = addPage(s, 0);
    addPage(s, 1);
    touchBegin({640, kCentreY});
    ASSERT_EQ(s->currentlyTouchedButtonOrNull(), first);
    // The page takes its button with it, so the slider must drop its pointer here, before the
    // touch ends. From this line on the test does not use first either.
    s->removeIndex(0);
    EXPECT_EQ(s->currentlyTouchedButtonOrNull(), nullptr);
    touchEnd({640, kCentreY});
    EXPECT_EQ(presses(100), 0);
    EXPECT_EQ(s->getItemCount(), 1u);
}

TEST_F(CarouselTest, TheTurningCardLookFollowsEachItemsDistanceFromTheCentre) {
    VexaSliderNew* s = carousel(12);
    s->set3Deffect(true, 40.f, 2.f);
    const std::vector<engine::Node*>& byItem = itemNodes;

    // Width after the shrink (eased sine-out to 0.3) and the turn (cosine of the angle).
    auto turnedScale = [](float p) {
        return (1.f - 0.7f * std::sin(p * engine::kPi / 2.f)) * std::cos(engine::degToRad(40.f * p));
    };
    // Distances of one and two items in a 1280 wide slider: p1 is about 0.24, which gives a width
    // of about 0.74.
    const float p1 = 1.5f * 201.f / 1280.f, p2 = 1.5f * 402.f / 1280.f;

    EXPECT_FLOAT_EQ(byItem[0]->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(byItem[0]->getPositionX(), 1.f);
    EXPECT_NEAR(byItem[1]->getScaleX(), turnedScale(p1), 1e-4f);
    EXPECT_NEAR(byItem[2]->getScaleX(), turnedScale(p2), 1e-4f);
    EXPECT_FLOAT_EQ(byItem[1]->getScaleY(), 1.f);
    // Drawn towards the centre by half the distance beyond half a width, and lifted a little.
    EXPECT_NEAR(byItem[1]->getPositionX(), 202.f - 101.f / 2.f, 1e-3f);
    EXPECT_NEAR(byItem[1]->getPositionY(), 0.02f * 101.f, 1e-3f);
    EXPECT_NEAR(byItem[2]->getPositionX(), 403.f - 302.f / 2.f, 1e-3f);
    EXPECT_GT(byItem[0]->getZOrder(), byItem[1]->getZOrder());
    EXPECT_GT(byItem[1]->getZOrder(), byItem[2]->getZOrder());
    // Beyond 1.5 slider widths items are hidden.
    EXPECT_TRUE(byItem[9]->isVisible());
    EXPECT_FALSE(byItem[10]->isVisible());

    // The look follows the list the next frame: the first item is now on the left.
    s->moveToIndex(2, -1.f);
    // The look is worked out in the frame update, so scales and positions are still the old ones
    // until a frame has run.
    frames(1);
    EXPECT_NEAR(byItem[0]->getScaleX(), turnedScale(p2), 1e-4f);
    // Items on the left are shifted to the right by the same rule: 1 + 151 = 152.
    EXPECT_NEAR(byItem[0]->getPositionX(), 1.f + 302.f / 2.f, 1e-3f);
    EXPECT_NEAR(byItem[2]->getScaleX(), 1.f, 1e-5f);
    EXPECT_FLOAT_EQ(byItem[2]->getPositionX(), 403.f);
    EXPECT_GT(byItem[2]->getZOrder(), byItem[1]->getZOrder());
    // From item 2 it is eight items away, 1608 points, and so within the limit again.
    EXPECT_TRUE(byItem[10]->isVisible());
}
