#pragma once
// Fixtures for the text and progress-bar tests: a small bitmap font written to a temporary
// directory, a null renderer that records what is drawn, and pixel readback through the render
// test support.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BitmapFont.h"
#include "Director.h"
#include "Image.h"
#include "LabelBMFont.h"
#include "Log.h"
#include "Render/RenderTestSupport.h"
#include "Renderer.h"
#include "Support/ScratchDir.h"
#include "TextureCache.h"

namespace texttest {

using testsupport::scratchDir;
using testsupport::writeFile;

// The page picture: opaque white inside every glyph rectangle, clear elsewhere.
struct GlyphBox {
    int x, y, w, h;
};
inline std::string writePage(const std::string& name, int width, int height, const std::vector<GlyphBox>& boxes) {
    engine::Image img;
    img.width = width;
    img.height = height;
    img.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    for (const GlyphBox& b : boxes)
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) {
                uint8_t* p = &img.rgba[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
    std::vector<uint8_t> png;
    EXPECT_TRUE(engine::encodePng(img, png));
    return writeFile(name, std::string(png.begin(), png.end()));
}

// The fixture font. Line height 16. Glyphs (page pixels; offsets; advance):
//   'A' 8x10 at (0,0), offset (1,2), advance 10
//   'B' 6x12 at (8,0), offset (0,0), advance 7
//   'V' 8x10 at (16,0), offset (0,2), advance 9
//   U+00E9 8x14 at (24,0), offset (0,0), advance 9
//   ' ' empty, advance 5
// Kerning A then V: -2.
constexpr float kLineHeight = 16.f;
inline const char* fixtureFontText() {
    return "info face=\"Fixture Sans\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
           "common lineHeight=16 base=12 scaleW=64 scaleH=32 pages=1 packed=0\n"
           "page id=0 file=\"fixture page.png\"\n"
           "chars count=5\n"
           "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
           "char id=65 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
           "char id=66 x=8 y=0 width=6 height=12 xoffset=0 yoffset=0 xadvance=7 page=0 chnl=15\n"
           "char id=86 x=16 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15\n"
           "char id=233 x=24 y=0 width=8 height=14 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n"
           "kernings count=1\n"
           "kerning first=65 second=86 amount=-2\n";
}

// Writes the fixture font once; returns the .fnt path.
inline const std::string& fixtureFont() {
    static std::string path = [] {
        writePage("fixture page.png", 64, 32, {{0, 0, 8, 10}, {8, 0, 6, 12}, {16, 0, 8, 10}, {24, 0, 8, 14}});
        return writeFile("fixture.fnt", fixtureFontText());
    }();
    return path;
}

// Collects assertion reports while alive.
class ReportCapture {
public:
    ReportCapture() {
        mPrevious = engine::setReportListener([this](const engine::AssertionReport& r) { mReports.push_back(r.message); });
    }
    ~ReportCapture() { engine::setReportListener(mPrevious); }
    const std::vector<std::string>& reports() const { return mReports; }

private:
    engine::ReportListener mPrevious;
    std::vector<std::string> mReports;
};

// Logic tests: the Director draws to a null renderer that keeps every batch.
class NullRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRenderer.setRecordBatches(true);
        engine::Director::getInstance().setRenderer(&mRenderer);
    }
    void TearDown() override {
        engine::BitmapFontCache::getInstance().removeAll();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::instance().drain();
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setRenderer(nullptr);
    }

    // Draws one node tree as a frame would and returns the vertices of every batch.
    std::vector<engine::Vertex> drawVertices(engine::Node* node) {
        mRenderer.clearIssued();
        mRenderer.beginFrame({320, 240}, {0, 0, 0, 1});
        engine::RenderContext ctx;
        ctx.renderer = &mRenderer;
        node->visit(ctx);
        mRenderer.endFrame();
        std::vector<engine::Vertex> all;
        for (const engine::DrawBatch& b : mRenderer.issued()) all.insert(all.end(), b.vertices.begin(), b.vertices.end());
        return all;
    }

    engine::NullRenderer mRenderer;
};

// Render tests: the shared offscreen context; fonts are dropped with the renderer they live on.
class TextRenderTest : public rendertest::RenderTest {
protected:
    void TearDown() override {
        engine::BitmapFontCache::getInstance().removeAll();
        rendertest::RenderTest::TearDown();
    }
};

}  // namespace texttest
