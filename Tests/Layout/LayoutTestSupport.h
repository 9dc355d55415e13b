#pragma once
// Shared pieces of the layout, button and live-label tests: a scratch asset root with small
// pictures, a bitmap font and an English language file; a running scene on a chosen window size;
// the audio module over a recording sound service; and touches sent through the Director.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Audio/AudioTestSupport.h"
#include "BitmapFont.h"
#include "Director.h"
#include "Files.h"
#include "Image.h"
#include "KeyValueStore.h"
#include "Localization.h"
#include "Log.h"
#include "Platform.h"
#include "TextureCache.h"
#include "UI/ScreenTestSupport.h"
#include "VUU.h"
#include "VexaButton.h"

namespace layouttest {

// Fixture pictures: name, size, colour.
struct Picture {
    const char* name;
    int w, h;
    engine::Color4B color;
};
inline const std::vector<Picture>& pictures() {
    static const std::vector<Picture> all = {
        {"pic200x50.png", 200, 50, {255, 0, 0, 255}},
        {"menu/button_dazi_128_big.png", 128, 64, {0, 0, 255, 255}},
        {"btn_pressed.png", 128, 64, {0, 255, 0, 255}},
        {"icon.png", 40, 40, {255, 255, 0, 255}},
        {"wide.png", 400, 100, {255, 0, 255, 255}},
        {"common/mogaleft3.png", 32, 64, {0, 255, 255, 255}},
        {"common/mogaright3.png", 32, 64, {0, 255, 255, 255}},
        {"common/testrectangle.png", 8, 8, {255, 255, 255, 255}},
        {"common/black.png", 4, 4, {0, 0, 0, 255}},
        {"common/vexalogo.png", 100, 50, {255, 128, 0, 255}},
        {"misc/clock.png", 16, 16, {128, 128, 128, 255}},
        {"notice.png", 200, 100, {64, 64, 64, 255}},
        {"async_a.png", 60, 30, {10, 200, 10, 255}},
        {"async_b.png", 60, 30, {10, 10, 200, 255}},
    };
    return all;
}

// The fixture font: every printable ASCII letter is a white 24 x 40 box in a 32 x 48 cell, so a
// letter advances 32 and a line is 48 high.
constexpr float kFontLineHeight = 48.f;
constexpr float kFontAdvance = 32.f;
inline const char* fontFile() {
    return "fonts/fixture.fnt";
}

inline std::string fontText() {
    std::string s =
        "info face=\"Boxes\" size=48 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=0,0\n"
        "common lineHeight=48 base=44 scaleW=512 scaleH=288 pages=1 packed=0\n"
        "page id=0 file=\"fixture.png\"\n"
        "chars count=95\n";
    for (int c = 32; c < 127; ++c) {
        int i = c - 32, col = i % 16, row = i / 16;
        bool blank = c == ' ';
        s += "char id=" + std::to_string(c) + " x=" + std::to_string(col * 32 + 4) +
             " y=" + std::to_string(row * 48 + 4) + " width=" + (blank ? "0" : "24") +
             " height=" + (blank ? "0" : "40") + " xoffset=4 yoffset=4 xadvance=32 page=0 chnl=15\n";
    }
    return s;
}

inline engine::Image solid(int w, int h, engine::Color4B c) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = c.r;
        img.rgba[i + 1] = c.g;
        img.rgba[i + 2] = c.b;
        img.rgba[i + 3] = c.a;
    }
    return img;
}

