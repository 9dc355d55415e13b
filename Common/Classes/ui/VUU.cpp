/*
 * Lays nodes out by fractions of their parent and builds sprites, labels, buttons and sliders with
 * such layouts. Most factories follow one path: create the node, add it to the parent, scale it,
 * then position it. That order matters, because text sizes are measured through the ancestors and
 * the position uses the scaled size. Scaling works in on-screen sizes, a node's scale multiplied
 * by those of its ancestors, while positions are in the parent's own units. The font tables and
 * the default font, texture, sound and colour live in one shared state, which should be set up
 * before the factories that read it run.
 */
#include "VUU.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "BitmapFont.h"
#include "Director.h"
#include "Log.h"
#include "VU.h"
#include "VexaButton.h"
#include "VexaLayouter.h"
#include "VexaLoadableSprite.h"
#include "VexaScreenBase.h"
#include "VexaSliderNew.h"
#include "VexaSliderVertical.h"

namespace {

using FONTSIZE::FONT_SIZE_TABLE_LENGTH;

// Base values, multiplied by the window factor into the live tables below.
const float kBaseFontSizes[FONT_SIZE_TABLE_LENGTH] = {0.2f, 0.27f, 0.3f, 0.35f, 0.4f, 0.5f,
                                                      0.6f, 0.7f,  0.8f, 0.9f,  1.0f};
// The last row belongs to FONTSIZE_KEEP. The text setters return before reading it, but the plain
// getters can still return it.
const float kBaseFontSizesTTF[FONT_SIZE_TABLE_LENGTH] = {8.f,  9.5f, 11.f, 15.f,  20.f, 25.f,
                                                         30.f, 35.f, 40.f, 47.5f, 55.f};

struct VUUState {
    float fontSizes[FONT_SIZE_TABLE_LENGTH];
    float fontSizesTTF[FONT_SIZE_TABLE_LENGTH];
    // Starts empty, unlike the other names, so setDefaultFont has to run before the bitmap-font
    // factories are used.
    std::string defaultFont;
    std::string defaultTTFFont = "verdana";
    std::string numbersFont = "font_numbers.fnt";
    std::string defaultButtonTexture = "menu/button_dazi_128_big.png";
    SoundEnum defaultButtonSound = static_cast<SoundEnum>(0);
    // Sound 0 may be a real sound, so a flag rather than the value tells whether one was chosen.
    bool defaultButtonSoundSet = false;
    engine::Color3B defaultButtonTextColor{255, 255, 255};

    // Unscaled base values make the getters usable before initVUU, as if the window factor were 1.
    VUUState() {
        std::copy(kBaseFontSizes, kBaseFontSizes + FONT_SIZE_TABLE_LENGTH, fontSizes);
        std::copy(kBaseFontSizesTTF, kBaseFontSizesTTF + FONT_SIZE_TABLE_LENGTH, fontSizesTTF);
    }
};

VUUState& state() {
    // Created on first use, so code that runs during static initialisation can call the setters
    // too.
    static VUUState s;
    return s;
}

// The least on-screen height setTextSize leaves a measurable label it has rescaled, and the least
// line height in createLabelMultiLine. addLabelTTF also uses it as a starting font size.
constexpr float kMinTextHeight = 13.f;
// Marks the label inside a text button, so that it can be found among the children of the button's
// picture.
constexpr int kButtonLabelTag = 777771;

float windowFactor() {
    const engine::Size& win = engine::Director::getInstance().getWinSize();
    // Landscape is measured against a height of 480, portrait and square against 800. A 1024 x 768
    // window gives 1.6 and a 768 x 1024 one 1.28, so the bitmap row 0.5 becomes 0.8 or 0.64.
    return win.width > win.height ? win.height / 480.f : win.height / 800.f;
}

int tableRow(FONTSIZE::FontSizeEnum fontSize) {
    int i = static_cast<int>(fontSize);
    // A value outside the enum takes the nearest row instead of reading past the table.
    return std::clamp(i, 0, FONT_SIZE_TABLE_LENGTH - 1);
}

// content / scale, where a zero content size on an axis cannot limit the fit.
float fitFactor(float box, float content, float parentScale) {
    // Infinity loses the comparison with the other axis, so that axis decides the fit. The callers
    // test for it before they use a factor as a scale.
    if (content <= 0.f || parentScale == 0.f) return std::numeric_limits<float>::infinity();
    // The box is in on-screen points but the result is a local scale, so the parent's scale is
    // divided out: a box of 100, content of 50 and parent scale 2 give 1.
    return box / content / parentScale;
}

void scaleBothAxes(engine::Node* node, float k) {
    // Multiplying the present scales keeps the ratio between the axes, which setting one uniform
    // scale would lose.
    node->setScale(node->getScaleX() * k, node->getScaleY() * k);
}

bool reportMissingParent(engine::Node* parent, const char* message) {
    // Returns true when the parent is missing, so a caller can report and leave in one condition.
    if (parent) return false;
    ENGINE_REPORT(message);
    return true;
}

// Sprite factories share this: the checks, the missing-file log line, then step 6.
engine::Sprite* addSpriteIMPL(engine::Node* parent, const std::string& file, const engine::Vec2& pos,
                              const engine::Vec2& anchor, const engine::Size& size, int z, bool equalMargins,
                              bool keepAspect, const engine::Vec2& anchorPoint) {
    if (reportMissingParent(parent, "in addSpriteIMPL: parent node should always exist!")) return nullptr;
    // An empty name is reported, then takes the same path as a file that cannot be loaded: a log
    // line and null, with nothing added to the parent.
    if (file.empty()) ENGINE_REPORT("in addSpriteIMPL: texture name is null!");
    engine::Sprite* sprite = file.empty() ? nullptr : engine::Sprite::create(file);
    if (!sprite) {
        ENGINE_LOG("Could not create Sprite for file, %s doesnt exist?", file.c_str());
        return nullptr;
    }
    VUU::addExistingNodeToParentIMPL(parent, sprite, pos, anchor, size, z, equalMargins, keepAspect, anchorPoint);
    return sprite;
}

// The button's picture is centred on its position, so its box starts half a picture lower-left.
void shiftButtonToBoxCentre(VexaButton* button) {
    // The scale must be final and the position fresh, because each call adds the shift again.
    // Content of 100 x 40 at scale 0.5 moves the button by (25, 10).
    const engine::Size& cs = button->getContentSize();
    button->setPosition(button->getPositionX() + cs.width * 0.5f * button->getScaleX(),
                        button->getPositionY() + cs.height * 0.5f * button->getScaleY());
}

}  // namespace

