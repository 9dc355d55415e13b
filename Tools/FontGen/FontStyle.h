#pragma once
// How each of the game's bitmap fonts looks and which letters it holds.
#include <cstdint>
#include <string>
#include <vector>

#include "Raster.h"

namespace fontgen {

struct FontStyle {
    std::string file;  // the .fnt, relative to the asset root; its page sits beside it
    int pixelSize = 48;
    int outline = 3;  // stroke radius in pixels
    Rgba outlineColour;
    Rgba fillTop;     // at the top of the capitals
    Rgba fillBottom;  // at the baseline
    int shadowDx = 2, shadowDy = 3;
    float shadowSigma = 2.f;
    float shadowOpacity = 0.5f;
    // '#' is drawn as a coin and '*' as a banknote instead of the font's own letters.
    bool coinAndNote = true;
    std::vector<uint32_t> codePoints;  // ascending
};

// Printable Latin-1 (32-126, 160-255) and the few typographic marks the translations reach for.
std::vector<uint32_t> latin1CodePoints();
// Digits, space and the signs that go with numbers.
std::vector<uint32_t> numberCodePoints();

// The four fonts the game names.
std::vector<FontStyle> gameFonts();

}  // namespace fontgen
