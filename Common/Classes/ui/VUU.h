#pragma once
// Relative layout and the node factory. Screens never give points: they say where a node goes
// in its parent, which point of the node goes there and what share of the parent it may fill.
// Sizes are measured on screen (content size times the scales of the node and all its
// ancestors), so a layout looks the same on every window and under scaled parents.
// Also the text-size tables and the process-wide defaults for fonts and buttons.
#include <cstddef>
#include <string>

#include "FontSizeEnum.h"
#include "LabelBMFont.h"
#include "LabelTTF.h"
#include "Node.h"
#include "ProgressTimer.h"
#include "SoundEnum.h"
#include "Sprite.h"
#include "Types.h"
#include "VexaLayout.h"
#include "VexaLayoutConstants.h"
#include "VexaLayoutSibling.h"
#include "VexaTextLayout.h"

class IVexaButtonListener;
class IVexaSliderListener;
class VexaButton;
class VexaLoadableSprite;
class VexaScreenBase;
class VexaSliderNew;
class VexaSliderVertical;

namespace VUU {

// ---- text sizes ----

// Scales both text-size tables to the window: by height / 480 on a landscape window, by
// height / 800 otherwise. Always starts from the base tables, so calling it again (another
// window size) does not compound.
void initVUU();
// Replace the 11 entries with the given values times the window factor.
void setFontSizes(const float table[FONTSIZE::FONT_SIZE_TABLE_LENGTH]);
void setFontSizesTTF(const float table[FONTSIZE::FONT_SIZE_TABLE_LENGTH]);
// The current entries: the target total scale of a bitmap-font label, the point size of a
// scalable-font label.
float getFontSizeScale(FONTSIZE::FontSizeEnum fontSize);
float getFontSizeTTF(FONTSIZE::FontSizeEnum fontSize);

// ---- defaults ----

void setDefaultFont(const std::string& fntFile);
const std::string& getDefaultFont();
void setDefaultTTFFont(const std::string& fontName);
const std::string& getDefaultTTFFont();
const std::string& getNumbersFont();
void setDefaultButtonTexture(const std::string& file);
const std::string& getDefaultButtonTexture();
void setDefaultButtonSound(SoundEnum sound);
bool isDefaultButtonSoundSet();
// Reports when no default sound was set and returns the stored value (0).
SoundEnum getDefaultButtonSound();
void setDefaultButtonTextColor(const engine::Color3B& color);
const engine::Color3B& getDefaultButtonTextColor();
bool isSmallFont();
// Tests only: every default back to its value at start, the text-size tables to their base values.
void resetDefaults_FOR_TESTS();

// ---- measuring ----

float getScaleFactorTotalX(const engine::Node* node);
float getScaleFactorTotalY(const engine::Node* node);
engine::Size getScaleFactorTotal(const engine::Node* node);
// On-screen size in points.
float getWTotal(const engine::Node* node);
float getHTotal(const engine::Node* node);
engine::Size getSizeInPixelsTotal(const engine::Node* node);
// The local scale that gives node the on-screen size (fw, fh) times the parent's on-screen size.
engine::Vec2 getTargetScale(const engine::Node* parent, const engine::Node* node, float fw, float fh);
// The nearest screen above node (node itself excluded), or null.
VexaScreenBase* getVexaScreenBaseFromParentsOrNull(const engine::Node* node);

// ---- placing and scaling ----

void calculatePosition(engine::Node* parent, engine::Node* node, const engine::Vec2& pos, const engine::Vec2& anchor,
                       const engine::Vec2& anchorPoint, bool equalMargins);
// The same with the target point already in the parent's coordinates and the node's own anchor point.
void calculatePositionImpl(engine::Node* node, const engine::Vec2& point, const engine::Vec2& anchor,
                           bool equalMargins);
// Uniform on-screen scale that fits node into (fw, fh) of the parent.
void scaleNode(engine::Node* parent, engine::Node* node, float fw, float fh);
// Stretches node to (fw, fh) of the parent.
void scaleNodeNoAspect(engine::Node* parent, engine::Node* node, float fw, float fh);
engine::Node* addExistingNodeToParentIMPL(engine::Node* parent, engine::Node* node, const engine::Vec2& pos,
                                          const engine::Vec2& anchor, const engine::Size& size, int z,
                                          bool equalMargins, bool keepAspect, const engine::Vec2& anchorPoint);
void relayoutChild(engine::Node* node, const VexaLayout& layout);
void relayoutChildOnlyPosition(engine::Node* node, const VexaLayout& layout);
void relayoutChildTextOnlyPosition(engine::Node* node, const VexaTextLayout& layout);
void relayoutButton(VexaButton* button, const VexaLayout& layout);
// Makes node an unscaled (total scale 1) container of size times the parent and places it.
void relayoutNode(engine::Node* parent, engine::Node* node, const engine::Vec2& pos, const engine::Vec2& anchor,
                  const engine::Size& size, int z, bool equalMargins, const engine::Vec2& anchorPoint);
void relayoutSibling(engine::Node* target, engine::Node* node, const VexaLayoutSibling& sibling);
// The same, corrected for buttons, whose box starts at their centre.
void relayoutSiblingNew(engine::Node* target, engine::Node* node, const VexaLayoutSibling& sibling);
// Shrinks node when it is wider (taller) than maxW (maxH) of its parent; true when it shrank.
bool makeSureChildFitsInsideParent(engine::Node* node, float maxW, float maxH);
void setSizeInPixelsWidth_KeepAspectRatio(engine::Node* node, float width);

// ---- factory ----
// Each returns the node it made, or null. "Added with z" keeps the node's own tag.

engine::Sprite* addSprite(engine::Node* parent, const std::string& file, const engine::Vec2& pos,
                          const engine::Vec2& anchor, const engine::Size& size, int z, bool equalMargins,
                          const engine::Vec2& anchorPoint = LAYOUT_CENTER);
engine::Sprite* addSprite(engine::Node* parent, const std::string& file, const VexaLayout& layout, int z,
                          const engine::Vec2& anchorPoint = LAYOUT_CENTER);
engine::Sprite* addSpriteStreched(engine::Node* parent, const std::string& file, const engine::Vec2& pos,
                                  const engine::Vec2& anchor, const engine::Size& size, int z, bool equalMargins,
                                  const engine::Vec2& anchorPoint = LAYOUT_CENTER);
engine::Sprite* addSpriteStreched(engine::Node* parent, const std::string& file, const VexaLayout& layout, int z,
                                  const engine::Vec2& anchorPoint = LAYOUT_CENTER);
engine::Sprite* addSprite_FillParent(engine::Node* parent, const std::string& file, int z, bool equalMargins = false,
                                     const engine::Vec2& anchorPoint = LAYOUT_CENTER);
// Covers the parent with the aspect ratio kept: top-aligned when the height decides.
engine::Sprite* addSprite_FillParent_DontStretch(engine::Node* parent, const std::string& file, int z,
                                                 const engine::Vec2& anchorPoint = LAYOUT_CENTER);

engine::Node* addNode(engine::Node* parent, const engine::Vec2& pos, const engine::Vec2& anchor,
                      const engine::Size& size, int z, bool equalMargins,
                      const engine::Vec2& anchorPoint = LAYOUT_CENTER);
engine::Node* addNode(engine::Node* parent, const VexaLayout& layout, int z,
                      const engine::Vec2& anchorPoint = LAYOUT_CENTER);
engine::Node* createNodeDontAdd(engine::Node* parent, const engine::Size& size);

// One line in the default font, fitted into the box.
engine::LabelBMFont* addLabel(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                              const engine::Vec2& anchor, const engine::Size& size, int z, bool equalMargins,
                              engine::TextAlignment alignment = engine::TextAlignment::Center,
                              const engine::Vec2& anchorPoint = LAYOUT_CENTER);
// One line in the default font, sized by the text-size table.
engine::LabelBMFont* addLabel(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                              const engine::Vec2& anchor, FONTSIZE::FontSizeEnum fontSize, int z, bool equalMargins,
                              engine::TextAlignment alignment = engine::TextAlignment::Center,
                              const engine::Vec2& anchorPoint = LAYOUT_CENTER);
// size.width is the wrap width and size.height the height of one line, both of the parent.
engine::LabelBMFont* addLabelMultiLine(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                                       const engine::Vec2& anchor, const engine::Size& size, int z, bool equalMargins,
                                       engine::TextAlignment alignment = engine::TextAlignment::Center,
                                       const engine::Vec2& anchorPoint = LAYOUT_CENTER);
// lineHeight in on-screen points.
engine::LabelBMFont* addLabelMultiLineHeightInPixels(engine::Node* parent, const std::string& text,
                                                     const engine::Vec2& pos, const engine::Vec2& anchor,
                                                     float widthFraction, float lineHeight, int z, bool equalMargins,
                                                     engine::TextAlignment alignment = engine::TextAlignment::Center,
                                                     const engine::Vec2& anchorPoint = LAYOUT_CENTER);
engine::LabelBMFont* createLabel(const std::string& text,
                                 engine::TextAlignment alignment = engine::TextAlignment::Center);
// Wrapped at width, scaled so one line is max(13, lineHeight) points high.
engine::LabelBMFont* createLabelMultiLine(const std::string& text, float width, float lineHeight,
                                          engine::TextAlignment alignment = engine::TextAlignment::Center);
engine::LabelTTF* addLabelTTF(engine::Node* parent, const std::string& text, const VexaTextLayout& layout, int z,
                              engine::TextAlignment alignment = engine::TextAlignment::Center,
                              const engine::Vec2& anchorPoint = LAYOUT_CENTER);
void setTextSize(engine::Node* label, FONTSIZE::FontSizeEnum fontSize);
void setTextSizeTTF(engine::LabelTTF* label, FONTSIZE::FontSizeEnum fontSize);

// An empty pressed file means no separate pressed picture.
VexaButton* addVexaButton(engine::Node* parent, const std::string& normalFile, const std::string& pressedFile,
                          IVexaButtonListener* listener, int id, const engine::Vec2& pos, const engine::Vec2& anchor,
                          const engine::Size& size, int z, bool equalMargins);
VexaButton* addVexaButton(engine::Node* parent, const std::string& normalFile, std::nullptr_t noPressedFile,
                          IVexaButtonListener* listener, int id, const engine::Vec2& pos, const engine::Vec2& anchor,
                          const engine::Size& size, int z, bool equalMargins);
VexaButton* addVexaButton(engine::Node* parent, const std::string& normalFile, const std::string& pressedFile,
                          IVexaButtonListener* listener, int id, const VexaLayout& layout, int z);
VexaButton* addVexaButton(engine::Node* parent, const std::string& normalFile, std::nullptr_t noPressedFile,
                          IVexaButtonListener* listener, int id, const VexaLayout& layout, int z);
VexaButton* addVexaButton(engine::Node* parent, engine::Node* normalNode, engine::Node* pressedNode,
                          IVexaButtonListener* listener, int id, const engine::Vec2& pos, const engine::Vec2& anchor,
                          const engine::Size& size, int z, bool equalMargins);
VexaButton* addVexaButton(engine::Node* parent, engine::Node* normalNode, engine::Node* pressedNode,
                          IVexaButtonListener* listener, int id, const VexaLayout& layout, int z);
// The default button texture with a centred text label (tag 777771) in the default text colour.
// equalMargins and alignment do not change the result.
VexaButton* addTextButton(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                          const engine::Vec2& anchor, const engine::Size& size, int z, IVexaButtonListener* listener,
                          int id, bool equalMargins = false,
                          engine::TextAlignment alignment = engine::TextAlignment::Center,
                          const engine::Vec2& anchorPoint = LAYOUT_CENTER,
                          FONTSIZE::FontSizeEnum fontSize = FONTSIZE::FONTSIZE_KEEP);
VexaButton* addTextButton(engine::Node* parent, const std::string& text, const VexaLayout& layout, int z,
                          IVexaButtonListener* listener, int id,
                          engine::TextAlignment alignment = engine::TextAlignment::Center,
                          const engine::Vec2& anchorPoint = LAYOUT_CENTER,
                          FONTSIZE::FontSizeEnum fontSize = FONTSIZE::FONTSIZE_KEEP);

engine::ProgressTimer* addProgressTimer(engine::Node* parent, const std::string& file, const engine::Vec2& pos,
                                        const engine::Vec2& anchor, const engine::Size& size, int z, bool equalMargins,
                                        const engine::Vec2& anchorPoint = LAYOUT_CENTER, bool keepAspect = true);
// Loads its texture in the background and removes it from the cache when destroyed. The
// layout's own equal-margins flag is used; the equalMargins argument is not.
VexaLoadableSprite* addLoadableSprite(engine::Node* parent, const std::string& file, const VexaLayout& layout, int z,
                                      bool equalMargins = false, const engine::Vec2& anchorPoint = LAYOUT_CENTER);

// Sliders: size times the parent's content size and own scale, added with z and placed with
// anchor point (0, 0), without equal margins.
VexaSliderNew* addSliderHorizontalNew(engine::Node* parent, const engine::Vec2& pos, const engine::Vec2& anchor,
                                      const engine::Size& size, int z);
VexaSliderVertical* addSliderVertical(engine::Node* parent, const engine::Vec2& pos, const engine::Vec2& anchor,
                                      const engine::Size& size, int z);
VexaSliderVertical* addSliderVerticalNew(engine::Node* parent, const VexaLayout& layout, int z,
                                         IVexaSliderListener* listener);
// A vertical slider of the box size holding one wrapped label at its top-left; lineHeight is the
// height of one line in the slider's points.
VexaSliderVertical* addScrollableLabel(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                                       const engine::Vec2& anchor, const engine::Size& size, float lineHeight, int z,
                                       bool equalMargins,
                                       engine::TextAlignment alignment = engine::TextAlignment::Left);

}  // namespace VUU
