/*
 * Measures, scales and places nodes in points, and builds ready-made action chains for them. A
 * factory creates a node, fits it with one of the scaling helpers and hands it to place, which
 * sets the anchor and attaches it. The animations read the node's scale when they are called and
 * turn it into fixed targets, so a call made during another scaling takes the passing value as its
 * base. The random functions share one seed, while the easing curves hold no state.
 */
#include "VU.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "Audio.h"
#include "Log.h"
#include "TextureCache.h"
#include "VUU.h"
#include "VU_INTERNAL.h"

namespace {

constexpr float kEaseRate = 2.f;
constexpr float kPi = 3.14159265358979323846f;

engine::ActionInterval* eased(engine::ActionInterval* action) {
    return engine::EaseInOut::create(action, kEaseRate);
}

engine::ActionInterval* easedScaleTo(float t, float x, float y) {
    return eased(engine::ScaleTo::create(t, x, y));
}

// The two throbbing steps from the node's current scale.
engine::Sequence* throbSteps(const engine::Node* node, float a, float b, float t) {
    // The targets are absolute, worked out once from the present scale, so a loop does not drift.
    // With scale 0.5, a = 1 and b = 1.2 the node goes to 0.6 and back to 0.5 each round.
    float sx = node->getScaleX(), sy = node->getScaleY();
    return engine::Sequence::create(easedScaleTo(t, b * sx, b * sy), easedScaleTo(t, a * sx, a * sy));
}

void logMissingPicture(const std::string& file) {
    ENGINE_LOG("Could not create Sprite for file, %s doesnt exist?", file.c_str());
}

engine::Sprite* spriteOrLog(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) logMissingPicture(file);
    return sprite;
}

template <class T>
T* place(engine::Node* parent, T* node, float x, float y, float ax, float ay, int z) {
    // Without a parent the node is still anchored and positioned, and is returned unattached.
    node->setAnchorPoint({ax, ay});
    node->setPosition(x, y);
    if (parent) parent->addChild(node, z);
    return node;
}

// The seed of getRandom, kept as 32 bits that wrap around.
uint32_t gRandomSeed = 0;

uint32_t advanceSeed() {
    // Unsigned arithmetic wraps, so the sequence depends on the seed alone. Seed 0 becomes 146997
    // ^ 913541858 = 913421527.
    gRandomSeed = (gRandomSeed + 146997u) ^ 913541858u;
    return gRandomSeed;
}

}  // namespace

