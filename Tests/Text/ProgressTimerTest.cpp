// Progress bars: the part of the picture a bar or a radial sweep shows, as geometry on the null
// renderer and as pixels offscreen, and the actions that move the percentage.
#include "Actions.h"
#include "ProgressTimer.h"
#include "TextTestSupport.h"

using namespace engine;

namespace {

// A 100 x 50 picture with its lower-left corner at (10, 20): fraction (fx, fy) is world point
// (10 + 100 fx, 20 + 50 fy).
class ProgressGeometry : public texttest::NullRenderTest {
protected:
    ProgressTimer* timer(ProgressTimer::Type type, float percentage) {
        Texture2D* tex = Texture2D::createWithImage(rendertest::solidImage(100, 50, {0, 255, 0, 255}));
        ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(tex));
        // ASSERT cannot be used in a helper that returns a value, so a null timer is reported here
        // and the calls after it would still run.
        EXPECT_NE(t, nullptr);
        t->setAnchorPoint({0, 0});
        t->setPosition(10, 20);
        t->setType(type);
        // Type and percentage are set before the tests change midpoint, rate or direction, so
        // those later setters must take effect on a timer that is already filled.
        t->setPercentage(percentage);
        return t;
    }
    // Total area of the submitted triangles, as a share of the picture.
    double drawnShare(ProgressTimer* t) {
        // Drawing is what fills the renderer's list of issued batches, which the loop then reads
        // and which stays available to the caller afterwards.
        drawVertices(t);
        double area = 0;
        for (const DrawBatch& b : mRenderer.issued())
            for (size_t i = 0; i + 2 < b.indices.size(); i += 3) {
                const Vertex& p = b.vertices[b.indices[i]];
                const Vertex& q = b.vertices[b.indices[i + 1]];
                const Vertex& r = b.vertices[b.indices[i + 2]];
                // Half the cross product of two edges is the triangle's area. The absolute value
                // makes the winding irrelevant, but overlapping triangles would be counted twice,
                // so a matching share also shows that they do not overlap.
                area += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5;
            }
        return area / (100.0 * 50.0);
    }
    // Undoes the placement made by timer(): world x 40 becomes (40 - 10) / 100 = 0.3. Those
    // offsets and sizes must stay in step with the helper. With no vertices the start values would
    // come back as a meaningless box.
    static Rect fractionBox(const std::vector<Vertex>& v) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vertex& p : v) {
            x0 = std::min(x0, (p.x - 10) / 100), x1 = std::max(x1, (p.x - 10) / 100);
            y0 = std::min(y0, (p.y - 20) / 50), y1 = std::max(y1, (p.y - 20) / 50);
        }
        // Rect takes an origin and a size, not two corners.
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// Compares edges within a small margin, since the fractions have been through float arithmetic.
// 1e-4 is a hundredth of a unit across the 100-wide picture.
void expectBox(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.minX(), want.minX(), 1e-4) << what;
    EXPECT_NEAR(got.maxX(), want.maxX(), 1e-4) << what;
    EXPECT_NEAR(got.minY(), want.minY(), 1e-4) << what;
    EXPECT_NEAR(got.maxY(), want.maxY(), 1e-4) << what;
}

