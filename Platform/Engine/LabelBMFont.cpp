/*
 * Turns a UTF-8 string into positioned child sprites by breaking it into lines first and placing
 * letters second. A setter that changes something ends in relayout(), which decodes the text,
 * fills LineBuilder objects word by word and then walks the finished lines to set up sprites. The
 * code point index ties the steps together: mCodePoints, mSprites and mPlaced share it, and a
 * Placement carries it from line breaking to drawing. The font has to be set before relayout()
 * runs, which does nothing without one.
 */
#include "LabelBMFont.h"

#include <algorithm>
#include <cmath>

#include "Log.h"

namespace engine {

// A bad sequence costs one U+FFFD and one byte, so decoding resumes at the very next byte and a
// damaged lead cannot swallow valid text after it. The bytes E2 82 41 give U+FFFD, U+FFFD, 'A'.
std::vector<uint32_t> decodeUtf8(const std::string& text) {
    constexpr uint32_t kReplacement = 0xFFFD;
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t len = 0;
        // min is the smallest code point that needs this length, which exposes overlong forms: C0
        // AF decodes to 0x2F, below 0x80, and is refused.
        uint32_t cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        }
        // len stays 0 for a stray continuation byte or a lead of F8 and above. The length test
        // comes before the loop reads ahead, so a sequence cut off at the end is not read past the
        // text.
        bool ok = len != 0 && i + len <= n;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        for (size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not text.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(cp);
            i += len;
        } else {
            out.push_back(kReplacement);
            ++i;
        }
    }
    return out;
}

namespace {

constexpr float kFitSlack = 0.001f;

struct Placement {
    size_t index;
    float pen;  // pen position of the letter, kerning applied
};

// One line being filled. Its width is the right edge of its last visible letter: the advance or
// the picture's edge, whichever reaches further; spaces at its end do not count.
class LineBuilder {
public:
    explicit LineBuilder(const BitmapFont& font) : mFont(&font) {}

    // Kerning moves the pen before the position is stored. With the pen at 10, kerning -1, advance
    // 8, offset 1 and a picture 9 wide, the letter sits at 9, the width becomes max(17, 19) = 19
    // and the pen moves on to 17.
    void add(size_t index, uint32_t cp, const BitmapGlyph& g) {
        if (mHasPrevious) mPen += mFont->kerning(mPrevious, cp);
        mLetters.push_back({index, mPen});
        // A space moves the pen but not the width, so it counts only once a visible letter follows
        // it.
        if (cp != ' ') {
            mWidth = std::max(mWidth, std::max(mPen + g.xAdvance, mPen + g.xOffset + g.rect.size.width));
            mHasVisible = true;
        }
        mPen += g.xAdvance;
        mPrevious = cp;
        mHasPrevious = true;
    }

    // The width after adding these letters, without adding them.
    float widthWith(const std::vector<size_t>& indices, const std::vector<uint32_t>& cps) const {
        // Must follow the same steps as add(), or a word measured as fitting would overflow once
        // added.
        float pen = mPen, width = mWidth;
        uint32_t previous = mPrevious;
        bool hasPrevious = mHasPrevious;
        for (size_t i : indices) {
            // Not checked for null: callers may pass only indices whose glyph was found while the
            // word was collected.
            const BitmapGlyph* g = mFont->glyph(cps[i]);
            if (hasPrevious) pen += mFont->kerning(previous, cps[i]);
            if (cps[i] != ' ') width = std::max(width, std::max(pen + g->xAdvance, pen + g->xOffset + g->rect.size.width));
            pen += g->xAdvance;
            previous = cps[i];
            hasPrevious = true;
        }
        return width;
    }

    bool hasVisible() const { return mHasVisible; }
    float width() const { return mWidth; }
    // Mutable so that the letters can be moved out; the builder has to be replaced before it takes
    // more.
    std::vector<Placement>& letters() { return mLetters; }

private:
    // A pointer, not a reference, so that a builder can be assigned over when a new line starts.
    const BitmapFont* mFont;
    std::vector<Placement> mLetters;
    float mPen = 0.f;
    float mWidth = 0.f;
    uint32_t mPrevious = 0;
    bool mHasPrevious = false;
    bool mHasVisible = false;
};

struct LaidOutLine {
    std::vector<Placement> letters;
    float width = 0.f;
};

}  // namespace