namespace VU {

// ---- measuring and scaling ----

float getW(const engine::Node* node) {
    return node ? node->getContentSize().width * node->getScaleX() : 0.f;
}

float getH(const engine::Node* node) {
    return node ? node->getContentSize().height * node->getScaleY() : 0.f;
}

engine::Size getSizeInPixels(const engine::Node* node) {
    return {getW(node), getH(node)};
}

void scaleNode(const engine::Node* parent, engine::Node* node, float fw, float fh) {
    if (!parent || !node) return;
    // The parent's own scale is left out because a child's scale already works inside the parent's
    // space. Half of a 200 x 100 parent is a 100 x 50 box, so a 50 x 50 node gets min(2, 1) = 1.
    const engine::Size& p = parent->getContentSize();
    scaleNodeMaxSize(node, p.width * fw, p.height * fh);
}

void scaleNodeNoAspect(const engine::Node* parent, engine::Node* node, float fw, float fh) {
    if (!parent || !node) return;
    const engine::Size& p = parent->getContentSize();
    scaleNodeMaxSizeNoAspect(node, p.width * fw, p.height * fh);
}

void scaleNodeMaxSize(engine::Node* node, float maxW, float maxH) {
    if (!node) return;
    // An axis without content sets no limit; a node with none keeps its scale.
    const engine::Size& cs = node->getContentSize();
    // Infinity loses to a real ratio in std::min, so an empty axis leaves the decision to the
    // other; with both empty the result is not finite and is discarded below.
    const float none = std::numeric_limits<float>::infinity();
    // The tighter axis wins: 100 x 50 content in a 200 x 60 box gives min(2, 1.2) = 1.2, so 120 x
    // 60. The result replaces the earlier scale and may enlarge the node.
    float k = std::min(cs.width > 0.f ? maxW / cs.width : none, cs.height > 0.f ? maxH / cs.height : none);
    if (std::isfinite(k)) node->setScale(k, k);
}

void scaleNodeMaxSizeNoAspect(engine::Node* node, float w, float h) {
    if (!node) return;
    const engine::Size& cs = node->getContentSize();
    // Each axis is set on its own, and one without content keeps its scale instead of dividing by
    // zero.
    if (cs.width > 0.f) node->setScaleX(w / cs.width);
    if (cs.height > 0.f) node->setScaleY(h / cs.height);
}

void scaleNodePixelsNoAspect(engine::Node* node, float w, float h) {
    scaleNodeMaxSizeNoAspect(node, w, h);
}

engine::Sprite* createScaledSprite(const std::string& file, const engine::Node* parent, float fw, float fh) {
    engine::Sprite* sprite = spriteOrLog(file);
    if (sprite) scaleNode(parent, sprite, fw, fh);
    return sprite;
}

bool touchInside(const engine::Node* node, const engine::Touch* touch) {
    if (!node || !touch) return false;
    // Converting the touch into node space accounts for the node's scale and rotation, so the
    // rectangle below uses the unscaled content size.
    engine::Vec2 p = node->convertToNodeSpace(touch->getLocation());
    const engine::Size& cs = node->getContentSize();
    return engine::Rect(0.f, 0.f, cs.width, cs.height).containsPoint(p);
}

float limit(float value, float a, float b) {
    // std::clamp requires its bounds in order, so they are sorted first: limit(12, 10, 0) gives
    // 10.
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

// ---- point-based factory ----

engine::Sprite* addSprite(engine::Node* parent, const std::string& file, float x, float y, float fw, float fh, float ax,
                          float ay, int z) {
    engine::Sprite* sprite = spriteOrLog(file);
    if (!sprite) return nullptr;
    // With no parent there is nothing to measure against, and the sprite keeps the scale it was
    // created with.
    scaleNode(parent, sprite, fw, fh);
    return place(parent, sprite, x, y, ax, ay, z);
}

engine::Sprite* addSpriteMaxSize(engine::Node* parent, const std::string& file, float x, float y, float maxW,
                                 float maxH, float ax, float ay, int z) {
    engine::Sprite* sprite = spriteOrLog(file);
    if (!sprite) return nullptr;
    scaleNodeMaxSize(sprite, maxW, maxH);
    return place(parent, sprite, x, y, ax, ay, z);
}

engine::Sprite* addSpriteMaxSizeNoAspect(engine::Node* parent, const std::string& file, float x, float y, float w,
                                         float h, float ax, float ay, int z) {
    engine::Sprite* sprite = spriteOrLog(file);
    if (!sprite) return nullptr;
    scaleNodeMaxSizeNoAspect(sprite, w, h);
    return place(parent, sprite, x, y, ax, ay, z);
}

engine::LabelBMFont* addLabel(engine::Node* parent, const std::string& text, float x, float y, float maxW, float maxH,
                              float ax, float ay, int z, engine::TextAlignment alignment) {
    engine::LabelBMFont* label = engine::LabelBMFont::create(text, VUU::getDefaultFont(), 0.f, alignment);
    if (!label) return nullptr;
    scaleNodeMaxSize(label, maxW, maxH);
    return place(parent, label, x, y, ax, ay, z);
}

engine::LabelBMFont* addLabelCentered(engine::Node* parent, const std::string& text, float x, float y, float maxW,
                                      float maxH, float ax, float ay, int z) {
    return addLabel(parent, text, x, y, maxW, maxH, ax, ay, z, engine::TextAlignment::Center);
}

engine::LabelBMFont* addLabelRight(engine::Node* parent, const std::string& text, float x, float y, float maxW,
                                   float maxH, float ax, float ay, int z) {
    return addLabel(parent, text, x, y, maxW, maxH, ax, ay, z, engine::TextAlignment::Right);
}

engine::LabelBMFont* addLabelMultiline(engine::Node* parent, const std::string& text, float x, float y, float width,
                                       float maxH, float ax, float ay, int z) {
    // Wrapping happens before scaling, so the height fit narrows the lines too: text wrapped to
    // 300 x 200 with maxH 100 is scaled by 0.5 and ends 150 wide.
    engine::LabelBMFont* label = engine::LabelBMFont::create(text, VUU::getDefaultFont(), width);
    if (!label) return nullptr;
    // Only the height limits a wrapped text.
    scaleNodeMaxSize(label, 999.f, maxH);
    return place(parent, label, x, y, ax, ay, z);
}

engine::LabelTTF* addLabelTTF(engine::Node* parent, const std::string& text, const std::string& font, float fontSize,
                              float x, float y, float maxW, float maxH, float ax, float ay, int z) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, font, fontSize);
    if (!label) return nullptr;
    scaleNodeMaxSize(label, maxW, maxH);
    return place(parent, label, x, y, ax, ay, z);
}

