// Sprites drawn offscreen land where their transforms put them, oriented and coloured right.
#include <cstring>
#include <functional>

#include "RenderTestSupport.h"

using namespace engine;
using namespace rendertest;

namespace {

// The tests in this fixture share one pattern: build sprites, add them to mScene, call
// drawAndRead() for an offscreen picture, then look for colours in it. Image coordinates in the
// checks run with y upwards, like node positions, so a larger y is nearer the top. Tests that loop
// over a table empty mScene at the start of each turn.
class SpriteRenderTest : public RenderTest {};

// Rotates a top-row-first picture a quarter turn clockwise, as atlases store turned frames.
Image rotatedClockwise(const Image& in) {
    // Width and height trade places, so a 40 by 20 picture becomes 20 by 40, while the byte count
    // stays the same.
    Image out;
    out.width = in.height;
    out.height = in.width;
    out.rgba.resize(in.rgba.size());
    for (int ny = 0; ny < out.height; ++ny)
        for (int nx = 0; nx < out.width; ++nx) {
            // Walks the output and looks up the source of each pixel. The new top-left (0, 0)
            // comes from column 0 of the last source row, the old bottom-left, which is what a
            // clockwise turn puts there.
            int ox = ny, oy = in.height - 1 - nx;
            // The index is cast to size_t before multiplying so the arithmetic is not done in int;
            // four bytes make one RGBA pixel.
            std::memcpy(&out.rgba[(static_cast<size_t>(ny) * out.width + nx) * 4],
                        &in.rgba[(static_cast<size_t>(oy) * in.width + ox) * 4], 4);
        }
    return out;
}

}  // namespace

