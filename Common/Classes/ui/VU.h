#pragma once
// Small stateless helpers that work in points rather than in relative layouts: measuring and
// scaling, the older point-based node factory, ready-made looping animations, easing curves, a
// tiny random generator and a background whose middle stretches while its ends keep their shape.
// Sizes here use the node's own scale only; VUU measures on screen.
#include <cstdint>
#include <string>

#include "ActionInterval.h"
#include "LabelBMFont.h"
#include "LabelTTF.h"
#include "Node.h"
#include "SoundEnum.h"
#include "Sprite.h"
#include "Touch.h"
#include "Types.h"

namespace VU {

// ---- measuring and scaling ----

// Content size times the node's own scale; ancestors are not included.
float getW(const engine::Node* node);
float getH(const engine::Node* node);
engine::Size getSizeInPixels(const engine::Node* node);
// Uniform scale that fits node into (fw, fh) of the parent's content size.
void scaleNode(const engine::Node* parent, engine::Node* node, float fw, float fh);
void scaleNodeNoAspect(const engine::Node* parent, engine::Node* node, float fw, float fh);
// Uniform scale that fits node into maxW x maxH points.
void scaleNodeMaxSize(engine::Node* node, float maxW, float maxH);
// Stretches node to w x h points.
void scaleNodeMaxSizeNoAspect(engine::Node* node, float w, float h);
void scaleNodePixelsNoAspect(engine::Node* node, float w, float h);
// Scaled by scaleNode, not added; null when the picture cannot be loaded.
engine::Sprite* createScaledSprite(const std::string& file, const engine::Node* parent, float fw, float fh);
// The touch lies in the node's rectangle (0, 0, content size) in its own space.
bool touchInside(const engine::Node* node, const engine::Touch* touch);
// value clamped between the smaller and the larger of a and b.
float limit(float value, float a, float b);

// ---- point-based factory ----
// Each sets the anchor point (ax, ay), puts the node at (x, y) in the parent's points and adds it
// with z-order z when there is a parent. Null when the picture or the font cannot be loaded.

engine::Sprite* addSprite(engine::Node* parent, const std::string& file, float x, float y, float fw, float fh, float ax,
                          float ay, int z);
engine::Sprite* addSpriteMaxSize(engine::Node* parent, const std::string& file, float x, float y, float maxW,
                                 float maxH, float ax, float ay, int z);
engine::Sprite* addSpriteMaxSizeNoAspect(engine::Node* parent, const std::string& file, float x, float y, float w,
                                         float h, float ax, float ay, int z);
// One line in the default bitmap font, fitted into maxW x maxH.
engine::LabelBMFont* addLabel(engine::Node* parent, const std::string& text, float x, float y, float maxW, float maxH,
                              float ax, float ay, int z, engine::TextAlignment alignment = engine::TextAlignment::Left);
engine::LabelBMFont* addLabelCentered(engine::Node* parent, const std::string& text, float x, float y, float maxW,
                                      float maxH, float ax, float ay, int z);
engine::LabelBMFont* addLabelRight(engine::Node* parent, const std::string& text, float x, float y, float maxW,
                                   float maxH, float ax, float ay, int z);
// Wrapped at width (in the font's own units), then fitted to maxH.
engine::LabelBMFont* addLabelMultiline(engine::Node* parent, const std::string& text, float x, float y, float width,
                                       float maxH, float ax, float ay, int z);
engine::LabelTTF* addLabelTTF(engine::Node* parent, const std::string& text, const std::string& font, float fontSize,
                              float x, float y, float maxW, float maxH, float ax, float ay, int z);
// An empty node of content size w x h, added with the default z-order.
engine::Node* addNode(engine::Node* parent, float x, float y, float w, float h, float ax, float ay);
// A width x height background: the two capWidth-wide ends of the picture keep their aspect
// ratio and the middle stretches between them. Too narrow for both ends, it has no middle.
engine::Node* addCappedXBg(engine::Node* parent, const std::string& file, float capWidth, float x, float y, float width,
                           float height, float ax, float ay, int z);

// ---- animations ----
// (sx, sy) is the node's scale when the call is made. Steps are eased in and out (rate 2).
// Those that run at once return the action they started, or null.

// Forever: scale to (b·sx, b·sy) in t s, then to (a·sx, a·sy) in t s. Not run.
engine::RepeatForever* createThrobbingAnimDontRunYet(engine::Node* node, float a, float b, float t);
engine::Action* throbbingAnim(engine::Node* node, float a, float b, float t);
// The same with a uniform scale, started after delay seconds.
void throbbingAnim(engine::Node* node, float a, float b, float t, float delay);
// The two steps n times; a negative n loops forever.
engine::Action* throbbingAnimTimes(engine::Node* node, float a, float b, float t, int n);
engine::Action* throbbingAnimOnce(engine::Node* node, float a, float b, float t);
// Once: to (b, b), then to (a, a).
engine::Action* throbbingAnimOnceAbsoluteScale(engine::Node* node, float a, float b, float t);
// Once: to (b·sx, d·sy), then to (a·sx, c·sy).
engine::Action* throbbingAnimOnceXY(engine::Node* node, float a, float b, float c, float d, float t);
// Forever: (b·sx, c·sy), (a·sx, c·sy), (a·sx, d·sy), (a·sx, c·sy).
engine::Action* throbbingAnim_XY_Sequentially(engine::Node* node, float a, float b, float c, float d, float t);
// Opacity a, then forever to b and back in t s each. Only for nodes that carry colour; any other
// node is reported and left alone.
engine::Action* throbbingOpacity(engine::Node* node, uint8_t a, uint8_t b, float t);
// Rotation centre − amplitude/2, then forever to centre + amplitude/2 and back in t s each.
engine::Action* jiggleAnim(engine::Node* node, float amplitude, float centre, float t);
engine::Action* rotatingAnim(engine::Node* node, float degrees, float t);
void rotatingAnimDelayAtStart(engine::Node* node, float degrees, float t, float delay);
// Pops the node open from almost nothing, turning in, after delay seconds; it ends at the scale
// and rotation it had before the call.
void openingAnim(engine::Node* node, float delay);
// The same, with the sound played after delay seconds.
void openingAnim(engine::Node* node, float delay, SoundEnum sound);
// Starts the node at the source's place and on-screen size, then grows it back to its own scale
// and moves it back to its own position.
void growNodeToOriginalSizeFromSource_Anim(engine::Node* source, engine::Node* node, float delay, float duration);
// Colours the letters in turn: pink, orange, yellow, green, blue, purple, magenta.
void doKidModeLabelEffect(engine::LabelBMFont* label);

// ---- easing curves, x in [0, 1] ----

float easeInOut(float x);
float easeIn(float x);
float easeOut(float x);
float sinInOut(float x);
float sinIn(float x);
float sinOut(float x);

// ---- random numbers ----

void setRandomSeed(int seed);
// In [0, 2^31).
int getRandom();
// The low 16 bits of getRandom() / 65535, in [0, 1].
float getRandomF();
// Advances the seed as getRandom does; returns the seed before.
int skipRandom();

}  // namespace VU