engine::Node* addNode(engine::Node* parent, float x, float y, float w, float h, float ax, float ay) {
    engine::Node* node = engine::Node::create();
    node->setContentSize({w, h});
    return place(parent, node, x, y, ax, ay, 0);
}

engine::Node* addCappedXBg(engine::Node* parent, const std::string& file, float capWidth, float x, float y, float width,
                           float height, float ax, float ay, int z) {
    engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(file);
    if (!texture) {
        logMissingPicture(file);
        return nullptr;
    }
    const engine::Size picture = texture->getContentSize();
    // For a 128 x 64 picture with capWidth 32, drawn 300 x 64, the ends keep scale 1 and are 32
    // wide each; the 64-wide middle stretches over the remaining 236 and the right end starts at
    // 268.
    const float W = picture.width, H = picture.height;
    // A cap wider than the picture would show texels that are not there.
    capWidth = std::clamp(capWidth, 0.f, W);

    engine::Sprite* left = engine::Sprite::createWithTexture(texture, {0.f, 0.f, capWidth, H});
    // Caps that use up the whole picture leave no texels for a middle, so none is created.
    engine::Sprite* middle = W - 2.f * capWidth > 0.f
                                 ? engine::Sprite::createWithTexture(texture, {capWidth, 0.f, W - 2.f * capWidth, H})
                                 : nullptr;
    engine::Sprite* right = engine::Sprite::createWithTexture(texture, {W - capWidth, 0.f, capWidth, H});
    if (!left || !right) return nullptr;
    for (engine::Sprite* piece : {left, middle, right})
        if (piece) piece->setAnchorPoint({0.f, 0.f});

    // Each end may take half the width plus one point, so ends squeezed by the width overlap
    // instead of leaving a gap. At width 40 both are 21 wide and the right one starts at 19.
    scaleNodeMaxSize(left, width * 0.5f + 1.f, height);
    scaleNodeMaxSize(right, width * 0.5f + 1.f, height);
    // Both ends are cut to the same size and fitted to the same box, so the left width serves for
    // the right one too.
    const float D = getW(left);
    const float E = width - 2.f * D;
    // A positive rest means the height, not the width, limited the ends. They then fill the full
    // height, and the middle stretched to that height lines up with them.
    const bool withMiddle = middle && E > 0.f;
    if (withMiddle) {
        scaleNodeMaxSizeNoAspect(middle, E, height);
        middle->setPosition(D, 0.f);
    }
    right->setPosition(width - D, 0.f);
    left->setPosition(0.f, 0.f);

    engine::Node* container = engine::Node::create();
    container->setContentSize({width, height});
    container->addChild(left);
    if (withMiddle) container->addChild(middle);
    container->addChild(right);
    return place(parent, container, x, y, ax, ay, z);
}

// ---- animations ----

engine::RepeatForever* createThrobbingAnimDontRunYet(engine::Node* node, float a, float b, float t) {
    if (!node) return nullptr;
    return engine::RepeatForever::create(throbSteps(node, a, b, t));
}

engine::Action* throbbingAnim(engine::Node* node, float a, float b, float t) {
    if (!node) return nullptr;
    return node->runAction(createThrobbingAnimDontRunYet(node, a, b, t));
}

void throbbingAnim(engine::Node* node, float a, float b, float t, float delay) {
    if (!node) return;
    // The X scale is used for both axes, so a node stretched along one axis becomes uniform once
    // the loop starts.
    float s = node->getScaleX();
    auto* loop = engine::RepeatForever::create(
        engine::Sequence::create(easedScaleTo(t, b * s, b * s), easedScaleTo(t, a * s, a * s)));
    VU_INTERNAL::runAnimLater(node, loop, delay);
}

engine::Action* throbbingAnimTimes(engine::Node* node, float a, float b, float t, int n) {
    if (!node) return nullptr;
    // Negative counts must branch off before the cast to unsigned, which would turn them into huge
    // ones. Zero starts nothing and leaves the node alone.
    if (n < 0) return throbbingAnim(node, a, b, t);
    if (n == 0) return nullptr;
    return node->runAction(engine::Repeat::create(throbSteps(node, a, b, t), static_cast<unsigned>(n)));
}

