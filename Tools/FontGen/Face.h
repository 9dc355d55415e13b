#pragma once
// One scalable font opened with FreeType at one pixel size: glyph coverage with and without a
// stroked outline, advances, vertical metrics and kerning, all in whole pixels.
#include <cstdint>
#include <string>

#include "Raster.h"

namespace fontgen {

struct GlyphMasks {
    Mask fill;     // the letter itself
    Mask outline;  // the letter grown by the stroke radius (fill included)
    int advance = 0;
};

class Face {
public:
    Face() = default;
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool open(const std::string& path, int pixelSize, std::string& error);

    bool hasGlyph(uint32_t codePoint) const;
    // strokeRadius 0 leaves the outline equal to the fill.
    bool render(uint32_t codePoint, int strokeRadius, GlyphMasks& out, std::string& error);
    // The letter's coverage at another pixel size, for symbols drawn with letters in them.
    bool renderFillAt(uint32_t codePoint, int pixelSize, Mask& out, std::string& error);

    int pixelSize() const { return mPixelSize; }
    int ascender() const { return mAscender; }    // above the baseline, positive
    int descender() const { return mDescender; }  // below the baseline, positive
    int capHeight() const { return mCapHeight; }
    std::string familyName() const;
    bool hasKerning() const;
    // Pen adjustment between two code points, in pixels (0 when the font gives none).
    int kerning(uint32_t left, uint32_t right) const;

private:
    bool setSize(int pixelSize, std::string& error);

    void* mLibrary = nullptr;  // FT_Library
    void* mFace = nullptr;     // FT_Face
    void* mStroker = nullptr;  // FT_Stroker
    int mStrokerRadius = -1;
    int mPixelSize = 0;
    int mAscender = 0;
    int mDescender = 0;
    int mCapHeight = 0;
};

}  // namespace fontgen
