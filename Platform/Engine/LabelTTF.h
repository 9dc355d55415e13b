#pragma once
// A text label drawn with a scalable font. The text is rendered once into a texture of white
// glyph coverage, so the sprite's colour tints it. Font names are the game's: "verdana" is DejaVu
// Sans, a name with "bold" in it the bold face; an asset path ending in .ttf is used as it is;
// any other name falls back to DejaVu Sans with one log line. The size is in points, one point a
// pixel of the texture. With a dimensions width the text wraps at spaces (long words between
// letters); with a dimensions height the texture has that height and the text sits at its top.
#include <string>

#include "LabelBMFont.h"
#include "Sprite.h"

namespace engine {

class LabelTTF : public Sprite {
public:
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size(), TextAlignment alignment = TextAlignment::Left);
    LabelTTF() = default;

    // Each setter renders again only when the value changes.
    void setString(const std::string& text);
    const std::string& getString() const { return mText; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return mFontName; }
    void setFontSize(float points);
    float getFontSize() const { return mFontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return mDimensions; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return mAlignment; }

    // How many times the text was rendered into a texture.
    unsigned getRenderCount() const { return mRenderCount; }

    // An empty text draws nothing (a plain sprite would draw its colour over its size).
    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;

    // The font file a name stands for; 'known' tells whether the name was recognised.
    static std::string fontFileForName(const std::string& fontName, bool* known = nullptr);

private:
    void render();

    std::string mText;
    std::string mFontName;
    float mFontSize = 12.f;
    Size mDimensions;
    TextAlignment mAlignment = TextAlignment::Left;
    unsigned mRenderCount = 0;
};

}  // namespace engine