TEST_F(ProgressGeometry, BarShowsTheShareFromItsMidpointAlongItsChangeRate) {
    struct Case {
        const char* what;
        Vec2 midpoint, rate;
        bool reverse;
        float percentage;
        Rect shown;  // in fractions of the picture
    };
    // Along an axis with rate 1 the shown part starts at midpoint * (1 - share) and is as long as
    // the share; along an axis with rate 0 it is the whole side. From the right at 30 % that is 1
    // * 0.7 = 0.7 with length 0.3, and from the middle at 50 % it is 0.5 * 0.5 = 0.25 with length
    // 0.5. Reversing mirrors the midpoint, so 0 acts as 1.
    const Case cases[] = {
        {"from the left", {0, 0.5f}, {1, 0}, false, 30, {0, 0, 0.3f, 1}},
        {"from the right", {1, 0.5f}, {1, 0}, false, 30, {0.7f, 0, 0.3f, 1}},
        {"from the left, reversed", {0, 0.5f}, {1, 0}, true, 30, {0.7f, 0, 0.3f, 1}},
        {"from the bottom", {0.5f, 0}, {0, 1}, false, 40, {0, 0, 1, 0.4f}},
        {"from the top", {0.5f, 1}, {0, 1}, false, 40, {0, 0.6f, 1, 0.4f}},
        {"from the middle out", {0.5f, 0.5f}, {1, 0}, false, 50, {0.25f, 0, 0.5f, 1}},
        {"both axes from a corner", {0, 0}, {1, 1}, false, 50, {0, 0, 0.5f, 0.5f}},
        {"full", {0, 0.5f}, {1, 0}, false, 100, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        ProgressTimer* t = timer(ProgressTimer::Type::Bar, c.percentage);
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setReverseDirection(c.reverse);
        std::vector<Vertex> v = drawVertices(t);
        ASSERT_EQ(v.size(), 4u) << c.what;
        expectBox(fractionBox(v), c.shown, c.what);
        // Texture coordinates follow: u runs with x, v = 0 is the picture's top.
        for (const Vertex& p : v) {
            // The bar must crop the picture and not squeeze it: at 30 % from the left its right
            // edge has u = 0.3, not 1.
            EXPECT_NEAR(p.u, (p.x - 10) / 100, 1e-4) << c.what;
            EXPECT_NEAR(p.v, 1 - (p.y - 20) / 50, 1e-4) << c.what;
        }
    }
}

TEST_F(ProgressGeometry, RadialSweepsClockwiseFromTwelve) {
    struct Case {
        float percentage;
        bool reverse;
        Vec2 midpoint;
        double share;
        Rect box;  // the swept region's bounds, in fractions
    };
    // Angles are measured in fractions of the picture, not in world units. That is why 12.5 %, an
    // eighth of a turn, ends exactly in the corner of a 100 x 50 picture and covers 0.5 * 0.5 / 2
    // = 0.125 of it. In world units a 45 degree ray would leave through the top edge halfway to
    // the corner.
    const Case cases[] = {
        {25, false, {0.5f, 0.5f}, 0.25, {0.5f, 0.5f, 0.5f, 0.5f}},     // 12 to 3 o'clock
        {25, true, {0.5f, 0.5f}, 0.25, {0, 0.5f, 0.5f, 0.5f}},         // 12 to 9 o'clock
        {12.5f, false, {0.5f, 0.5f}, 0.125, {0.5f, 0.5f, 0.5f, 0.5f}}, // to the top-right corner
        {50, false, {0.5f, 0.5f}, 0.5, {0.5f, 0, 0.5f, 1}},
        {75, true, {0.5f, 0.5f}, 0.75, {0, 0, 1, 1}},
        {100, false, {0.5f, 0.5f}, 1.0, {0, 0, 1, 1}},
        {25, false, {0, 0}, 1.0, {0, 0, 1, 1}},  // about a corner a quarter turn covers it all
        {50, false, {0.5f, 0}, 0.5, {0.5f, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        ProgressTimer* t = timer(ProgressTimer::Type::Radial, c.percentage);
        t->setReverseDirection(c.reverse);
        t->setMidpoint(c.midpoint);
        std::string what = std::to_string(c.percentage) + (c.reverse ? " reversed" : "");
        // Share and bounds are both needed: 25 % and 12.5 % have the same bounds, while 25 %
        // forward and reversed have the same share. This call also has to come first, because the
        // next lines read the batches it drew.
        EXPECT_NEAR(drawnShare(t), c.share, 1e-3) << what;
        std::vector<Vertex> v;
        for (const DrawBatch& b : mRenderer.issued()) v.insert(v.end(), b.vertices.begin(), b.vertices.end());
        expectBox(fractionBox(v), c.box, what);
    }
}

// An empty timer must submit no vertices at all, not a quad of zero size.
TEST_F(ProgressGeometry, NothingIsDrawnAtZero) {
    for (ProgressTimer::Type type : {ProgressTimer::Type::Bar, ProgressTimer::Type::Radial}) {
        ProgressTimer* t = timer(type, 0);
        EXPECT_TRUE(drawVertices(t).empty());
    }
}

TEST_F(ProgressGeometry, ClampsItsSettingsAndTakesTheSpritesSize) {
    ProgressTimer* t = timer(ProgressTimer::Type::Bar, 150);
    EXPECT_EQ(t->getPercentage(), 100.f);
    t->setPercentage(-3);
    EXPECT_EQ(t->getPercentage(), 0.f);
    // Each component is clamped to 0..1 by itself, so 2 becomes 1 and -1 becomes 0.
    t->setMidpoint({2, -1});
    EXPECT_EQ(t->getMidpoint(), Vec2(1, 0));
    EXPECT_EQ(t->getContentSize(), Size(100, 50));
    // A null sprite is refused with a null result and one report, which is captured here so it can
    // be counted.
    texttest::ReportCapture reports;
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    EXPECT_EQ(reports.reports().size(), 1u);
}

TEST_F(ProgressGeometry, ColourAndOpacityMultiplyTheSpritesOwn) {
    ProgressTimer* t = timer(ProgressTimer::Type::Bar, 100);
    t->getSprite()->setColor({255, 128, 0});
    t->setColor({128, 255, 255});
    t->setOpacity(51);
    std::vector<Vertex> v = drawVertices(t);
    // The colours multiply per channel: 255 * 128 / 255 and 128 * 255 / 255 both give 128, and the
    // sprite's blue of 0 stays 0. Premultiplying gives 128 * 51 / 255 = 25.6, and the expected 25
    // shows that the fraction is dropped.
    ASSERT_EQ(v.size(), 4u);
    // (128, 128, 0) at opacity 51, premultiplied.
    EXPECT_EQ(v[0].color, Color4B(25, 25, 0, 51));
}

TEST_F(ProgressGeometry, ChildrenDrawInTheBarsSpace) {
    ProgressTimer* t = timer(ProgressTimer::Type::Bar, 100);
    Sprite* mark = Sprite::create();
    mark->setContentSize({2, 2});
    mark->setPosition(60, 35);  // 60 % along, 70 % up
    t->addChild(mark, 100);
    std::vector<Vertex> v = drawVertices(t);
    // The bar's four vertices come first and the child's four follow, so index 4 is the child's
    // first corner.
    ASSERT_EQ(v.size(), 8u);
    // The child is 2 x 2 and centred on (60, 35), so its corner is at (59, 34) in the bar's space,
    // and the bar's own position is added to that.
    EXPECT_EQ(v[4].x, 10 + 59.f);
    EXPECT_EQ(v[4].y, 20 + 34.f);
}

// The percentage actions.
class ProgressActions : public texttest::NullRenderTest {
protected:
    // Steps the action manager directly with a fixed time of 1/60 second, so results do not depend
    // on a real clock.
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance().getActionManager().update(1.f / 60.f);
    }
};

TEST_F(ProgressActions, ProgressToMovesFromTheCurrentPercentage) {
    // The timer has no parent to keep it alive, so the test holds a reference, and it calls
    // onEnter and onExit by hand because the node never joins a scene.
    RefPtr<ProgressTimer> t(ProgressTimer::create(Sprite::create()));
    t->onEnter();
    t->setPercentage(20);
    t->runAction(ProgressTo::create(1.f, 80.f));
    frames(1);  // the first step is time zero
    EXPECT_FLOAT_EQ(t->getPercentage(), 20.f);
    frames(30);
    // Thirty steps are half a second: 20 + (80 - 20) * 0.5 = 50.
    EXPECT_NEAR(t->getPercentage(), 50.f, 0.01f);
    frames(30);
    EXPECT_FLOAT_EQ(t->getPercentage(), 80.f);
    // A finished action has to leave the node by itself.
    EXPECT_EQ(t->numberOfRunningActions(), 0u);
    t->onExit();
}

TEST_F(ProgressActions, ProgressFromToAndItsReverse) {
    RefPtr<ProgressTimer> t(ProgressTimer::create(Sprite::create()));
    t->onEnter();
    ProgressFromTo* forward = ProgressFromTo::create(0.5f, 10.f, 90.f);
    // The reverse swaps the two ends and keeps the duration, so the sequence climbs from 10 to 90
    // in thirty steps and falls back in the next thirty.
    t->runAction(Sequence::create(forward, forward->reverse()));
    frames(1);
    EXPECT_FLOAT_EQ(t->getPercentage(), 10.f);
    frames(30);
    EXPECT_FLOAT_EQ(t->getPercentage(), 90.f);
    frames(30);
    EXPECT_FLOAT_EQ(t->getPercentage(), 10.f);
    t->onExit();
}

TEST_F(ProgressActions, OnAnotherKindOfNodeTheyReportAndDoNothing) {
    RefPtr<Node> n(Node::create());
    n->onEnter();
    texttest::ReportCapture reports;
    n->runAction(ProgressTo::create(0.1f, 50.f));
    // Ten steps outlast the 0.1 second action, so a report made on every step would be counted
    // several times.
    frames(10);
    EXPECT_EQ(reports.reports().size(), 1u);
    n->onExit();
}

// Offscreen: a 100 x 100 green picture centred at (160, 120), so it covers x 110..209, y 70..169.
class ProgressRender : public texttest::TextRenderTest {};

TEST_F(ProgressRender, BarsAndSweepsFillTheRightPixels) {
    struct Case {
        const char* what;
        ProgressTimer::Type type;
        Vec2 midpoint, rate;
        bool reverse;
        float percentage;
        rendertest::PixelBox box;  // minX, minY, maxX, maxY, count
    };
    using T = ProgressTimer::Type;
    // Counts follow from the 10000 pixels of the picture: 30 % is 3000 and a quarter sweep is 50 x
    // 50 = 2500. Rows are numbered upwards, so the bar from the top fills 130 to 169. For three
    // quarters the bounds equal the whole picture, and only the count of 7500 shows that a quarter
    // is missing.
    const Case cases[] = {
        {"bar from the left", T::Bar, {0, 0.5f}, {1, 0}, false, 30, {110, 70, 139, 169, 3000}},
        {"bar from the top", T::Bar, {0.5f, 1}, {0, 1}, false, 40, {110, 130, 209, 169, 4000}},
        {"radial quarter", T::Radial, {0.5f, 0.5f}, {1, 1}, false, 25, {160, 120, 209, 169, 2500}},
        {"radial quarter reversed", T::Radial, {0.5f, 0.5f}, {1, 1}, true, 25, {110, 120, 159, 169, 2500}},
        {"radial three quarters", T::Radial, {0.5f, 0.5f}, {1, 1}, false, 75, {110, 70, 209, 169, 7500}},
    };
    RefPtr<Texture2D> tex(texture(rendertest::solidImage(100, 100, {0, 255, 0, 255})));  // outlives each case
    for (const Case& c : cases) {
        // Removes the previous timer, whose green pixels would otherwise be counted with this
        // one's.
        mScene->removeAllChildren();
        ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(tex.get()));
        ASSERT_NE(t, nullptr);
        t->setType(c.type);
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setReverseDirection(c.reverse);
        t->setPercentage(c.percentage);
        t->setPosition(160, 120);
        mScene->addChild(t);
        engine::Image img = drawAndRead();
        rendertest::PixelBox g = rendertest::findColor(img, rendertest::kGreen, 8);
        // Exact counts work because the edges in these cases fall between whole pixels, so none is
        // partly covered.
        EXPECT_EQ(g.count, c.box.count) << c.what;
        EXPECT_EQ(g.minX, c.box.minX) << c.what;
        EXPECT_EQ(g.maxX, c.box.maxX) << c.what;
        EXPECT_EQ(g.minY, c.box.minY) << c.what;
        EXPECT_EQ(g.maxY, c.box.maxY) << c.what;
    }
}

}  // namespace