// The per-process asset root, written once and removed when the program ends.
inline const std::string& assetRoot() {
    struct Root {
        std::string path;
        Root() {
            char tmpl[] = "/tmp/layout_tests_XXXXXX";
            const char* made = mkdtemp(tmpl);
            if (!made) return;
            path = made;
            for (const Picture& p : pictures()) {
                std::string file = path + "/" + p.name;
                engine::makeDirectories(std::filesystem::path(file).parent_path().string());
                engine::writePngFile(file, solid(p.w, p.h, p.color));
            }
            engine::makeDirectories(path + "/fonts");
            engine::Image page = solid(512, 288, {0, 0, 0, 0});
            for (int i = 1; i < 95; ++i) {  // the space (0) draws nothing
                int col = i % 16, row = i / 16;
                for (int y = row * 48 + 4; y < row * 48 + 44; ++y)
                    for (int x = col * 32 + 4; x < col * 32 + 28; ++x) {
                        uint8_t* px = &page.rgba[(static_cast<size_t>(y) * 512 + x) * 4];
                        px[0] = px[1] = px[2] = px[3] = 255;
                    }
            }
            engine::writePngFile(path + "/fonts/fixture.png", page);
            std::ofstream(path + "/fonts/fixture.fnt") << fontText();
            engine::makeDirectories(path + "/languages");
            std::ofstream(path + "/languages/language-en.xml")
                << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n"
                   "<string name=\"coinsfmt\">%d coins</string>\n"
                   "<string name=\"mogaenabled\">Controller on</string>\n"
                   "</strings>\n";
        }
        ~Root() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    };
    static Root root;
    return root.path;
}

inline bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A running scene on a 1280 x 720 window with the fixture assets, the fixture font as the
// default font, the text-size tables scaled to the window, and reports and logs captured.
class LayoutFixture : public uitest::ScreenFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(assetRoot().empty());
        engine::FileUtils& files = engine::FileUtils::getInstance();
        mOldRoot = files.getAssetRoot();
        mOldSearchPaths = files.getSearchPaths();
        files.setAssetRoot(assetRoot());
        files.setSearchPaths({});
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        engine::Platform::setDeviceLanguage("en");
        Localization::destroyInstanceHAX();
        uitest::ScreenFixture::SetUp();
        VUU::resetDefaults_FOR_TESTS();
        VUU::setDefaultFont(fontFile());
        VUU::initVUU();
    }

    void TearDown() override {
        uitest::ScreenFixture::TearDown();
        Audio::destroyAudio_FOR_TESTS();
        engine::AudioEngine::setShared(nullptr);
        VUU::resetDefaults_FOR_TESTS();
        Localization::destroyInstanceHAX();
        engine::BitmapFontCache::getInstance().removeAll();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::instance().drain();
        engine::Platform::setDeviceLanguage("");
        engine::KeyValueStore::setShared(nullptr);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setAssetRoot(mOldRoot);
        files.setSearchPaths(mOldSearchPaths);
    }

    // Changes the window; screens made afterwards take its size.
    static void useWindow(float w, float h) {
        engine::Director::getInstance().setWinSize({w, h});
        VUU::initVUU();
    }

    // The audio module over a recording sound service, as the game has it after start-up: past
    // the pacing gap at its start, so the next click starts in the frame after it is asked for.
    audiotest::RecordingAudioEngine* useRecordingAudio() {
        Audio::destroyAudio_FOR_TESTS();
        Sound::initSoundsCommon(SOUNDS, AMOUNT_OF_SOUNDS, -1);
        auto e = std::make_unique<audiotest::RecordingAudioEngine>();
        audiotest::RecordingAudioEngine* raw = e.get();
        engine::AudioEngine::setShared(std::move(e));
        Audio::getAudio();
        frames(6);
        return raw;
    }

    // Touches in scene points (origin bottom-left), sent as the host sends window coordinates.
    static void touchBegin(const engine::Vec2& p, int id = 1) {
        engine::Director& d = engine::Director::getInstance();
        d.handleTouchBegin(id, p.x, d.getWinSize().height - p.y);
    }
    static void touchMove(const engine::Vec2& p, int id = 1) {
        engine::Director& d = engine::Director::getInstance();
        d.handleTouchMove(id, p.x, d.getWinSize().height - p.y);
    }
    static void touchEnd(const engine::Vec2& p, int id = 1) {
        engine::Director& d = engine::Director::getInstance();
        d.handleTouchEnd(id, p.x, d.getWinSize().height - p.y);
    }
    static void tapAt(const engine::Vec2& p) {
        touchBegin(p);
        touchEnd(p);
    }

    // The centre of a button's picture in scene points.
    static engine::Vec2 centreOf(const VexaButton* b) { return b->convertToWorldSpace({0.f, 0.f}); }

    bool reported(const std::string& message) const { return has(reports, message); }

private:
    std::string mOldRoot;
    std::vector<std::string> mOldSearchPaths;
};

}  // namespace layouttest