namespace VUU {

// ---- text sizes ----

void setFontSizes(const float table[FONT_SIZE_TABLE_LENGTH]) {
    // The factor is read now and stored in the table, so a changed window size takes effect only
    // after another call. The array parameter is really a pointer: the caller must supply all
    // eleven entries.
    float s = windowFactor();
    for (int i = 0; i < FONT_SIZE_TABLE_LENGTH; ++i) state().fontSizes[i] = table[i] * s;
}

void setFontSizesTTF(const float table[FONT_SIZE_TABLE_LENGTH]) {
    float s = windowFactor();
    for (int i = 0; i < FONT_SIZE_TABLE_LENGTH; ++i) state().fontSizesTTF[i] = table[i] * s;
}

void initVUU() {
    // Replaces custom tables as well, so a caller with its own sizes has to set them after this.
    // The director must know the window size by now.
    setFontSizes(kBaseFontSizes);
    setFontSizesTTF(kBaseFontSizesTTF);
}

float getFontSizeScale(FONTSIZE::FontSizeEnum fontSize) {
    return state().fontSizes[tableRow(fontSize)];
}

float getFontSizeTTF(FONTSIZE::FontSizeEnum fontSize) {
    return state().fontSizesTTF[tableRow(fontSize)];
}

// ---- defaults ----

void setDefaultFont(const std::string& fntFile) {
    state().defaultFont = fntFile;
}
const std::string& getDefaultFont() {
    // The reference points into the shared state, so it shows later changes of the font; copy it
    // to keep the present name.
    return state().defaultFont;
}
void setDefaultTTFFont(const std::string& fontName) {
    state().defaultTTFFont = fontName;
}
const std::string& getDefaultTTFFont() {
    return state().defaultTTFFont;
}
const std::string& getNumbersFont() {
    return state().numbersFont;
}
void setDefaultButtonTexture(const std::string& file) {
    state().defaultButtonTexture = file;
}
const std::string& getDefaultButtonTexture() {
    return state().defaultButtonTexture;
}
void setDefaultButtonSound(SoundEnum sound) {
    state().defaultButtonSound = sound;
    state().defaultButtonSoundSet = true;
}
bool isDefaultButtonSoundSet() {
    return state().defaultButtonSoundSet;
}
SoundEnum getDefaultButtonSound() {
    // A missing sound is reported but does not stop the caller, which receives sound 0.
    if (!state().defaultButtonSoundSet) ENGINE_REPORT("TRYING TO GET getDefaultButtonSound BUT IT HAS NOT BEEN SET!");
    return state().defaultButtonSound;
}
void setDefaultButtonTextColor(const engine::Color3B& color) {
    state().defaultButtonTextColor = color;
}
const engine::Color3B& getDefaultButtonTextColor() {
    return state().defaultButtonTextColor;
}
bool isSmallFont() {
    return false;
}

void resetDefaults_FOR_TESTS() {
    // The font tables return to their unscaled base values too, so initVUU is needed again for
    // window-scaled text.
    state() = VUUState();
}

// ---- measuring ----

float getScaleFactorTotalX(const engine::Node* node) {
    if (!node) return 1.f;
    // Multiplies the node's own scale by that of each ancestor: 0.5 under parents of 2 and 1.5
    // gives 1.5. Rotation is not considered.
    float s = node->getScaleX();
    for (const engine::Node* p = node->getParent(); p; p = p->getParent()) {
        // Negative scales are caught here as well as zero ones. The report changes nothing: the
        // factor still enters the product.
        if (p->getScaleX() <= 0.0001f)
            ENGINE_REPORT("A nodes parent has a scaleX of ZERO! probably something is wrong!");
        s *= p->getScaleX();
    }
    if (s < 0.f) ENGINE_REPORT("Total ScaleX is NEGATIVE on a node! probably something is wrong!");
    return s;
}

float getScaleFactorTotalY(const engine::Node* node) {
    if (!node) return 1.f;
    float s = node->getScaleY();
    for (const engine::Node* p = node->getParent(); p; p = p->getParent()) {
        if (p->getScaleY() <= 0.0001f)
            ENGINE_REPORT("A nodes parent has a scaleY of ZERO! probably something is wrong!");
        s *= p->getScaleY();
    }
    // Unlike the X version, which reports just a negative total, this also reports one that is
    // practically zero.
    if (s <= 0.0001f) ENGINE_REPORT("Total ScaleY is ZERO on a node! probably something is wrong!");
    return s;
}

engine::Size getScaleFactorTotal(const engine::Node* node) {
    return {getScaleFactorTotalX(node), getScaleFactorTotalY(node)};
}

float getWTotal(const engine::Node* node) {
    return node ? node->getContentSize().width * getScaleFactorTotalX(node) : 0.f;
}

float getHTotal(const engine::Node* node) {
    return node ? node->getContentSize().height * getScaleFactorTotalY(node) : 0.f;
}

engine::Size getSizeInPixelsTotal(const engine::Node* node) {
    return {getWTotal(node), getHTotal(node)};
}

engine::Vec2 getTargetScale(const engine::Node* parent, const engine::Node* node, float fw, float fh) {
    if (!parent || !node) return {1.f, 1.f};
    engine::Size p = getSizeInPixelsTotal(parent);
    engine::Size ps = getScaleFactorTotal(parent);
    const engine::Size& cs = node->getContentSize();
    // Gives the scale at which the node covers fw of the parent on screen. A parent 200 wide at
    // total scale 2 covers 400; half of that, divided by a node width of 50 and the scale 2, gives
    // 2. An axis that cannot be measured keeps the node's scale.
    float sx = cs.width > 0.f && ps.width != 0.f ? fw * p.width / cs.width / ps.width : node->getScaleX();
    float sy = cs.height > 0.f && ps.height != 0.f ? fh * p.height / cs.height / ps.height : node->getScaleY();
    return {sx, sy};
}

VexaScreenBase* getVexaScreenBaseFromParentsOrNull(const engine::Node* node) {
    if (!node) return nullptr;
    // The search starts above the node, so a screen passed in is not its own result, and the
    // nearest enclosing screen wins.
    for (engine::Node* n = node->getParent(); n; n = n->getParent())
        if (auto* screen = dynamic_cast<VexaScreenBase*>(n)) return screen;
    return nullptr;
}

// ---- placing and scaling ----

void calculatePosition(engine::Node* parent, engine::Node* node, const engine::Vec2& pos, const engine::Vec2& anchor,
                       const engine::Vec2& anchorPoint, bool equalMargins) {
    if (!node) return;
    // pos is a fraction of the parent, and anchor is the fraction of the node that should land
    // there. anchorPoint is the engine's pivot, and the final offset makes up for the difference
    // between the two.
    node->setAnchorPoint(anchorPoint);
    // Without a parent the target is (0, 0) and just the anchor offset remains.
    engine::Size p = parent ? parent->getContentSize() : engine::Size();
    // Only the node's own scale counts, because the position is in the parent's units. The node
    // must therefore have its final scale before this call.
    engine::Size n(node->getContentSize().width * node->getScaleX(), node->getContentSize().height * node->getScaleY());
    engine::Vec2 target(pos.x * p.width, pos.y * p.height);
    if (equalMargins) {
        float dx = (pos.x < 0.5f ? pos.x : 1.f - pos.x) * p.width;
        float dy = (pos.y < 0.5f ? pos.y : 1.f - pos.y) * p.height;
        // The larger of the two edge distances is used on both axes. In a 1000 x 500 parent, pos
        // (0.98, 0.9) lies 20 from the right and 50 from the top, so both become 50 and the target
        // is (950, 450).
        float m = std::max(dx, dy);
        target.x = pos.x < 0.5f ? m : p.width - m;
        target.y = pos.y < 0.5f ? m : p.height - m;
    }
    // To put the right edge of a 100-wide node on the target, anchor.x is 1; with a pivot of 0.5
    // the offset is (0.5 - 1) * 100 = -50, which places the centre 50 to the left.
    node->setPosition(target.x + (anchorPoint.x - anchor.x) * n.width,
                      target.y + (anchorPoint.y - anchor.y) * n.height);
}

void calculatePositionImpl(engine::Node* node, const engine::Vec2& point, const engine::Vec2& anchor,
                           bool equalMargins) {
    if (!node) return;
    // Takes a point instead of a fraction and leaves the node's present anchor point as it is.
    engine::Vec2 ap = node->getAnchorPoint();
    engine::Size n(node->getContentSize().width * node->getScaleX(), node->getContentSize().height * node->getScaleY());
    engine::Vec2 target = point;
    engine::Node* parent = node->getParent();
    if (equalMargins && parent) {
        engine::Size p(parent->getContentSize().width * parent->getScaleX(),
                       parent->getContentSize().height * parent->getScaleY());
        // The point becomes a fraction by dividing by the parent's size, so a parent without a
        // positive size leaves the point unadjusted.
        if (p.width > 0.f && p.height > 0.f) {
            engine::Vec2 rel(point.x / p.width, point.y / p.height);
            float dx = (rel.x < 0.5f ? rel.x : 1.f - rel.x) * p.width;
            float dy = (rel.y < 0.5f ? rel.y : 1.f - rel.y) * p.height;
            float m = std::max(dx, dy);
            target.x = rel.x < 0.5f ? m : p.width - m;
            target.y = rel.y < 0.5f ? m : p.height - m;
        }
    }
    node->setPosition(target.x + (ap.x - anchor.x) * n.width, target.y + (ap.y - anchor.y) * n.height);
}

void scaleNode(engine::Node* parent, engine::Node* node, float fw, float fh) {
    if (!parent || !node) return;
    engine::Size p = getSizeInPixelsTotal(parent);
    // These reports do not stop the call.
    if (p.width <= 0.001f) ENGINE_REPORT("Cannot scaleNode as parent's sizeX is Zero!");
    if (p.height <= 0.001f) ENGINE_REPORT("Cannot scaleNode as parent's sizeY is Zero!");
    engine::Size box(fw * p.width, fh * p.height);
    engine::Size ps = getScaleFactorTotal(parent);
    const engine::Size& cs = node->getContentSize();
    float sx = fitFactor(box.width, cs.width, ps.width);
    float sy = fitFactor(box.height, cs.height, ps.height);
    if (std::isinf(sx) && std::isinf(sy)) return;  // nothing to measure the node by
    // The ratio undoes an uneven parent scale so the picture keeps its shape on screen. Under
    // total scales (2, 1) it is 2, and a local scale of (1, 2) shows as 2 on both axes.
    float r = ps.height != 0.f ? ps.width / ps.height : 1.f;
    // A true result means the width is the tighter limit, so the height follows from it; otherwise
    // the width follows from the height. With an even parent, sx = 2 and sy = 1 give scale 1. An
    // infinite factor falls to the other branch.
    if (sy > sx * r)
        node->setScale(sx, sx * r);
    else
        node->setScale(sy / r, sy);
}

void scaleNodeNoAspect(engine::Node* parent, engine::Node* node, float fw, float fh) {
    if (!parent || !node) return;
    // The node should already be a child of this parent, because the checks at the end measure it
    // through its own ancestors.
    if (node->getParent() != parent) ENGINE_REPORT("should this be always like this!!?");
    engine::Size p = getSizeInPixelsTotal(parent);
    engine::Size ps = getScaleFactorTotal(parent);
    const engine::Size& cs = node->getContentSize();
    float sx = fitFactor(fw * p.width, cs.width, ps.width);
    float sy = fitFactor(fh * p.height, cs.height, ps.height);
    // An axis without content keeps its scale.
    node->setScale(std::isinf(sx) ? node->getScaleX() : sx, std::isinf(sy) ? node->getScaleY() : sy);
    // Measures the result on screen and allows 0.1 points for rounding. An axis without content is
    // left out because it could not match.
    if (cs.width > 0.f && std::fabs(getWTotal(node) - fw * p.width) >= 0.1f)
        ENGINE_REPORT("VUU::scaleNodeNoAspect: X SCALE CALCULATIONS DONT MATCH!");
    if (cs.height > 0.f && std::fabs(getHTotal(node) - fh * p.height) >= 0.1f)
        ENGINE_REPORT("VUU::scaleNodeNoAspect: Y SCALE CALCULATIONS DONT MATCH!");
}

engine::Node* addExistingNodeToParentIMPL(engine::Node* parent, engine::Node* node, const engine::Vec2& pos,
                                          const engine::Vec2& anchor, const engine::Size& size, int z,
                                          bool equalMargins, bool keepAspect, const engine::Vec2& anchorPoint) {
    // A missing parent is reported, but a null node is not: it simply returns null.
    if (reportMissingParent(parent, "in addSpriteIMPL: parent node should always exist!") || !node) return nullptr;
    // Adding comes before scaling, since scaleNodeNoAspect expects the node to have this parent
    // and measures through it.
    parent->addChild(node, z);
    if (keepAspect)
        scaleNode(parent, node, size.width, size.height);
    else
        scaleNodeNoAspect(parent, node, size.width, size.height);
    // Positioning comes last because it needs the scaled size.
    calculatePosition(parent, node, pos, anchor, anchorPoint, equalMargins);
    return node;
}

void relayoutChild(engine::Node* node, const VexaLayout& layout) {
    if (!node) return;
    engine::Node* parent = node->getParent();
    if (reportMissingParent(parent, "VUU::relayoutChild: the node has no parent to lay it out in!")) return;
    // The aspect ratio is kept here even for a node that was stretched when it was added. The
    // anchor point it was given then is reused.
    scaleNode(parent, node, layout.size.width, layout.size.height);
    calculatePosition(parent, node, layout.pos, layout.anchor, node->getAnchorPoint(), layout.equalMargins);
}

void relayoutChildOnlyPosition(engine::Node* node, const VexaLayout& layout) {
    if (!node) return;
    engine::Node* parent = node->getParent();
    if (reportMissingParent(parent, "VUU::relayoutChildOnlyPosition: the node has no parent to lay it out in!")) return;
    // layout.size is ignored, but the node's present scale still affects the result through its
    // size.
    calculatePosition(parent, node, layout.pos, layout.anchor, node->getAnchorPoint(), layout.equalMargins);
}

void relayoutChildTextOnlyPosition(engine::Node* node, const VexaTextLayout& layout) {
    if (!node) return;
    engine::Node* parent = node->getParent();
    if (reportMissingParent(parent, "VUU::relayoutChildTextOnlyPosition: the node has no parent to lay it out in!"))
        return;
    // layout.fontSize is not applied; a change of text size has to be made before this call so
    // that the position fits the new size.
    calculatePosition(parent, node, layout.pos, layout.anchor, node->getAnchorPoint(), layout.equalMargins);
}

void relayoutButton(VexaButton* button, const VexaLayout& layout) {
    if (!button || !button->getParent()) {
        relayoutChild(button, layout);  // reports the missing parent
        return;
    }
    relayoutChild(button, layout);
    // relayoutChild has just placed the box by its lower-left corner, so the half-picture shift is
    // added once, however often the button is laid out again.
    shiftButtonToBoxCentre(button);
}

void relayoutNode(engine::Node* parent, engine::Node* node, const engine::Vec2& pos, const engine::Vec2& anchor,
                  const engine::Size& size, int z, bool equalMargins, const engine::Vec2& anchorPoint) {
    (void)z;  // addNode has added the node with it already
    if (!parent || !node) return;
    engine::Size p = getSizeInPixelsTotal(parent);
    engine::Size ps = getScaleFactorTotal(parent);
    if (std::fabs(ps.height) < 0.0001f) ENGINE_REPORT("parentScaleTotal.height is zero, cant divide by it!");
    if (std::fabs(ps.width / ps.height) < 0.0001f) ENGINE_REPORT("Parents parentScaleAspectRatio is zero!");
    // Cancelling the ancestors' scale gives the node a total scale of 1, so its content size is in
    // on-screen points. Under a 200 x 100 parent at total scale 2, size (0.5, 1) gives scale 0.5
    // and content 200 x 200. Children then start from an even total scale.
    node->setScale(1.f / ps.width, 1.f / ps.height);
    node->setContentSize({size.width * p.width, size.height * p.height});
    calculatePosition(parent, node, pos, anchor, anchorPoint, equalMargins);
}

void relayoutSibling(engine::Node* target, engine::Node* node, const VexaLayoutSibling& sibling) {
    VexaLayouter::LayoutSibling(sibling, target, node);
}

void relayoutSiblingNew(engine::Node* target, engine::Node* node, const VexaLayoutSibling& sibling) {
    // The caller's layout is const and may be used again, so the correction goes into a copy.
    VexaLayoutSibling corrected = sibling;
    // A button's position is the centre of its picture, while the layout counts from the
    // lower-left corner. Half a box is taken off the target's pos and off the node's own anchor,
    // each just when that node is a button: pos (1, 0.5) becomes (0.5, 0).
    if (dynamic_cast<VexaButton*>(target)) corrected.pos = corrected.pos - engine::Vec2(0.5f, 0.5f);
    if (dynamic_cast<VexaButton*>(node)) corrected.anchor = corrected.anchor - engine::Vec2(0.5f, 0.5f);
    VexaLayouter::LayoutSibling(corrected, target, node);
}

bool makeSureChildFitsInsideParent(engine::Node* node, float maxW, float maxH) {
    if (!node) {
        ENGINE_REPORT("childNodeWithParent == NULL");
        return false;
    }
    engine::Node* parent = node->getParent();
    if (!parent) {
        ENGINE_REPORT("childNodeWithParent->parent == NULL");
        return false;
    }
    bool shrank = false;
    float pw = getWTotal(parent), ph = getHTotal(parent);
    // A limit of 0.01 or less means no limit on this axis, and a parent without size is passed
    // over because no fraction can be formed.
    if (maxW > 0.01f && pw > 0.f) {
        float rW = getWTotal(node) / pw;
        if (rW > maxW) {
            // A node covering 0.8 of the width with a limit of 0.5 is 1.6 times too wide, so scale
            // 1 becomes 0.625. The X scale goes to both axes, so a node that shrinks ends up
            // uniform.
            float s = node->getScaleX() / (rW / maxW);
            node->setScale(s, s);
            shrank = true;
        }
    }
    if (maxH > 0.01f && ph > 0.f) {
        // Measured after the width step, so a node that step has made low enough is not shrunk
        // again.
        float rH = getHTotal(node) / ph;
        if (rH > maxH) {
            float s = node->getScaleX() / (rH / maxH);
            node->setScale(s, s);
            shrank = true;
        }
    }
    return shrank;
}

void setSizeInPixelsWidth_KeepAspectRatio(engine::Node* node, float width) {
    // Widths up to 0.3 count as no request and leave the node unchanged.
    if (!node || width <= 0.3f) return;
    float current = getWTotal(node);
    // A node within 0.1 points is left alone, and one without width offers nothing to scale from.
    if (std::fabs(current - width) <= 0.1f || current <= 0.f) return;
    // Both axes get the same factor: from 200 to 150 it is 0.75.
    scaleBothAxes(node, width / current);
}

// ---- factory ----

engine::Sprite* addSprite(engine::Node* parent, const std::string& file, const engine::Vec2& pos,
                          const engine::Vec2& anchor, const engine::Size& size, int z, bool equalMargins,
                          const engine::Vec2& anchorPoint) {
    return addSpriteIMPL(parent, file, pos, anchor, size, z, equalMargins, true, anchorPoint);
}

engine::Sprite* addSprite(engine::Node* parent, const std::string& file, const VexaLayout& layout, int z,
                          const engine::Vec2& anchorPoint) {
    return addSpriteIMPL(parent, file, layout.pos, layout.anchor, layout.size, z, layout.equalMargins, true,
                         anchorPoint);
}

engine::Sprite* addSpriteStreched(engine::Node* parent, const std::string& file, const engine::Vec2& pos,
                                  const engine::Vec2& anchor, const engine::Size& size, int z, bool equalMargins,
                                  const engine::Vec2& anchorPoint) {
    return addSpriteIMPL(parent, file, pos, anchor, size, z, equalMargins, false, anchorPoint);
}

engine::Sprite* addSpriteStreched(engine::Node* parent, const std::string& file, const VexaLayout& layout, int z,
                                  const engine::Vec2& anchorPoint) {
    return addSpriteIMPL(parent, file, layout.pos, layout.anchor, layout.size, z, layout.equalMargins, false,
                         anchorPoint);
}

engine::Sprite* addSprite_FillParent(engine::Node* parent, const std::string& file, int z, bool equalMargins,
                                     const engine::Vec2& anchorPoint) {
    // Both axes are stretched to the full parent, so the picture's own aspect ratio is lost.
    return addSpriteStreched(parent, file, LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, z, equalMargins,
                             anchorPoint);
}

engine::Sprite* addSprite_FillParent_DontStretch(engine::Node* parent, const std::string& file, int z,
                                                 const engine::Vec2& anchorPoint) {
    // A width limit of 100 parents cannot bind in practice, so the height decides: the picture
    // fills it and may run over the sides.
    engine::Sprite* sprite =
        addSprite(parent, file, VexaLayout({0.5f, 1.f}, {0.5f, 1.f}, {100.f, 1.f}, false), z, anchorPoint);
    // A picture too narrow for the parent is fitted again by its width, with the height left free.
    // In a 400 x 200 parent a square picture first becomes 200 x 200, then 400 x 400, centred and
    // running 100 over the top and the bottom.
    if (sprite && getWTotal(parent) > getWTotal(sprite))
        relayoutChild(sprite, VexaLayout(LAYOUT_CENTER, LAYOUT_CENTER, {1.f, 1000.f}, false));
    return sprite;
}

engine::Node* addNode(engine::Node* parent, const engine::Vec2& pos, const engine::Vec2& anchor,
                      const engine::Size& size, int z, bool equalMargins, const engine::Vec2& anchorPoint) {
    if (reportMissingParent(parent, "VUU::addNode: parent node should always exist!")) return nullptr;
    engine::Node* node = engine::Node::create();
    parent->addChild(node, z);
    relayoutNode(parent, node, pos, anchor, size, z, equalMargins, anchorPoint);
    return node;
}

engine::Node* addNode(engine::Node* parent, const VexaLayout& layout, int z, const engine::Vec2& anchorPoint) {
    return addNode(parent, layout.pos, layout.anchor, layout.size, z, layout.equalMargins, anchorPoint);
}

engine::Node* createNodeDontAdd(engine::Node* parent, const engine::Size& size) {
    if (reportMissingParent(parent, "VUU::createNodeDontAdd: parent node should always exist!")) return nullptr;
    // The parent is only measured. The scale below cancels this parent's total, so the caller
    // should add the node to it or to one scaled the same; under another, the on-screen size
    // differs. The position is also left to the caller.
    engine::Size p = getSizeInPixelsTotal(parent);
    engine::Size ps = getScaleFactorTotal(parent);
    if (std::fabs(ps.width / ps.height) < 0.0001f) ENGINE_REPORT("Parents parentScaleAspectRatio is zero!");
    engine::Node* node = engine::Node::create();
    node->setAnchorPoint(LAYOUT_CENTER);
    node->setIgnoreAnchorPointForPosition(false);
    node->setScale(1.f / ps.width, 1.f / ps.height);
    node->setContentSize({size.width * p.width, size.height * p.height});
    return node;
}

engine::LabelBMFont* createLabel(const std::string& text, engine::TextAlignment alignment) {
    // The label comes back unscaled and unattached, so the caller has to size it.
    return engine::LabelBMFont::create(text, getDefaultFont(), 0.f, alignment);
}

engine::LabelBMFont* createLabelMultiLine(const std::string& text, float width, float lineHeight,
                                          engine::TextAlignment alignment) {
    engine::LabelBMFont* label = engine::LabelBMFont::create(text, getDefaultFont(), width, alignment);
    if (!label) return nullptr;
    float l = label->getFont() ? label->getFont()->getLineHeight() : 0.f;
    // Brings one line to the wanted height, but not below 13: with a font line of 40, a wish for
    // 26 gives scale 0.65 and a wish for 10 gives 13 / 40 = 0.325. No parent is known here, so
    // ancestors' scales are not cancelled.
    if (l > 0.f) label->setScale(std::max(kMinTextHeight, lineHeight) / l);
    return label;
}

engine::LabelBMFont* addLabel(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                              const engine::Vec2& anchor, const engine::Size& size, int z, bool equalMargins,
                              engine::TextAlignment alignment, const engine::Vec2& anchorPoint) {
    if (reportMissingParent(parent, "in addSpriteIMPL: parent node should always exist!")) return nullptr;
    engine::LabelBMFont* label = createLabel(text, alignment);
    if (!label) return nullptr;
    // The text is fitted into the box like a picture, so its size depends on its length. The
    // overload with a font size gives the same on-screen scale to short and long texts.
    addExistingNodeToParentIMPL(parent, label, pos, anchor, size, z, equalMargins, true, anchorPoint);
    return label;
}

engine::LabelBMFont* addLabel(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                              const engine::Vec2& anchor, FONTSIZE::FontSizeEnum fontSize, int z, bool equalMargins,
                              engine::TextAlignment alignment, const engine::Vec2& anchorPoint) {
    if (reportMissingParent(parent, "in addSpriteIMPL: parent node should always exist!")) return nullptr;
    engine::LabelBMFont* label = createLabel(text, alignment);
    if (!label) return nullptr;
    // setTextSize measures the total scale, so the label needs its parent first; the position
    // follows because it depends on the scaled size.
    parent->addChild(label, z);
    setTextSize(label, fontSize);
    calculatePosition(parent, label, pos, anchor, anchorPoint, equalMargins);
    return label;
}

engine::LabelBMFont* addLabelMultiLine(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                                       const engine::Vec2& anchor, const engine::Size& size, int z, bool equalMargins,
                                       engine::TextAlignment alignment, const engine::Vec2& anchorPoint) {
    // size.height is the height of one line as a fraction of the parent's on-screen height, not of
    // the whole block. A null parent measures 0 here and is reported by the function called.
    return addLabelMultiLineHeightInPixels(parent, text, pos, anchor, size.width, size.height * getHTotal(parent), z,
                                           equalMargins, alignment, anchorPoint);
}

engine::LabelBMFont* addLabelMultiLineHeightInPixels(engine::Node* parent, const std::string& text,
                                                     const engine::Vec2& pos, const engine::Vec2& anchor,
                                                     float widthFraction, float lineHeight, int z, bool equalMargins,
                                                     engine::TextAlignment alignment, const engine::Vec2& anchorPoint) {
    if (reportMissingParent(parent, "in addSpriteIMPL: parent node should always exist!")) return nullptr;
    // The font is looked up for its line height, which the scale is worked out from.
    engine::BitmapFont* font = engine::BitmapFontCache::getInstance().fontForFile(getDefaultFont());
    if (!font) return nullptr;  // the cache has logged the file
    float l = font->getLineHeight();
    float w = widthFraction * getWTotal(parent);
    std::string wrapped = text;
    // Appends one space for each line break, so a text with two breaks ends in two extra spaces.
    wrapped.append(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), ' ');
    engine::LabelBMFont* label = engine::LabelBMFont::create(wrapped, getDefaultFont(), w, alignment);
    if (!label) return nullptr;
    parent->addChild(label, z);
    // The height limit is too large to matter, so this fits by width alone and gives a first
    // scale. The lines below replace it when the font has a line height.
    scaleNode(parent, label, widthFraction, 9999.f);
    float g = getScaleFactorTotalY(label);
    // t is the total scale at which a line is lineHeight tall on screen: 20 with a font line of 40
    // gives 0.5. The label's own scale is multiplied by t / g, so the ancestors' share stays as it
    // is. Unlike createLabelMultiLine, this sets no minimum height.
    float t = l > 0.f ? lineHeight / l : g;
    if (std::fabs(g - t) >= 0.0001f && g != 0.f) scaleBothAxes(label, t / g);
    calculatePosition(parent, label, pos, anchor, anchorPoint, equalMargins);
    return label;
}