LabelBMFont::LabelBMFont() {
    mAnchorPoint = {0.5f, 0.5f};
    mCascadeColor = true;
    mCascadeOpacity = true;
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment) {
    BitmapFont* font = BitmapFontCache::getInstance().fontForFile(fntFile);  // logs when it fails
    if (!font) return nullptr;
    auto* label = createAutoreleased<LabelBMFont>();
    label->mFont = font;
    label->mText = text;
    label->mWidth = width > 0.f ? width : 0.f;
    label->mAlignment = alignment;
    // The fields are filled directly so that creation costs one layout instead of one per setter.
    label->relayout();
    return label;
}

const std::string& LabelBMFont::getFntFile() const {
    static const std::string kNone;
    return mFont ? mFont->getFileName() : kNone;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == mText) return;
    mText = text;
    relayout();
}

void LabelBMFont::setWidth(float width) {
    // Normalised before the comparison, so a negative width on a label that does not wrap causes
    // no new layout.
    width = width > 0.f ? width : 0.f;
    if (width == mWidth) return;
    mWidth = width;
    relayout();
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
    if (alignment == mAlignment) return;
    mAlignment = alignment;
    relayout();
}

Sprite* LabelBMFont::getLetter(size_t index) const {
    // mPlaced is needed besides the sprite: an index that now holds a line break may still own a
    // hidden sprite from an earlier text.
    if (index >= mCodePoints.size() || index >= mSprites.size() || !mPlaced[index]) return nullptr;
    return mSprites[index].get();
}