// Each case places one 40 by 20 red sprite and compares the box of red pixels with inclusive
// bounds. A centred sprite at (100, 60) therefore covers x 80 to 119 and y 50 to 69. The trailing
// 0 in each expected box is not compared; the count is worked out from the bounds instead.
TEST_F(SpriteRenderTest, TransformsPlaceTheSpriteWhereTheyShould) {
    struct Case {
        const char* name;
        std::function<void(Node* parent, Sprite* s)> setup;
        PixelBox expected;
    } cases[] = {
        {"centre anchor", [](Node*, Sprite* s) { s->setPosition(100, 60); }, {80, 50, 119, 69, 0}},
        {"lower-left anchor",
         [](Node*, Sprite* s) {
             s->setAnchorPoint({0, 0});
             s->setPosition(10, 10);
         },
         {10, 10, 49, 29, 0}},
        {"upper-right anchor",
         [](Node*, Sprite* s) {
             s->setAnchorPoint({1, 1});
             s->setPosition(300, 200);
         },
         {260, 180, 299, 199, 0}},
        {"uniform scale about the anchor",
         [](Node*, Sprite* s) {
             s->setPosition(160, 120);
             s->setScale(2);
         },
         {120, 100, 199, 139, 0}},
        {"separate x and y scale",
         [](Node*, Sprite* s) {
             s->setPosition(160, 120);
             // 40 by 20 becomes 20 by 60, so the box reaches 10 pixels to each side of x 160 and
             // 30 above and below y 120.
             s->setScale(0.5f, 3);
         },
         {150, 90, 169, 149, 0}},
        {"quarter turn",
         [](Node*, Sprite* s) {
             s->setPosition(160, 120);
             // The turn swaps the sprite's extents to 20 by 40 about its centre. A solid colour
             // cannot show the direction of the turn; the orientation test covers that.
             s->setRotation(90);
         },
         {150, 100, 169, 139, 0}},
        {"parent moved and scaled",
         [](Node* p, Sprite* s) {
             p->setPosition(50, 40);
             p->setScale(2);
             s->setAnchorPoint({0, 0});
             // The parent's scale applies to the child's offset as well as its size: 50 + 2 * 10 =
             // 70 and 40 + 2 * 5 = 50, with the picture drawn 80 by 40.
             s->setPosition(10, 5);
         },
         {70, 50, 149, 89, 0}},
        {"parent turned clockwise",
         [](Node* p, Sprite* s) {
             p->setPosition(160, 120);
             p->setRotation(90);
             // The child's corner sits on the pivot, so the direction shows: clockwise, its
             // 40-pixel length points down from y 120 to 80 and its 20-pixel height points right
             // from x 160 to 180.
             s->setAnchorPoint({0, 0});
         },
         {160, 80, 179, 119, 0}},
    };
    // Held here so that the one texture serves every case, whatever removeAllChildren() releases
    // between them.
    RefPtr<Texture2D> tex(texture(solidImage(40, 20, {255, 0, 0, 255})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mScene->removeAllChildren();
        Node* parent = Node::create();
        Sprite* s = Sprite::createWithTexture(tex.get());
        ASSERT_NE(s, nullptr);
        parent->addChild(s);
        mScene->addChild(parent);
        c.setup(parent, s);
        Image img = drawAndRead();
        PixelBox b = findColor(img, kRed);
        EXPECT_EQ(b.minX, c.expected.minX);
        EXPECT_EQ(b.minY, c.expected.minY);
        EXPECT_EQ(b.maxX, c.expected.maxX);
        EXPECT_EQ(b.maxY, c.expected.maxY);
        // Every pixel of the box is the sprite's: nothing is missing inside it.
        EXPECT_EQ(b.count, (c.expected.maxX - c.expected.minX + 1) * (c.expected.maxY - c.expected.minY + 1));
    }
}

// Expected colours are listed as they appear on screen. The unturned picture has red top-left,
// green top-right, blue bottom-left and yellow bottom-right. The lambdas capture the two textures
// by reference, so both are declared before the table.
TEST_F(SpriteRenderTest, PictureOrientationFollowsFlipsRotationAndFrames) {
    Image quarters = quartersImage(40, 40);
    RefPtr<Texture2D> upright(texture(quarters));
    RefPtr<Texture2D> turned(texture(rotatedClockwise(quarters)));
    struct Case {
        const char* name;
        std::function<Sprite*()> make;
        Rgba topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"upright", [&] { return Sprite::createWithTexture(upright.get()); }, kRed, kGreen, kBlue, kYellow},
        {"flipped in x",
         [&] {
             Sprite* s = Sprite::createWithTexture(upright.get());
             s->setFlipX(true);
             return s;
         },
         kGreen, kRed, kYellow, kBlue},
        {"flipped in y",
         [&] {
             Sprite* s = Sprite::createWithTexture(upright.get());
             s->setFlipY(true);
             return s;
         },
         kBlue, kYellow, kRed, kGreen},
        {"turned clockwise",
         [&] {
             Sprite* s = Sprite::createWithTexture(upright.get());
             // Clockwise, the bottom-left blue moves to the top-left and the top-left red to the
             // top-right.
             s->setRotation(90);
             return s;
         },
         kBlue, kRed, kYellow, kGreen},
        {"frame stored turned in its atlas",
         [&] { return Sprite::createWithSpriteFrame(SpriteFrame::create(turned.get(), Rect(0, 0, 40, 40), true)); },
         kRed, kGreen, kBlue, kYellow},
        {"turned frame flipped in x",
         [&] {
             // The flip must act on the picture as shown, after the stored turn is undone, so the
             // colours match the plain "flipped in x" case. The frame is square, so these cases
             // say nothing about swapped width and height.
             Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(turned.get(), Rect(0, 0, 40, 40), true));
             s->setFlipX(true);
             return s;
         },
         kGreen, kRed, kYellow, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mScene->removeAllChildren();
        Sprite* s = c.make();
        ASSERT_NE(s, nullptr);
        s->setPosition(160, 120);  // covers x 140..179, y 100..139
        mScene->addChild(s);
        Image img = drawAndRead();
        // The four samples lie at the middle of each 20-pixel quarter, away from the seams where
        // filtering could mix colours.
        EXPECT_TRUE(near(pixelAt(img, 150, 130), c.topLeft));
        EXPECT_TRUE(near(pixelAt(img, 170, 130), c.topRight));
        EXPECT_TRUE(near(pixelAt(img, 150, 110), c.bottomLeft));
        EXPECT_TRUE(near(pixelAt(img, 170, 110), c.bottomRight));
    }
}

TEST_F(SpriteRenderTest, TextureRectShowsOnlyItsPartAndSetsTheSize) {
    RefPtr<Texture2D> tex(texture(quartersImage(40, 40)));
    // The top-right quarter, in pixels from the top-left.
    Sprite* s = Sprite::createWithTexture(tex.get(), Rect(20, 0, 20, 20));
    ASSERT_NE(s, nullptr);
    // The content size follows the rectangle, not the 40 by 40 texture.
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 100);
    mScene->addChild(s);
    Image img = drawAndRead();
    PixelBox g = findColor(img, kGreen);
    // 400 green pixels starting at (100, 100) mean the whole quarter is drawn at its own size; the
    // red check then shows that no neighbouring quarter leaks in.
    EXPECT_EQ(g.count, 20 * 20);
    EXPECT_EQ(g.minX, 100);
    EXPECT_EQ(g.minY, 100);
    EXPECT_TRUE(findColor(img, kRed).empty());
}

