// Small interface pictures share atlas pages: one handle, their own names and sizes, and they
// draw exactly as pictures of their own would, after a lost context too.
#include <cstdio>
#include <filesystem>

#include "RenderTestSupport.h"

using namespace engine;
using namespace rendertest;

namespace {

class AtlasPageTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // One directory a test: ctest runs the tests side by side.
        mDir = ::testing::TempDir() + "atlas_page_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(mDir + "/ui");
        std::filesystem::create_directories(mDir + "/misc");
    }
    void TearDown() override {
        RenderTest::TearDown();
        std::filesystem::remove_all(mDir);
    }
    std::string write(const std::string& name, const Image& img) {
        const std::string path = mDir + "/" + name;
        EXPECT_TRUE(writePngFile(path, img));
        return path;
    }
    Sprite* place(Texture2D* t, float x, float y) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(x, y);
        mScene->addChild(s);
        return s;
    }
    std::string mDir;
};

}  // namespace

TEST_F(AtlasPageTest, InterfacePicturesShareOnePageAndKeepTheirNamesAndSizes) {
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* quarters = cache.addImage(write("ui/quarters.png", quartersImage(40, 40)));
    Texture2D* green = cache.addImage(write("ui/green.png", solidImage(20, 10, {0, 255, 0, 255})));
    Texture2D* particle = cache.addImage(write("misc/dot.png", solidImage(8, 8, {255, 255, 255, 255})));
    ASSERT_TRUE(quarters && green && particle);
    EXPECT_TRUE(quarters->isOnPage());
    EXPECT_EQ(quarters->getHandle(), green->getHandle());
    EXPECT_EQ(quarters->getPage(), green->getPage());
    EXPECT_EQ(green->getPixelsWide(), 20);
    EXPECT_EQ(green->getPixelsHigh(), 10);
    EXPECT_NE(green->getName().find("ui/green.png"), std::string::npos);
    EXPECT_FALSE(particle->isOnPage());
    EXPECT_NE(particle->getHandle(), quarters->getHandle());
    // Too big for a page, or not an interface picture.
    EXPECT_FALSE(TextureCache::sharesAtlasPage("ui/background.png", 1024, 640));
    EXPECT_TRUE(TextureCache::sharesAtlasPage("ui/barbg.png", 560, 128));
    EXPECT_FALSE(TextureCache::sharesAtlasPage("terrain/ground.png", 64, 64));
    EXPECT_TRUE(TextureCache::sharesAtlasPage("/data/Resources/fonts/font_0.png", 1024, 1024));
}

TEST_F(AtlasPageTest, PicturesOnAPageDrawInOneBatchAsTheirOwnPixels) {
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* quarters = cache.addImage(write("ui/quarters.png", quartersImage(40, 40)));
    Texture2D* green = cache.addImage(write("ui/green.png", solidImage(20, 10, {0, 255, 0, 255})));
    ASSERT_TRUE(quarters && green && quarters->isOnPage());
    place(quarters, 60, 60);
    place(green, 200, 60);
    // A part of the picture, in its own pixels: the top-left quarter only.
    Sprite* part = place(quarters, 200, 160);
    part->setTextureRect(Rect(0, 0, 20, 20));
    Sprite* flipped = place(quarters, 60, 160);
    flipped->setFlipX(true);

    const Image img = drawAndRead();
    EXPECT_EQ(mRenderer->lastFrameStats().drawCalls, 1u);
    // Upright quarters around (60, 60): red top-left, green top-right, blue and yellow below.
    EXPECT_TRUE(near(pixelAt(img, 50, 70), kRed));
    EXPECT_TRUE(near(pixelAt(img, 70, 70), kGreen));
    EXPECT_TRUE(near(pixelAt(img, 50, 50), kBlue));
    EXPECT_TRUE(near(pixelAt(img, 70, 50), kYellow));
    // Edges stay the picture's own: nothing of a neighbour on the page bleeds in.
    EXPECT_TRUE(near(pixelAt(img, 190, 55), kGreen));
    EXPECT_TRUE(near(pixelAt(img, 209, 64), kGreen));
    const PixelBox red = findColor(img, kRed, 8);
    EXPECT_EQ(red.count, 20 * 20 * 3);  // the quarters' red, the part, the flipped one's
    EXPECT_TRUE(near(pixelAt(img, 200, 160), kRed));
    EXPECT_TRUE(near(pixelAt(img, 50, 170), kGreen));  // flipped: green on the left
    EXPECT_TRUE(near(pixelAt(img, 70, 170), kRed));
}

TEST_F(AtlasPageTest, PicturesOnAPageComeBackAfterTheContextIsLost) {
    Texture2D* quarters = TextureCache::getInstance().addImage(write("ui/quarters.png", quartersImage(40, 40)));
    ASSERT_TRUE(quarters && quarters->isOnPage());
    place(quarters, 60, 60);
    ASSERT_TRUE(near(pixelAt(drawAndRead(), 50, 70), kRed));

    loseAndRestoreContext();
    ASSERT_FALSE(HasFatalFailure());

    const Image after = drawAndRead();
    EXPECT_TRUE(near(pixelAt(after, 50, 70), kRed));
    EXPECT_TRUE(near(pixelAt(after, 70, 50), kYellow));
}