engine::LabelTTF* addLabelTTF(engine::Node* parent, const std::string& text, const VexaTextLayout& layout, int z,
                              engine::TextAlignment alignment, const engine::Vec2& anchorPoint) {
    if (reportMissingParent(parent, "in addSpriteIMPL: parent node should always exist!")) return nullptr;
    engine::LabelTTF* label =
        engine::LabelTTF::create(text, getDefaultTTFFont(), kMinTextHeight, engine::Size(), alignment);
    if (!label) return nullptr;
    // The label is created with a provisional size that setTextSizeTTF replaces after dividing by
    // the parent's scale, so it is added first. With FONTSIZE_KEEP the provisional size stays.
    parent->addChild(label, z);
    setTextSizeTTF(label, layout.fontSize);
    calculatePosition(parent, label, layout.pos, layout.anchor, anchorPoint, layout.equalMargins);
    return label;
}

void setTextSize(engine::Node* label, FONTSIZE::FontSizeEnum fontSize) {
    if (!label || fontSize == FONTSIZE::FONTSIZE_KEEP) return;
    // The table value is a total on-screen scale, so it is compared with the label's total, not
    // with its own scale.
    float a = getScaleFactorTotalY(label);
    float b = getFontSizeScale(fontSize);
    // A label this close to the wanted scale is left alone, and the minimum-height check below is
    // skipped as well.
    if (std::fabs(a - b) < 0.01f) return;
    if (a <= 0.01f) {
        ENGINE_REPORT("hard to scale font, current scale is near zero or negative!");
        return;
    }
    // The same factor goes to both axes: a total of 0.5 and a wanted 0.8 give 1.6. The reports
    // that follow do not prevent the scaling.
    float k = b / a;
    if (k <= 0.001f) ENGINE_REPORT("very small scale in font is this really what is wanted??");
    if (k > 1.f && dynamic_cast<VexaButton*>(label->getParent()))
        ENGINE_REPORT("TRYING TO SCALE FONT TO BE BIGGER THAN THE VEXABUTTON IS! CANT DO THAT!");
    scaleBothAxes(label, k);
    float e = getHTotal(label);
    // Small text is raised to the minimum: a label that came out 6.5 points tall is doubled. The X
    // scale is used for both axes, so the result is uniform.
    if (e < kMinTextHeight) {
        if (e > 0.01f) {
            float s = label->getScaleX() * kMinTextHeight / e;
            label->setScale(s, s);
        } else {
            ENGINE_REPORT("height unknown, just rescale to something");
            // An unmeasurable height gives no factor, so the smallest table row becomes the
            // label's own scale, without regard to its ancestors.
            label->setScale(getFontSizeScale(FONTSIZE::FONTSIZE_0));
        }
    }
}