// Picture alpha and sprite opacity multiply. In the last case 128 * 128 / 255 is about 64, so over
// white the green and blue channels fall to 255 - 64 = 191 while red stays at 255.
TEST_F(SpriteRenderTest, ColourAndOpacityTintAndFadeThePicture) {
    struct Case {
        Color4B pixel;
        Color3B color;
        uint8_t opacity;
        bool whiteBackdrop;
        Rgba expected;
    } cases[] = {
        {{255, 255, 255, 255}, {255, 128, 0}, 255, false, {255, 128, 0, 255}},
        {{255, 255, 255, 255}, {255, 255, 255}, 128, false, {128, 128, 128, 255}},
        {{255, 255, 255, 255}, {0, 255, 0}, 64, false, {0, 64, 0, 255}},
        // Half-transparent picture pixels blend as premultiplied over what is below.
        {{255, 0, 0, 128}, {255, 255, 255}, 255, false, {128, 0, 0, 255}},
        {{255, 0, 0, 128}, {255, 255, 255}, 255, true, {255, 127, 127, 255}},
        {{255, 0, 0, 128}, {255, 255, 255}, 128, true, {255, 191, 191, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "colour " << int(c.color.r) << "," << int(c.color.g) << ","
                                          << int(c.color.b) << " opacity " << int(c.opacity) << " pixel alpha "
                                          << int(c.pixel.a) << (c.whiteBackdrop ? " on white" : " on black"));
        mScene->removeAllChildren();
        // Added before the sprite so that it lies underneath; without it the sprite blends over
        // black.
        if (c.whiteBackdrop) mScene->addChild(LayerColor::create({255, 255, 255, 255}));
        Sprite* s = Sprite::createWithTexture(texture(solidImage(16, 16, c.pixel)));
        s->setColor(c.color);
        s->setOpacity(c.opacity);
        s->setPosition(160, 120);
        mScene->addChild(s);
        Image img = drawAndRead();
        Rgba got = pixelAt(img, 160, 120);
        // A tolerance of 3 leaves room for rounding in the blend.
        EXPECT_TRUE(near(got, c.expected, 3)) << got.r << "," << got.g << "," << got.b;
    }
}

// Child positions count from the parent's lower-left corner, here (140, 100). The negative child
// is thus centred at (170, 120) and covers x 150 to 189, the positive one at (150, 120) covers x
// 130 to 169, and the parent covers x 140 to 179. Each sample point is chosen for the sprites that
// overlap there.
TEST_F(SpriteRenderTest, NegativeChildrenDrawBeneathTheirParent) {
    RefPtr<Texture2D> red(texture(solidImage(40, 40, {255, 0, 0, 255})));
    RefPtr<Texture2D> green(texture(solidImage(40, 40, {0, 255, 0, 255})));
    Sprite* parent = Sprite::createWithTexture(red.get());
    parent->setPosition(160, 120);
    Sprite* below = Sprite::createWithTexture(green.get());
    below->setPosition(30, 20);  // overlaps the parent's right half
    parent->addChild(below, -1);
    Sprite* above = Sprite::createWithTexture(green.get());
    above->setPosition(10, 20);  // overlaps its left half
    parent->addChild(above, 1);
    mScene->addChild(parent);
    Image img = drawAndRead();
    EXPECT_TRUE(near(pixelAt(img, 170, 120), kRed));    // parent over the negative child
    EXPECT_TRUE(near(pixelAt(img, 145, 120), kGreen));  // positive child over the parent
    EXPECT_TRUE(near(pixelAt(img, 185, 120), kGreen));  // negative child where the parent is not
}

// With no texture to give a size, setContentSize() alone decides the area: 30 * 10 = 300 pixels,
// with rows 200 to 209.
TEST_F(SpriteRenderTest, UntexturedSpriteFillsItsContentSizeWithItsColour) {
    Sprite* s = Sprite::create();
    s->setContentSize({30, 10});
    s->setColor({0, 0, 255});
    s->setAnchorPoint({0, 0});
    s->setPosition(5, 200);
    mScene->addChild(s);
    Image img = drawAndRead();
    PixelBox b = findColor(img, kBlue);
    EXPECT_EQ(b.count, 300);
    EXPECT_EQ(b.minX, 5);
    EXPECT_EQ(b.maxY, 209);
}
