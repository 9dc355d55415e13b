#pragma once
// Fixtures for the particle tests: a scratch directory for property lists and pictures, a log
// capture, and a running scene drawn by a null renderer that keeps every batch.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Director.h"
#include "Files.h"
#include "Image.h"
#include "Layer.h"
#include "Log.h"
#include "ParticleSystem.h"
#include "Renderer.h"
#include "Support/ScratchDir.h"
#include "TextureCache.h"

namespace particletest {

constexpr float kFrame = 1.f / 60.f;

using testsupport::scratchDir;
using testsupport::writeFile;

// PNG bytes of a plain white picture with the given alpha.
inline std::string pngBytes(int width, int height, uint8_t alpha = 255) {
    engine::Image img;
    img.width = width;
    img.height = height;
    img.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = alpha;
    std::vector<uint8_t> png;
    EXPECT_TRUE(engine::encodePng(img, png));
    return std::string(png.begin(), png.end());
}

// Compresses with a zlib (windowBits 15) or gzip (windowBits 31) header.
inline std::string deflateBytes(const std::string& in, int windowBits) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&zs, in.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline std::string base64(const std::string& in) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    if (i + 1 == in.size()) {
        uint32_t v = uint8_t(in[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// A property list around a dictionary body.
inline std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           body + "</dict>\n</plist>\n";
}
inline std::string realKey(const std::string& key, double v) {
    return "<key>" + key + "</key><real>" + std::to_string(v) + "</real>\n";
}
inline std::string intKey(const std::string& key, long v) {
    return "<key>" + key + "</key><integer>" + std::to_string(v) + "</integer>\n";
}
inline std::string stringKey(const std::string& key, const std::string& v) {
    return "<key>" + key + "</key><string>" + v + "</string>\n";
}

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        mPrevious = engine::setLogSink([this](engine::LogPriority, const std::string& line) { mLines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(mPrevious); }
    const std::vector<std::string>& lines() const { return mLines; }
    std::string all() const {
        std::string s;
        for (const auto& l : mLines) s += l + "\n";
        return s;
    }

private:
    engine::LogSink mPrevious;
    std::vector<std::string> mLines;
};

// A running scene on a null renderer that records batches, and a fixed particle seed.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRenderer.setRecordBatches(true);
        engine::Director& d = engine::Director::getInstance();
        d.setRenderer(&mRenderer);
        d.setWinSize({480, 320});
        mSavedRoot = engine::FileUtils::getInstance().getAssetRoot();
        engine::FileUtils::getInstance().setAssetRoot(scratchDir() + "assets");
        engine::setParticleSeedSource(1234);
        mScene = engine::Scene::create();
        d.runWithScene(mScene.get());
    }
    void TearDown() override {
        mScene.reset();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::instance().drain();
        engine::Director::getInstance().setRenderer(nullptr);
        engine::FileUtils::getInstance().setAssetRoot(mSavedRoot);
    }

    // Advances the system itself by n frames of 1/60 s.
    static void step(engine::ParticleSystem* ps, int frames) {
        for (int i = 0; i < frames; ++i) ps->update(kFrame);
    }
    // Whole frames through the Director: scheduler, drawing, pool drain.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().drawFrame(kFrame);
    }

    // Draws a tree once and returns the batches issued.
    const std::vector<engine::DrawBatch>& draw(engine::Node* root) {
        mRenderer.clearIssued();
        mRenderer.beginFrame({480, 320}, {0, 0, 0, 1});
        engine::RenderContext ctx;
        ctx.renderer = &mRenderer;
        root->visit(ctx);
        mRenderer.endFrame();
        return mRenderer.issued();
    }
    // The centre of every quad drawn for the tree, in world points.
    std::vector<engine::Vec2> drawnCentres(engine::Node* root) {
        std::vector<engine::Vec2> out;
        for (const engine::DrawBatch& b : draw(root))
            for (size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
                float x = 0, y = 0;
                for (size_t k = 0; k < 4; ++k) {
                    x += b.vertices[i + k].x;
                    y += b.vertices[i + k].y;
                }
                out.emplace_back(x / 4, y / 4);
            }
        return out;
    }

    engine::NullRenderer mRenderer;
    engine::RefPtr<engine::Scene> mScene;
    std::string mSavedRoot;
};

}  // namespace particletest