void setTextSizeTTF(engine::LabelTTF* label, FONTSIZE::FontSizeEnum fontSize) {
    if (!label || fontSize == FONTSIZE::FONTSIZE_KEEP) return;
    float size = getFontSizeTTF(fontSize);
    if (engine::Node* parent = label->getParent()) {
        // Changes the font size instead of the node's scale. Dividing by the parents' total scale
        // cancels it on screen: a table value of 32 under a scale of 2 becomes 16. Without a
        // parent the table value is used as it is, so add the label first.
        float s = getScaleFactorTotalY(parent);
        if (s > 0.01f) size /= s;
    }
    label->setFontSize(size);
}

VexaButton* addVexaButton(engine::Node* parent, engine::Node* normalNode, engine::Node* pressedNode,
                          IVexaButtonListener* listener, int id, const engine::Vec2& pos, const engine::Vec2& anchor,
                          const engine::Size& size, int z, bool equalMargins) {
    if (reportMissingParent(parent, "VUU::addVexaButton: parent node should always exist!")) return nullptr;
    VexaButton* button = VexaButton::create(normalNode, pressedNode, 0.f, 0.f, listener, id);
    if (!button) return nullptr;
    parent->addChild(button, z);
    scaleNode(parent, button, size.width, size.height);
    // The box is placed by its lower-left corner, then shifted by half a picture, because a button
    // is positioned by its centre. relayoutButton repeats these two steps.
    calculatePosition(parent, button, pos, anchor, LAYOUT_BOTTOM_LEFT, equalMargins);
    shiftButtonToBoxCentre(button);
    // The screen is found through the parents, so the button must already be attached. When the
    // parent is not yet under a screen, the button is not registered for controller selection.
    if (VexaScreenBase* screen = getVexaScreenBaseFromParentsOrNull(button)) screen->addButtonForMoga(button);
    return button;
}

