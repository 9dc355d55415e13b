#pragma once
// A text label drawn with a bitmap font: one child sprite per letter, so single letters can be
// coloured or moved. The text is UTF-8; fonts are looked up by code point. Lines share the font's
// line height, wrap at the width (at spaces; a word longer than the width breaks between
// letters) and at '\n', and are aligned inside the longest line. The content size is the laid-out
// text: the longest line by the number of lines times the line height (an empty text is one
// empty line). Colour and opacity cascade into the letters. Anchor point (0.5, 0.5).
#include <string>
#include <vector>

#include "BitmapFont.h"
#include "Node.h"
#include "Sprite.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// UTF-8 to code points; every byte that starts no valid sequence becomes U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

class LabelBMFont : public RGBANode {
public:
    // Null (with the font's log line) when the font cannot be read. width <= 0: no wrapping.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0.f,
                               TextAlignment alignment = TextAlignment::Left);
    LabelBMFont();

    // Lays the letters out again only when the text differs from the current one.
    void setString(const std::string& text);
    const std::string& getString() const { return mText; }
    void setWidth(float width);
    float getWidth() const { return mWidth; }
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return mAlignment; }

    BitmapFont* getFont() const { return mFont.get(); }
    const std::string& getFntFile() const;

    // The sprite of the code point at 'index' of the text; null for line breaks, code points the
    // font lacks and indices past the end. Sprites are reused when the text changes, so a colour
    // given to a letter stays with its index.
    Sprite* getLetter(size_t index) const;
    // Code points in the text (the indices getLetter takes).
    size_t getLetterCount() const { return mCodePoints.size(); }
    size_t getLineCount() const { return mLineCount; }
    // How many times the letters were laid out (a cost that live labels should not pay per frame).
    unsigned getLayoutCount() const { return mLayoutCount; }

private:
    void relayout();

    RefPtr<BitmapFont> mFont;
    std::string mText;
    std::vector<uint32_t> mCodePoints;
    float mWidth = 0.f;
    TextAlignment mAlignment = TextAlignment::Left;
    std::vector<RefPtr<Sprite>> mSprites;  // by code point index; children of this label
    std::vector<bool> mPlaced;             // the index has a glyph drawn (or a kept space)
    size_t mLineCount = 1;
    unsigned mLayoutCount = 0;
};

}  // namespace engine
