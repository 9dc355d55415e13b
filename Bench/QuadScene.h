#pragma once
// The scene the three quad programs draw (ours, raw GL, and the Lua one in love/main.lua, which
// repeats these numbers): 10,000 quads two pixels across, cut from 2 x 2 cells of one 16 x 16
// atlas, every one moving and turning every frame, in a 1280 x 720 window for 600 frames.
#include <cmath>
#include <cstdint>
#include <vector>

namespace quadscene {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kQuads = 10000;
constexpr int kFrames = 600;
constexpr int kAtlas = 16;
constexpr float kSize = 2.f;  // pixels across

struct Placement {
    float x, y;     // centre, window pixels, origin bottom-left
    float radians;  // clockwise
};

inline Placement place(int i, int frame) {
    const float t = frame * 0.05f + i * 0.37f;
    return {std::fmod(i * 7.f, float(kWidth - 4)) + 2.f + std::sin(t) * 1.5f,
            std::fmod(i * 13.f, float(kHeight - 4)) + 2.f + std::cos(t) * 1.5f, t};
}

// Which atlas cell quad i shows: column and row, in cells of 2 pixels.
inline int cellColumn(int i) { return i % 8; }
inline int cellRow(int i) { return i / 8 % 8; }

// RGBA pixels of the atlas, row 0 first.
inline std::vector<uint8_t> atlasPixels() {
    std::vector<uint8_t> rgba(kAtlas * kAtlas * 4, 255);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 1] = static_cast<uint8_t>(i);
    return rgba;
}

}  // namespace quadscene