engine::Action* throbbingAnimOnce(engine::Node* node, float a, float b, float t) {
    if (!node) return nullptr;
    return node->runAction(throbSteps(node, a, b, t));
}

engine::Action* throbbingAnimOnceAbsoluteScale(engine::Node* node, float a, float b, float t) {
    if (!node) return nullptr;
    return node->runAction(engine::Sequence::create(easedScaleTo(t, b, b), easedScaleTo(t, a, a)));
}

engine::Action* throbbingAnimOnceXY(engine::Node* node, float a, float b, float c, float d, float t) {
    if (!node) return nullptr;
    float sx = node->getScaleX(), sy = node->getScaleY();
    return node->runAction(engine::Sequence::create(easedScaleTo(t, b * sx, d * sy), easedScaleTo(t, a * sx, c * sy)));
}

engine::Action* throbbingAnim_XY_Sequentially(engine::Node* node, float a, float b, float c, float d, float t) {
    if (!node) return nullptr;
    float sx = node->getScaleX(), sy = node->getScaleY();
    // X pulses while Y rests at c, then Y moves while X rests at a. A full round takes 4t seconds
    // and ends at (a, c), where the next begins.
    auto* steps = engine::Sequence::create(easedScaleTo(t, b * sx, c * sy), easedScaleTo(t, a * sx, c * sy),
                                           easedScaleTo(t, a * sx, d * sy), easedScaleTo(t, a * sx, c * sy));
    return node->runAction(engine::RepeatForever::create(steps));
}

engine::Action* throbbingOpacity(engine::Node* node, uint8_t a, uint8_t b, float t) {
    if (!node) return nullptr;
    // The cast below is unchecked, so this test has to come first.
    if (!node->carriesColor()) {
        ENGINE_REPORT("VEXAUTILS: Cant change opacity for a node which doesnt inherit RGBAProtocol!");
        return nullptr;
    }
    static_cast<engine::RGBANode*>(node)->setOpacity(a);
    auto* steps = engine::Sequence::create(eased(engine::FadeTo::create(t, b)), eased(engine::FadeTo::create(t, a)));
    return node->runAction(engine::RepeatForever::create(steps));
}

engine::Action* jiggleAnim(engine::Node* node, float amplitude, float centre, float t) {
    if (!node) return nullptr;
    // amplitude is the full swing: 10 around centre 0 turns between -5 and 5 degrees.
    float low = centre - amplitude * 0.5f, high = centre + amplitude * 0.5f;
    node->setRotation(low);
    auto* steps =
        engine::Sequence::create(eased(engine::RotateTo::create(t, high)), eased(engine::RotateTo::create(t, low)));
    return node->runAction(engine::RepeatForever::create(steps));
}

engine::Action* rotatingAnim(engine::Node* node, float degrees, float t) {
    if (!node) return nullptr;
    // The turn is relative and not eased, so repeated rounds join at a constant speed.
    return node->runAction(engine::RepeatForever::create(engine::RotateBy::create(t, degrees)));
}

void rotatingAnimDelayAtStart(engine::Node* node, float degrees, float t, float delay) {
    if (!node) return;
    VU_INTERNAL::runAnimLater(node, engine::RepeatForever::create(engine::RotateBy::create(t, degrees)), delay);
}

void openingAnim(engine::Node* node, float delay) {
    if (!node) return;
    const float sx = node->getScaleX(), sy = node->getScaleY();
    // The shrinking takes effect at once, so the node is almost invisible during the delay. Its
    // real scale must be read before this line.
    node->setScale(sx * 0.001f, sy * 0.001f);
    node->setRotation(node->getRotation() - 60.f);
    // The turns add up to the 60 degrees taken off, so the node ends as it was.
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), easedScaleTo(0.2f, sx * 1.1f, sy * 1.1f),
                                             easedScaleTo(0.2f, sx, sy)));
    // Runs beside the scaling with the same delay and step times. Both overshoot in the first 0.2
    // s, by 5 degrees and 10 percent, and settle in the next 0.2 s.
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                             eased(engine::RotateBy::create(0.2f, 65.f)),
                                             eased(engine::RotateBy::create(0.2f, -5.f))));
}

void openingAnim(engine::Node* node, float delay, SoundEnum sound) {
    if (!node) return;
    openingAnim(node, delay);
    Audio::getAudio()->playSoundWithDelay(sound, delay);
}