VexaButton* addVexaButton(engine::Node* parent, engine::Node* normalNode, engine::Node* pressedNode,
                          IVexaButtonListener* listener, int id, const VexaLayout& layout, int z) {
    return addVexaButton(parent, normalNode, pressedNode, listener, id, layout.pos, layout.anchor, layout.size, z,
                         layout.equalMargins);
}

VexaButton* addVexaButton(engine::Node* parent, const std::string& normalFile, const std::string& pressedFile,
                          IVexaButtonListener* listener, int id, const engine::Vec2& pos, const engine::Vec2& anchor,
                          const engine::Size& size, int z, bool equalMargins) {
    // An empty name means no picture and is not looked up, so a button can do without a pressed
    // picture.
    engine::Sprite* normal = normalFile.empty() ? nullptr : engine::Sprite::create(normalFile);
    engine::Sprite* pressed = pressedFile.empty() ? nullptr : engine::Sprite::create(pressedFile);
    return addVexaButton(parent, normal, pressed, listener, id, pos, anchor, size, z, equalMargins);
}

VexaButton* addVexaButton(engine::Node* parent, const std::string& normalFile, std::nullptr_t,
                          IVexaButtonListener* listener, int id, const engine::Vec2& pos, const engine::Vec2& anchor,
                          const engine::Size& size, int z, bool equalMargins) {
    // Catches a literal nullptr, which would otherwise be turned into a std::string from a null
    // pointer, and passes an empty name instead.
    return addVexaButton(parent, normalFile, std::string(), listener, id, pos, anchor, size, z, equalMargins);
}