void LabelBMFont::relayout() {
    if (!mFont) return;
    ++mLayoutCount;
    const BitmapFont& font = *mFont;
    mCodePoints = decodeUtf8(mText);
    const std::vector<uint32_t>& cps = mCodePoints;
    const size_t count = cps.size();

    // Break into lines: at '\n', and at the width when there is one.
    std::vector<LaidOutLine> lines;
    std::vector<bool> hasGlyph(count, false);
    size_t start = 0;
    // The bound is inclusive so that an empty text, or one ending in '\n', still yields its last
    // empty line: "a\n" gives two lines.
    while (start <= count) {
        size_t end = start;
        while (end < count && cps[end] != '\n') ++end;

        LineBuilder line(font);
        auto emit = [&lines](LineBuilder& b) {
            lines.push_back({std::move(b.letters()), b.width()});
        };
        auto addAll = [&](LineBuilder& b, const std::vector<size_t>& indices) {
            for (size_t i : indices) b.add(i, cps[i], *font.glyph(cps[i]));
        };
        // A word that does not fit goes on lines of its own, broken between letters; every line
        // takes at least one letter so the layout always moves on.
        auto addBreaking = [&](const std::vector<size_t>& word) {
            for (size_t i : word) {
                // The hasVisible() test keeps a letter wider than the label on a line of its own.
                // At width 10, three letters 6 wide take three lines.
                if (mWidth > 0.f && line.hasVisible() && line.widthWith({i}, cps) > mWidth + kFitSlack) {
                    emit(line);
                    line = LineBuilder(font);
                }
                line.add(i, cps[i], *font.glyph(cps[i]));
            }
        };

        // Held back until the next word shows whether they are drawn on this line or dropped at a
        // wrap.
        std::vector<size_t> spaces;
        size_t i = start;
        while (i < end) {
            if (cps[i] == ' ') {
                if (font.glyph(' ')) {
                    hasGlyph[i] = true;
                    spaces.push_back(i);
                } else {
                    font.noteMissingGlyph(' ');
                }
                ++i;
                continue;
            }
            std::vector<size_t> word;
            for (; i < end && cps[i] != ' '; ++i) {
                if (font.glyph(cps[i])) {
                    hasGlyph[i] = true;
                    word.push_back(i);
                } else {
                    // A letter without a glyph takes no room, and its neighbours are kerned
                    // against each other.
                    font.noteMissingGlyph(cps[i]);
                }
            }
            // None of the word's letters has a glyph. The pending spaces stay and join those that
            // follow.
            if (word.empty()) continue;
            // Spaces at the start of a text line are kept as an indent, since there is no earlier
            // word to wrap after.
            if (!line.hasVisible()) {
                addAll(line, spaces);
                addBreaking(word);
            } else {
                std::vector<size_t> both(spaces);
                both.insert(both.end(), word.begin(), word.end());
                // Spaces and word are measured together: at width 50, a line of 30, a space of 5
                // and a word of 20 make 55 and wrap.
                if (mWidth <= 0.f || line.widthWith(both, cps) <= mWidth + kFitSlack) {
                    addAll(line, both);
                } else {
                    // The spaces at a wrap are not drawn.
                    emit(line);
                    line = LineBuilder(font);
                    addBreaking(word);
                }
            }
            spaces.clear();
        }
        addAll(line, spaces);
        emit(line);
        start = end + 1;
    }

    const float lineHeight = font.getLineHeight();
    // Lines are aligned within the longest one, not within mWidth, so a single line is not shifted
    // whatever the alignment.
    float contentWidth = 0.f;
    for (const LaidOutLine& l : lines) contentWidth = std::max(contentWidth, l.width);
    const float contentHeight = lineHeight * static_cast<float>(lines.size());

    // Sprites stay with their index; extra ones go.
    while (mSprites.size() > count) {
        // Taken out of the children first; pop_back() only gives up the label's own reference.
        // Entries are null where no glyph was ever needed.
        if (mSprites.back()) mSprites.back()->removeFromParentAndCleanup(true);
        mSprites.pop_back();
    }
    mSprites.resize(count);
    // Everything starts unplaced and hidden, so an index that has lost its glyph does not go on
    // showing its old letter.
    mPlaced.assign(count, false);
    for (size_t i = 0; i < count; ++i)
        if (mSprites[i]) mSprites[i]->setVisible(false);

    for (size_t k = 0; k < lines.size(); ++k) {
        const LaidOutLine& l = lines[k];
        float shift = 0.f;
        // Rounded down to a whole shift: a content width of 101 and a line of 50 give 25, not
        // 25.5.
        if (mAlignment == TextAlignment::Center) shift = std::floor((contentWidth - l.width) * 0.5f);
        if (mAlignment == TextAlignment::Right) shift = contentWidth - l.width;
        // y grows upwards here, so the first line has the highest top: two lines of height 20 have
        // tops at 40 and 20.
        const float top = contentHeight - lineHeight * static_cast<float>(k);
        for (const Placement& p : l.letters) {
            const BitmapGlyph& g = *font.glyph(cps[p.index]);
            Texture2D* page = font.getPageTexture(g.page);
            RefPtr<Sprite>& sprite = mSprites[p.index];
            if (!sprite) {
                sprite = Sprite::createWithTexture(page, g.rect);
                addChild(sprite.get());
            } else {
                // The new letter may lie on another page of the font, so the texture changes along
                // with the rect.
                sprite->setTexture(page);
                sprite->setTextureRect(g.rect);
            }
            float x = shift + p.pen + g.xOffset;
            float y = top - g.yOffset - g.rect.size.height;
            // x and y are the lower left corner of the picture; half its size is added to reach
            // the centre.
            sprite->setPosition(x + g.rect.size.width * 0.5f, y + g.rect.size.height * 0.5f);
            sprite->setVisible(true);
            mPlaced[p.index] = true;
        }
    }
    // Spaces dropped at a wrap keep a (hidden) sprite so their index still has a letter.
    for (size_t i = 0; i < count; ++i)
        if (hasGlyph[i] && !mPlaced[i]) {
            const BitmapGlyph& g = *font.glyph(cps[i]);
            RefPtr<Sprite>& sprite = mSprites[i];
            if (!sprite) {
                sprite = Sprite::createWithTexture(font.getPageTexture(g.page), g.rect);
                addChild(sprite.get());
            } else {
                sprite->setTexture(font.getPageTexture(g.page));
                sprite->setTextureRect(g.rect);
            }
            sprite->setVisible(false);
            // Marked as placed although hidden, so getLetter() still returns it.
            mPlaced[i] = true;
        }

    mLineCount = lines.size();
    setContentSize(Size(contentWidth, contentHeight));
}

}  // namespace engine