void growNodeToOriginalSizeFromSource_Anim(engine::Node* source, engine::Node* node, float delay, float duration) {
    if (!source || !node) return;
    const float sx = node->getScaleX(), sy = node->getScaleY();
    // The target position has to be saved before the node is moved to the source.
    const engine::Vec2 home = node->getPosition();

    engine::Vec2 start = source->getPosition();
    // A position is in the space of the node's parent, so the parent does the conversion; a source
    // without one already counts as world space.
    if (source->getParent()) start = source->getParent()->convertToWorldSpace(start);
    // The node lives in its own parent's space, which need not be the world's.
    if (node->getParent()) start = node->getParent()->convertToNodeSpace(start);
    const float nodeW = VUU::getWTotal(node), nodeH = VUU::getHTotal(node);
    // A node that measures nothing on an axis starts there at its own scale, which avoids a
    // division by zero.
    const float startX = nodeW > 0.f ? VUU::getWTotal(source) / nodeW : sx;
    const float startY = nodeH > 0.f ? VUU::getHTotal(source) / nodeH : sy;
    node->setPosition(start);
    node->setScale(startX, startY);

    // Only a delayed run includes Show, so a node the caller has hidden appears when its growth
    // begins.
    const bool delayed = delay > 0.0001f;
    std::vector<engine::FiniteTimeAction*> scaling;
    if (delayed) {
        scaling.push_back(engine::DelayTime::create(delay));
        scaling.push_back(engine::Show::create());
    }
    scaling.push_back(easedScaleTo(duration, 1.05f * sx, 1.05f * sy));
    scaling.push_back(easedScaleTo(0.33f * duration, sx, sy));
    node->runAction(engine::Sequence::create(scaling));

    // The move takes a fixed 0.15 s whatever the duration, while the scaling takes 1.33 times
    // duration.
    engine::ActionInterval* move = eased(engine::MoveTo::create(0.15f, home));
    node->runAction(delayed ? engine::Sequence::create(engine::DelayTime::create(delay), move)
                            : static_cast<engine::Action*>(move));
}

void doKidModeLabelEffect(engine::LabelBMFont* label) {
    if (!label) return;
    static const engine::Color3B kRows[7] = {{255, 0, 150}, {255, 150, 0}, {255, 255, 0}, {0, 188, 63},
                                             {0, 100, 255}, {120, 0, 230}, {210, 0, 200}};
    // The colours repeat after seven letters, so index 7 is pink again. A null letter is skipped
    // but still uses up its colour.
    for (size_t i = 0; i < label->getLetterCount(); ++i)
        if (engine::Sprite* letter = label->getLetter(i)) letter->setColor(kRows[i % 7]);
}

// ---- easing curves ----

float easeInOut(float x) {
    // Two exponential halves meet at x = 0.5, where the second gives exactly 0.5. The ends are
    // only approached: about 0.0005 at 0 and 0.9995 at 1.
    float u = 2.f * x;
    if (u < 1.f) return 0.5f * std::pow(2.f, 10.f * (u - 1.f));
    return 0.5f * (2.f - std::pow(2.f, -10.f * (u - 1.f)));
}

float easeIn(float x) {
    // Zero is a special case because the formula would give a value just below it; x = 1 returns
    // 0.999.
    return x == 0.f ? 0.f : std::pow(2.f, 10.f * (x - 1.f)) - 0.001f;
}

float easeOut(float x) {
    // One is a special case because the formula stops near 0.999.
    return x == 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * x);
}

float sinInOut(float x) {
    return -0.5f * (std::cos(kPi * x) - 1.f);
}

float sinIn(float x) {
    return 1.f - std::cos(x * kPi * 0.5f);
}

float sinOut(float x) {
    return std::sin(x * kPi * 0.5f);
}

// ---- random numbers ----

void setRandomSeed(int seed) {
    gRandomSeed = static_cast<uint32_t>(seed);
}

int getRandom() {
    uint32_t s = advanceSeed();
    // The product wraps at 32 bits, and the mask clears the top bit so the result cannot be
    // negative. The stored seed is not the value returned.
    return static_cast<int>((s * 662460363u + 11u) & 0x7FFFFFFFu);
}

float getRandomF() {
    return static_cast<float>(getRandom() & 0xFFFF) / 65535.f;
}

int skipRandom() {
    uint32_t previous = gRandomSeed;
    advanceSeed();
    // The value may be negative, but passing it to setRandomSeed restores the same bits and so
    // steps the generator back.
    return static_cast<int>(previous);
}

}  // namespace VU