VexaButton* addVexaButton(engine::Node* parent, const std::string& normalFile, const std::string& pressedFile,
                          IVexaButtonListener* listener, int id, const VexaLayout& layout, int z) {
    return addVexaButton(parent, normalFile, pressedFile, listener, id, layout.pos, layout.anchor, layout.size, z,
                         layout.equalMargins);
}

VexaButton* addVexaButton(engine::Node* parent, const std::string& normalFile, std::nullptr_t,
                          IVexaButtonListener* listener, int id, const VexaLayout& layout, int z) {
    return addVexaButton(parent, normalFile, std::string(), listener, id, layout, z);
}

VexaButton* addTextButton(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                          const engine::Vec2& anchor, const engine::Size& size, int z, IVexaButtonListener* listener,
                          int id, bool equalMargins, engine::TextAlignment alignment, const engine::Vec2& anchorPoint,
                          FONTSIZE::FontSizeEnum fontSize) {
    // The button is always placed without equal margins and its text is always centred.
    (void)equalMargins;
    (void)alignment;
    (void)anchorPoint;
    // Uses the default texture without a pressed picture, and passes false for equal margins
    // whatever the caller asked.
    VexaButton* button =
        addVexaButton(parent, getDefaultButtonTexture(), std::string(), listener, id, pos, anchor, size, z, false);
    // Without a background node there is nothing to hold the text, so the button is returned
    // without a label.
    if (!button || !button->getBgNode()) return button;
    // The label is a child of the background and starts fitted into 90 x 80 percent of it.
    // FONTSIZE_KEEP leaves it at that fit, so long text shrinks to the button.
    engine::LabelBMFont* label = addLabel(button->getBgNode(), text, LAYOUT_CENTER, LAYOUT_CENTER, {0.9f, 0.8f}, 1,
                                          false, engine::TextAlignment::Center, LAYOUT_CENTER);
    if (!label) return button;
    // Can change the scale after the label was placed. No new position is needed, because the
    // label is centred by its own centre and grows evenly around it.
    setTextSize(label, fontSize);
    label->setTag(kButtonLabelTag);
    label->setColor(getDefaultButtonTextColor());
    return button;
}

VexaButton* addTextButton(engine::Node* parent, const std::string& text, const VexaLayout& layout, int z,
                          IVexaButtonListener* listener, int id, engine::TextAlignment alignment,
                          const engine::Vec2& anchorPoint, FONTSIZE::FontSizeEnum fontSize) {
    return addTextButton(parent, text, layout.pos, layout.anchor, layout.size, z, listener, id, layout.equalMargins,
                         alignment, anchorPoint, fontSize);
}

engine::ProgressTimer* addProgressTimer(engine::Node* parent, const std::string& file, const engine::Vec2& pos,
                                        const engine::Vec2& anchor, const engine::Size& size, int z, bool equalMargins,
                                        const engine::Vec2& anchorPoint, bool keepAspect) {
    if (reportMissingParent(parent, "in addProgressTimerIMPL: parent node should always exist!")) return nullptr;
    engine::Sprite* sprite = file.empty() ? nullptr : engine::Sprite::create(file);
    if (!sprite) {
        ENGINE_LOG("Could not create Sprite for file, %s doesnt exist?", file.c_str());
        return nullptr;
    }
    engine::ProgressTimer* timer = engine::ProgressTimer::create(sprite);
    if (!timer) return nullptr;
    // The timer wrapped around the sprite is added and laid out, not the sprite itself.
    addExistingNodeToParentIMPL(parent, timer, pos, anchor, size, z, equalMargins, keepAspect, anchorPoint);
    return timer;
}

VexaLoadableSprite* addLoadableSprite(engine::Node* parent, const std::string& file, const VexaLayout& layout, int z,
                                      bool equalMargins, const engine::Vec2& anchorPoint) {
    (void)equalMargins;
    if (reportMissingParent(parent, "in addSpriteIMPL: parent node should always exist!")) return nullptr;
    VexaLoadableSprite* sprite = VexaLoadableSprite::create(layout, file, true);
    if (!sprite) return nullptr;
    // The layout's own equalMargins decides here; the separate argument has no effect.
    addExistingNodeToParentIMPL(parent, sprite, layout.pos, layout.anchor, layout.size, z, layout.equalMargins, true,
                                anchorPoint);
    return sprite;
}

}  // namespace VUU

namespace {

// A slider's box: the fraction of the parent's content size under the parent's own scale.
engine::Size sliderBox(const engine::Node* parent, const engine::Size& size) {
    const engine::Size& cs = parent->getContentSize();
    // Only the parent's own scale is used, not those further up: size (1, 0.5) of a 400 x 300
    // parent at scale 0.5 gives 200 x 75.
    return {size.width * cs.width * parent->getScaleX(), size.height * cs.height * parent->getScaleY()};
}

}  // namespace

namespace VUU {

VexaSliderNew* addSliderHorizontalNew(engine::Node* parent, const engine::Vec2& pos, const engine::Vec2& anchor,
                                      const engine::Size& size, int z) {
    if (reportMissingParent(parent, "VUU::addSliderHorizontalNew: parent node should always exist!")) return nullptr;
    engine::Size box = sliderBox(parent, size);
    // The slider is built at its final size, so no scaling follows, just positioning. It starts
    // without a listener and with id -1.
    VexaSliderNew* slider = VexaSliderNew::create(0.f, 0.f, box.width, box.height, 1.f, nullptr, -1, 0.f);
    if (!slider) return nullptr;
    parent->addChild(slider, z);
    calculatePosition(parent, slider, pos, anchor, LAYOUT_BOTTOM_LEFT, false);
    return slider;
}

VexaSliderVertical* addSliderVertical(engine::Node* parent, const engine::Vec2& pos, const engine::Vec2& anchor,
                                      const engine::Size& size, int z) {
    if (reportMissingParent(parent, "VUU::addSliderVertical: parent node should always exist!")) return nullptr;
    engine::Size box = sliderBox(parent, size);
    VexaSliderVertical* slider =
        VexaSliderVertical::create(0.f, 0.f, box.width, box.height, 1.f, nullptr, -1, SLIDER_DIRECTION::Y);
    if (!slider) return nullptr;
    parent->addChild(slider, z);
    calculatePosition(parent, slider, pos, anchor, LAYOUT_BOTTOM_LEFT, false);
    return slider;
}

VexaSliderVertical* addSliderVerticalNew(engine::Node* parent, const VexaLayout& layout, int z,
                                         IVexaSliderListener* listener) {
    VexaSliderVertical* slider = addSliderVertical(parent, layout.pos, layout.anchor, layout.size, z);
    // The listener is attached afterwards because addSliderVertical creates the slider without
    // one.
    if (slider) slider->setCallback(listener);
    return slider;
}

VexaSliderVertical* addScrollableLabel(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                                       const engine::Vec2& anchor, const engine::Size& size, float lineHeight, int z,
                                       bool equalMargins, engine::TextAlignment alignment) {
    if (reportMissingParent(parent, "VUU::addScrollableLabel: parent node should always exist!")) return nullptr;
    engine::Size box = sliderBox(parent, size);
    VexaSliderVertical* slider =
        VexaSliderVertical::create(0.f, 0.f, box.width, box.height, 1.f, nullptr, -1, SLIDER_DIRECTION::Y);
    if (!slider) return nullptr;
    parent->addChild(slider, z);
    calculatePosition(parent, slider, pos, anchor, LAYOUT_BOTTOM_LEFT, equalMargins);

    // Room for a long text first, so the label wraps at the slider's width; then the container
    // shrinks to the text so the list ends where the text does.
    engine::Node* container = engine::Node::create();
    container->setAnchorPoint(LAYOUT_CENTER);
    // The container has no parent yet, so its total scale is 1 and the label's sizes below are in
    // the slider's points.
    container->setContentSize({box.width, 10.f * box.height});
    engine::LabelBMFont* label = addLabelMultiLineHeightInPixels(container, text, LAYOUT_TOP_LEFT, LAYOUT_TOP_LEFT, 1.f,
                                                                 lineHeight, 1, false, alignment, LAYOUT_CENTER);
    if (label) {
        // getH counts the label's own scale only, which gives its height in the container's units.
        container->setContentSize({box.width, VU::getH(label)});
        // The label was placed against the top of the tall container. With the new height that top
        // has moved down, so the label is placed again or it would lie far above the container.
        calculatePosition(container, label, LAYOUT_TOP_LEFT, LAYOUT_TOP_LEFT, label->getAnchorPoint(), false);
    }
    // Added last, so the slider receives the container at its final height.
    slider->addListNode(container);
    return slider;
}

}  // namespace VUU
