/*
 * Builds a button from a normal picture and an optional pressed one, both centred on the button's
 * origin, and turns input into presses. Direct touches run through touchBegan, touchMoved and
 * touchEnded, while sliders and the controller enter through their own setTouch methods; a
 * completed press from these paths ends in press(), which calls the callback or the listener and
 * then plays a sound. updateSelected() is the shared step that shows the held or released look.
 * Labels and icons are children of the pictures, found again by tag. Controller selection adds a
 * temporary marker with moving arrows.
 */
#include "VexaButton.h"

#include <algorithm>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Audio.h"
#include "Director.h"
#include "Log.h"
#include "VUU.h"
#include "VexaScreenBase.h"
#include "VexaSliderInterface.h"
#include "VexaSliderNew.h"

namespace {
// The pictures are added at z 0, so these large values put the marker and the debug border on top
// of them. kIconTextZOrder counts among the children of a picture, not of the button.
constexpr int kMarkerZOrder = 10000;
constexpr int kDebugBorderZOrder = 10000;
constexpr int kIconTextZOrder = 1000;

// Moves forever by (dx, 0) and back, each way in 0.6 s eased in and out.
void bob(engine::Node* arrow, float dx) {
    // MoveBy is relative, so the arrow swings around the place its layout gave it. The second move
    // undoes the first exactly, so endless repeats do not drift.
    auto* there = engine::EaseInOut::create(engine::MoveBy::create(0.6f, {dx, 0.f}), 2.f);
    auto* back = engine::EaseInOut::create(engine::MoveBy::create(0.6f, {-dx, 0.f}), 2.f);
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(there, back)));
}

// Returns null for a missing node or one without colour. The static_cast relies on carriesColor()
// being true only for RGBANode types.
engine::RGBANode* colored(engine::Node* n) {
    return n && n->carriesColor() ? static_cast<engine::RGBANode*>(n) : nullptr;
}

// The picture and each of its direct children that carry colour.
template <class F>
void forPictureAndColoredChildren(engine::Node* picture, F f) {
    // Goes one level deep only: grandchildren are not visited. The flag passed to f is true for
    // the picture itself and false for a child.
    if (!picture) return;
    if (engine::RGBANode* c = colored(picture)) f(c, true);
    for (engine::Node* child : picture->getChildren())
        if (engine::RGBANode* c = colored(child)) f(c, false);
}

// Uniform shrink of 'node' so its on-screen size on one axis becomes 'target'.
void shrinkTo(engine::Node* node, float current, float target) {
    // A node without a measured size is left alone, which also avoids dividing by zero. Both axes
    // get the same factor: 120 points with a target of 90 gives k = 0.75.
    if (current <= 0.f) return;
    float k = target / current;
    node->setScale(node->getScaleX() * k, node->getScaleY() * k);
}
}  // namespace

VexaButton* VexaButton::create(const std::string& normalFile, const std::string& pressedFile, float x, float y,
                               IVexaButtonListener* listener, int id) {
    // An empty file name gives no picture at all. With no pressed picture, updateSelected() shows
    // the held state by enlarging the normal one.
    engine::Sprite* normal = normalFile.empty() ? nullptr : engine::Sprite::create(normalFile);
    engine::Sprite* pressedPicture = pressedFile.empty() ? nullptr : engine::Sprite::create(pressedFile);
    return create(normal, pressedPicture, x, y, PressCallback(), listener, id);
}

VexaButton* VexaButton::create(const std::string& normalFile, std::nullptr_t, float x, float y,
                               IVexaButtonListener* listener, int id) {
    return create(normalFile, std::string(), x, y, listener, id);
}

VexaButton* VexaButton::create(engine::Node* normalNode, engine::Node* pressedNode, float x, float y,
                               IVexaButtonListener* listener, int id) {
    return create(normalNode, pressedNode, x, y, PressCallback(), listener, id);
}

// The other create overloads end up here; those without a callback pass an empty one, so their
// presses go to the listener.
VexaButton* VexaButton::create(engine::Node* normalNode, engine::Node* pressedNode, float x, float y,
                               PressCallback pressCallback, IVexaButtonListener* listener, int id) {
    auto* b = new VexaButton();
    // The button is not in the autorelease pool yet, so a failed init has to delete it directly.
    if (!b->initImpl(normalNode, pressedNode, x, y)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    // These three must be set after initImpl(), which resets callback, listener and identifier to
    // their defaults.
    b->pressCallback = std::move(pressCallback);
    b->listener = listener;
    b->identifier = id;
    return b;
}

VexaButton::~VexaButton() = default;

// Puts every setting at its default before the pictures are attached, because setNormalNode() and
// updateSelected() already work with these fields.
bool VexaButton::initImpl(engine::Node* normal, engine::Node* pressedPicture, float x, float y) {
    if (!engine::Layer::init()) return false;
    mogaPressableEnabled = true;
    useSound = true;
    touchPaddingLeft = touchPaddingRight = touchPaddingTop = touchPaddingBottom = 0.f;
    pressed = false;
    identifier = -1;
    listener = nullptr;
    pressCallback = nullptr;
    toggleButton = toggleState = false;
    selectedScale = 1.1f;
    enabled = true;
    baseScaleX = baseScaleY = 1.f;
    insideSlider = false;
    textSize = FONTSIZE::FONTSIZE_KEEP;
    mogaSelected = false;
    mogaIndex = MOGA_INDEX_FOLLOWS_ZORDER;
    mogaScale = {1.f, 1.f};
    mogaPosition = {0.f, 0.f};
    mogaArrowType = MOGA_ARROWS_AUTO;
    savedZOrder = -1;
    useAutomaticSelectionZordering = true;
    // Negative means the button has no sound of its own, so press() turns to the default sound.
    buttonSound = -1;

    setPosition(x, y);
    setAnchorPoint({0.f, 0.f});
    setNormalNode(normal);
    setPressedNode(pressedPicture);
    scheduleUpdate();
    // Without a normal picture the size is zero, and only the touch paddings then give the button
    // a touch area.
    setContentSize(bgNode ? bgNode->getContentSize() : engine::Size());
    // Hides the pressed picture at the start. It needs enabled to be true already, since
    // updateSelected() does nothing on a disabled button.
    updateSelected(false);
    return true;
}

// ---- pictures ----

void VexaButton::setNormalNode(engine::Node* node) {
    // Removing the old picture takes its label and icons along, as they are its children. They
    // have to be added again to the new picture.
    if (bgNode) removeChild(bgNode, true);
    bgNode = node;
    if (!node) return;
    addChild(node, 0);
    // The centre of the picture sits on the button's origin, so the button's box runs from minus
    // half to plus half its content size. touchInside(), the selection marker and the debug border
    // depend on this.
    node->setPosition(0.f, 0.f);
    node->setAnchorPoint({0.5f, 0.5f});
    setContentSize(node->getContentSize());
}

// Leaves the content size alone: the touch area follows the normal picture even when the pressed
// one has another size.
void VexaButton::setPressedNode(engine::Node* node) {
    if (selectedNode) removeChild(selectedNode, true);
    selectedNode = node;
    if (!node) return;
    addChild(node, 0);
    node->setPosition(0.f, 0.f);
    node->setAnchorPoint({0.5f, 0.5f});
}

engine::Sprite* VexaButton::getNormalImage() const {
    return dynamic_cast<engine::Sprite*>(bgNode);
}

// Null when there is no normal picture, no child with the label tag, or when that child is not a
// bitmap-font label.
engine::LabelBMFont* VexaButton::getLabelFromBGnode() const {
    return bgNode ? dynamic_cast<engine::LabelBMFont*>(bgNode->getChildByTag(LABEL_TAG)) : nullptr;
}

engine::Node* VexaButton::getLabelFromBGnodeAsTTF() const {
    ENGINE_REPORT("VexaButton::getLabelFromBGnodeAsTTF is not supported, text buttons carry bitmap-font labels");
    return nullptr;
}

// Covers only the button's own sound. When it returns false, sound is set to 0 and the default
// sound is not consulted.
bool VexaButton::tryGetButtonSoundForThisButton(SoundEnum& sound) const {
    if (buttonSound >= 0) {
        sound = static_cast<SoundEnum>(buttonSound);
        return true;
    }
    sound = static_cast<SoundEnum>(0);
    return false;
}

// Changes state and look without a press, so neither callback nor sound runs. On a disabled button
// the state is stored but the look stays as it is.
void VexaButton::setToggleState(bool state) {
    toggleState = state;
    updateSelected(state);
}

// Paddings are in the button's own units, because touchInside() compares them with a point in node
// space. Note the argument order: left, top, right, bottom.
void VexaButton::setTouchPaddings(float left, float top, float right, float bottom) {
    touchPaddingLeft = left;
    touchPaddingTop = top;
    touchPaddingRight = right;
    touchPaddingBottom = bottom;
}

void VexaButton::setSelectedScale(float scale) {
    selectedScale = scale;
    // With a pressed picture the scale applies at once. With a single picture it shows from the
    // next held updateSelected().
    if (selectedNode) selectedNode->setScale(scale * baseScaleX, scale * baseScaleY);
}

void VexaButton::updateSelected(bool held) {
    // A disabled button keeps the look it had when it was disabled.
    if (!enabled) return;
    float s = held ? selectedScale : 1.f;
    if (selectedNode) {
        if (bgNode) bgNode->setVisible(!held);
        selectedNode->setVisible(held);
        // The scale multiplies the base scale instead of replacing it: base 0.5 with selected
        // scale 1.1 gives 0.55. A toggle button's pressed picture is not rescaled here and keeps
        // the scale it was given elsewhere, such as by setSelectedScale().
        if (!toggleButton) selectedNode->setScale(s * baseScaleX, s * baseScaleY);
    } else if (bgNode) {
        bgNode->setVisible(true);
        bgNode->setScale(s * baseScaleX, s * baseScaleY);
    }
}

// ---- text and icons ----

void VexaButton::setTextSize(FONTSIZE::FontSizeEnum fontSize, bool fitInside) {
    textSize = fontSize;
    if (engine::LabelBMFont* label = getLabelFromBGnode()) VUU::setTextSize(label, fontSize);
    if (fitInside) makeSureTextSizeDoesntGoOverButton(0.9f);
}

// Shrinks the label until it fits into the given share of the normal picture on both axes, and
// never enlarges it. A label 120 points wide on a picture 100 wide with fraction 0.9 has 90 points
// to fill, so its scale is divided by 120 / 90 = 1.33, provided the height does not ask for more.
void VexaButton::makeSureTextSizeDoesntGoOverButton(float fraction) {
    engine::LabelBMFont* label = getLabelFromBGnode();
    if (!label || !bgNode) return;
    float a = VUU::getWTotal(label), b = VUU::getHTotal(label);
    float c = VUU::getWTotal(bgNode) * fraction, d = VUU::getHTotal(bgNode) * fraction;
    // Sizes under 5 points are skipped, which keeps the divisions below away from zero.
    if (a < 5.f || b < 5.f || c < 5.f || d < 5.f) return;
    float m = std::max(a / c, b / d);
    if (m > 1.f) {
        float s = label->getScaleX() / m;
        label->setScale(s, s);
    }
}

// maxW and maxH are shares of the normal picture's on-screen size; a value of 0.001 or less means
// no limit on that axis. The stricter axis decides: a node of 80 x 30 on a 100 x 50 picture with
// limits 0.4 and 0.5 needs factors 0.5 and 0.83, so it becomes 40 x 15.
void VexaButton::resizeChildIfTooBig(engine::Node* node, float maxW, float maxH) {
    if (!node || !bgNode) return;
    float bw = VUU::getWTotal(bgNode), bh = VUU::getHTotal(bgNode);
    if (bw <= 0.f || bh <= 0.f) return;
    float rw = VUU::getWTotal(node) / bw, rh = VUU::getHTotal(node) / bh;
    bool applied = false;
    float kx = 1.f, ky = 1.f;
    if (maxW > 0.001f && rw > maxW) {
        kx = maxW / rw;
        applied = true;
    }
    if (maxH > 0.001f && rh > maxH) {
        ky = maxH / rh;
        applied = true;
    }
    if (applied) {
        // The new scale is uniform and starts from the x scale, so a node stretched differently in
        // y loses that difference.
        float s = node->getScaleX() * std::min(kx, ky);
        node->setScale(s, s);
    }
}

engine::Sprite* VexaButton::addButtonIconToCenter(const std::string& file, const engine::Size& size,
                                                  const engine::Vec2& pos, int z) {
    // The icon is added to both pictures because only one of them is visible at a time when a
    // pressed picture exists. The returned icon is the one on the normal picture; the copy is
    // reachable only by its own tag.
    if (!bgNode) return nullptr;
    VexaLayout layout(pos, LAYOUT_CENTER, size, false);
    engine::Sprite* icon = VUU::addSprite(bgNode, file, layout, z, LAYOUT_CENTER);
    if (icon) icon->setTag(ICON_TAG);
    if (selectedNode)
        if (engine::Sprite* second = VUU::addSprite(selectedNode, file, layout, z, LAYOUT_CENTER))
            second->setTag(ICON_SELECTED_TAG);
    return icon;
}

engine::LabelBMFont* VexaButton::addButtonIconTextToCenter(const std::string& text, FONTSIZE::FontSizeEnum fontSize,
                                                           const engine::Vec2& pos, float maxW, float maxH) {
    if (!bgNode) return nullptr;
    engine::LabelBMFont* label = VUU::addLabel(bgNode, text, pos, LAYOUT_CENTER, fontSize, kIconTextZOrder, false,
                                               engine::TextAlignment::Center, LAYOUT_CENTER);
    if (label) {
        label->setTag(ICON_TEXT_TAG);
        float maxWidth = maxW * VUU::getWTotal(bgNode);
        // The width is limited first and the height is measured afterwards, so the second shrink
        // applies only if the first was not enough. A maxW up to 0.1 or a maxH up to 0.01 switches
        // that limit off.
        if (maxW > 0.1f && VUU::getWTotal(label) > maxWidth) shrinkTo(label, VUU::getWTotal(label), maxWidth);
        float maxHeight = maxH * VUU::getHTotal(bgNode);
        if (maxH > 0.01f && VUU::getHTotal(label) > maxHeight) shrinkTo(label, VUU::getHTotal(label), maxHeight);
    }
    if (selectedNode) {
        engine::LabelBMFont* second = VUU::addLabel(selectedNode, text, pos, LAYOUT_CENTER, fontSize, kIconTextZOrder,
                                                    false, engine::TextAlignment::Center, LAYOUT_CENTER);
        if (second) {
            second->setTag(ICON_TEXT_SELECTED_TAG);
            float maxWidth = maxW * VUU::getWTotal(selectedNode);
            if (maxW > 0.1f && VUU::getWTotal(second) > maxWidth) shrinkTo(second, VUU::getWTotal(second), maxWidth);
        }
    }
    return label;
}

engine::Sprite* VexaButton::getButtonIconOrNULL() const {
    if (!bgNode) return nullptr;
    if (bgNode->getChildByTag(ICON_SELECTED_TAG))
        ENGINE_REPORT("GETTING BTN ICON, BUT BUTTON HAS ALSO SELECTED BUTTON ICON!");
    return dynamic_cast<engine::Sprite*>(bgNode->getChildByTag(ICON_TAG));
}

void VexaButton::removeDefaultButtonIconSprite() {
    // Both tags are tried on both pictures, and a missing picture or icon is simply passed over.
    for (engine::Node* picture : {bgNode, selectedNode}) {
        if (!picture) continue;
        picture->removeChildByTag(ICON_TAG, true);
        picture->removeChildByTag(ICON_SELECTED_TAG, true);
    }
}

void VexaButton::removeDefaultButtonIconText() {
    for (engine::Node* picture : {bgNode, selectedNode}) {
        if (!picture) continue;
        picture->removeChildByTag(ICON_TEXT_TAG, true);
        picture->removeChildByTag(ICON_TEXT_SELECTED_TAG, true);
    }
}

void VexaButton::setColorForSprites(const engine::Color3B& color) {
    for (engine::Node* picture : {bgNode, selectedNode})
        forPictureAndColoredChildren(picture, [&](engine::RGBANode* n, bool) { n->setColor(color); });
}

void VexaButton::setOpacityForSprites(uint8_t opacity) {
    for (engine::Node* picture : {bgNode, selectedNode})
        forPictureAndColoredChildren(picture, [&](engine::RGBANode* n, bool) { n->setOpacity(opacity); });
}

void VexaButton::runFadeInAction(float seconds) {
    // The children's fade is counted in whole seconds.
    float childSeconds = static_cast<float>(static_cast<int>(seconds));
    // The picture fades over the full time, its coloured children over the truncated one: 1.7 s
    // gives them 1 s, and 0.5 s gives them 0.
    for (engine::Node* picture : {bgNode, selectedNode}) {
        if (!picture) continue;
        picture->runAction(engine::FadeIn::create(seconds));
        for (engine::Node* child : picture->getChildren())
            if (colored(child)) child->runAction(engine::FadeIn::create(childSeconds));
    }
}

// ---- touches ----

void VexaButton::onEnter() {
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    engine::Layer::onEnter();
}

void VexaButton::onExit() {
    engine::Layer::onExit();
}

// Inside a slider the button turns direct touches down, because the slider drives it through the
// setTouch...FromSlider methods. The listener is asked last, only for a touch that really hits the
// button.
bool VexaButton::touchBegan(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (insideSlider || !enabled || !getParent() || !isVisible() || !isVisibleRecursive()) return false;
    if (!touchInside(touch)) return false;
    if (listener && !listener->vexaButtonPressable(identifier, touch)) return false;
    pressed = true;
    // A toggle button keeps its look while held; it changes only when the press completes.
    if (!toggleButton) updateSelected(true);
    return true;
}

// Repeats the conditions of touchBegan for later events of the same touch, since the button may
// have been disabled, hidden or detached meanwhile. Visibility is checked here only for the button
// and its direct parent.
bool VexaButton::acceptsTouchEvents(engine::Touch* touch) {
    if (insideSlider || !enabled || !getParent() || !getParent()->isVisible() || !isVisible()) return false;
    return !listener || listener->vexaButtonPressable(identifier, touch);
}

void VexaButton::touchMoved(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (!acceptsTouchEvents(touch)) return;
    if (pressed && !touchInside(touch)) {
        // Sliding back on does not press it again.
        pressed = false;
        if (!toggleButton) updateSelected(false);
    }
}

void VexaButton::touchEnded(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (!acceptsTouchEvents(touch)) return;
    if (!pressed) return;
    // Cleared before press(), so code called from there finds the button already released.
    pressed = false;
    if (!touchInside(touch)) {
        // Lifted outside with no move on the way out: let go without a press.
        if (!toggleButton) updateSelected(false);
        return;
    }
    // The toggle flips and the look is updated before press(), so the callback or listener sees
    // the new state.
    if (toggleButton) toggleState = !toggleState;
    updateSelected(toggleButton ? toggleState : false);
    press();
}

void VexaButton::touchCancelled(engine::Touch* touch, engine::Event* event) {
    (void)touch;
    (void)event;
    // The touch is gone: let go without a press.
    if (!pressed) return;
    // A toggle button needs no redraw, as its look did not change when the touch began.
    pressed = false;
    if (!toggleButton) updateSelected(false);
}

bool VexaButton::touchInside(engine::Touch* touch) const {
    if (!touch) return false;
    engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    const engine::Size& cs = getContentSize();
    // The area is centred on the origin and widened by the paddings. For a 100 x 40 button with
    // left padding 10 and no others, it starts at (-60, -20) and is 110 x 40, so x runs from -60
    // to 50.
    engine::Rect area(-cs.width * 0.5f - touchPaddingLeft, -cs.height * 0.5f - touchPaddingBottom,
                      cs.width + touchPaddingLeft + touchPaddingRight,
                      cs.height + touchPaddingTop + touchPaddingBottom);
    return area.containsPoint(p);
}

// ---- presses ----

void VexaButton::press() {
    if (!enabled) return;
    // The press may close the screen that holds this button.
    engine::RefPtr<VexaButton> keepAlive(this);
    // The callback takes precedence: when one is set, the listener is not told about the press.
    if (pressCallback)
        pressCallback(this);
    else if (listener)
        listener->vexaButtonPressed(identifier);
    if (!useSound) return;
    SoundEnum sound;
    // The button's own sound comes first, then the default one. Without either the press is
    // silent, and getDefaultButtonSound() is not called, as it would report the missing default.
    if (buttonSound >= 0)
        sound = static_cast<SoundEnum>(buttonSound);
    else if (VUU::isDefaultButtonSoundSet())
        sound = VUU::getDefaultButtonSound();
    else
        return;
    Audio::getAudio()->playSound(sound);
}

// Changes only the look; the pressed flag belongs to direct touches and controller input.
void VexaButton::setTouchDownFromSlider() {
    if (!toggleButton) updateSelected(true);
}

void VexaButton::setTouchCancelFromSlider() {
    if (!toggleButton) updateSelected(false);
}

void VexaButton::setTouchUpFromSlider() {
    // press() holds its own reference only until it returns. This one keeps the button alive for
    // the toggle and the redraw that follow.
    engine::RefPtr<VexaButton> keepAlive(this);
    press();
    // Here the flip comes after press(), so code called from the press still reads the old toggle
    // state.
    if (toggleButton) toggleState = !toggleState;
    updateSelected(toggleButton ? toggleState : false);
}

void VexaButton::setTouchDownFromMoga() {
    if (toggleButton) return;
    pressed = true;
    updateSelected(true);
}

void VexaButton::setTouchUpFromMoga() {
    if (toggleButton)
        toggleState = !toggleState;
    else
        pressed = false;
    updateSelected(toggleButton ? toggleState : false);
    // Comes last because the press may release the button, and no member is used after it.
    press();
}

// ---- controller selection ----

bool VexaButton::isPressableFromMoga() {
    return mogaPressableEnabled && enabled && (!listener || listener->vexaButtonPressableFromMoga(identifier));
}

int VexaButton::getMogaIndex() const {
    // While selected, the z order may have been raised for display, so the saved one is returned.
    // The index thus stays the same whether or not the button is selected.
    if (mogaIndex == MOGA_INDEX_FOLLOWS_ZORDER) return mogaSelected ? savedZOrder : getZOrder();
    return mogaIndex;
}

// Selecting saves the z order, raises the button and adds the marker with its arrows; deselecting
// restores the order and removes the marker. zOrder is used only when selecting with automatic
// ordering on.
void VexaButton::setMogaSelected_FOR_VEXASCREENBASE(bool selected, int zOrder) {
    if (!selected) {
        if (useAutomaticSelectionZordering && savedZOrder != -1) setZOrder(savedZOrder);
        removeChildByTag(MOGA_MARKER_TAG, true);
        mogaSelected = false;
        return;
    }
    // A second selection would save the raised z order as the original and add another marker.
    if (mogaSelected) return;

    savedZOrder = getZOrder();
    if (useAutomaticSelectionZordering) setZOrder(zOrder);

    const engine::Size& cs = getContentSize();
    engine::Node* marker = engine::Node::create();
    // The marker first gets exactly the button's box, so the arrows can be laid out as shares of
    // it. mogaScale is applied only after the arrows have been sized.
    marker->setContentSize(cs);
    addChild(marker, kMarkerZOrder, MOGA_MARKER_TAG);
    VUU::scaleNodeNoAspect(this, marker, 1.f, 1.f);
    marker->setAnchorPoint({0.5f, 0.5f});
    // mogaPosition is an offset from the button's centre in shares of its size: 0.25 on a width of
    // 200 moves the marker 50 units to the right.
    marker->setPosition(cs.width * mogaPosition.x, cs.height * mogaPosition.y);

    engine::Sprite* left = nullptr;
    engine::Sprite* right = nullptr;
    if (mogaArrowType != MOGA_ARROWS_RIGHT)
        left = VUU::addSprite(marker, "common/mogaleft3.png", {0.f, 0.5f}, {0.4f, 0.5f}, {0.2f, 0.6f}, 1, false,
                              LAYOUT_CENTER);
    if (mogaArrowType != MOGA_ARROWS_LEFT)
        right = VUU::addSprite(marker, "common/mogaright3.png", {1.f, 0.5f}, {0.6f, 0.5f}, {0.2f, 0.6f}, 1, false,
                               LAYOUT_CENTER);

    const engine::Size& win = engine::Director::getInstance().getWinSize();
    // One factor serves both arrows and brings the measured one to a tenth of the window height:
    // at a height of 800, an arrow 40 points high gets k = 2. The fallback 10 applies only when
    // neither arrow has a height to measure.
    float k = 10.f;
    if (left && VUU::getHTotal(left) > 0.f)
        k = win.height * 0.1f / VUU::getHTotal(left);
    else if (right && VUU::getHTotal(right) > 0.f)
        k = win.height * 0.1f / VUU::getHTotal(right);
    if (mogaArrowType == MOGA_ARROWS_AUTO && left && VUU::getWTotal(this) < win.width * 0.1f) {
        // A narrow button has room for one arrow only.
        marker->removeChild(left, true);
        // The removed arrow must be forgotten here, or the scaling and the movement below would
        // still use it.
        left = nullptr;
    }
    for (engine::Sprite* a : {left, right})
        if (a) a->setScale(a->getScaleX() * k, a->getScaleY() * k);

    // Resizes the marker to the wanted share of the button; the arrows are its children and are
    // scaled and moved along with it.
    VUU::scaleNodeNoAspect(this, marker, mogaScale.width, mogaScale.height);

    float sx = VUU::getScaleFactorTotalX(this);
    // Divides by the total scale to turn an on-screen distance into the button's units, then caps
    // it at 7% of the width. With a window 1000 wide and a scale of 0.5 this gives 15 / 0.5 = 30,
    // which a button 200 wide limits to 14.
    float dx = sx > 0.f ? win.width * 0.015f / sx : 0.f;
    dx = std::min(dx, 0.07f * cs.width);
    // The opposite signs make the arrows swing towards each other and back.
    if (left) bob(left, dx);
    if (right) bob(right, -dx);
    mogaSelected = true;
}

// ---- the rest ----

bool VexaButton::isVisibleRecursive() const {
    // Starts with the button itself, so one hidden node anywhere up the chain is enough for false.
    for (const engine::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Starts at the parent and returns the nearest match, which matters when sliders are nested.
VexaSliderNew* VexaButton::getOwningSliderOrNull() const {
    for (engine::Node* n = getParent(); n; n = n->getParent())
        if (auto* slider = dynamic_cast<VexaSliderNew*>(n)) return slider;
    return nullptr;
}

VexaSliderInterface* VexaButton::getOwningSliderInterfaceOrNull() const {
    for (engine::Node* n = getParent(); n; n = n->getParent())
        if (auto* slider = dynamic_cast<VexaSliderInterface*>(n)) return slider;
    return nullptr;
}

VexaScreenBase* VexaButton::getVexaScreenBaseFromParentsOrNull() const {
    return VUU::getVexaScreenBaseFromParentsOrNull(this);
}

void VexaButton::setDrawDebugBorderRectangle(bool on) {
    // The old border goes first, so repeated calls leave at most one.
    removeChildByTag(DEBUG_BORDER_TAG, true);
    if (!on) return;
    engine::Sprite* border = engine::Sprite::create("common/testrectangle.png");
    if (!border) return;
    addChild(border, kDebugBorderZOrder, DEBUG_BORDER_TAG);
    VUU::scaleNodeNoAspect(this, border, 1.f, 1.f);
    border->setAnchorPoint({0.5f, 0.5f});
    border->setPosition(0.f, 0.f);
}

void VexaButton::printLogInfo() const {
    ENGINE_LOG("VexaButton, scale: (%f,%f), cs: (%f,%f), totSize( %f,%f ), pos: (%f,%f)", getScaleX(), getScaleY(),
               getContentSize().width, getContentSize().height, VUU::getWTotal(this), VUU::getHTotal(this),
               getPositionX(), getPositionY());
    if (!bgNode) return;
    ENGINE_LOG("\t\tbtnImage: scale: (%f,%f), cs: (%f,%f), totSize( %f,%f ), pos: (%f,%f)", bgNode->getScaleX(),
               bgNode->getScaleY(), bgNode->getContentSize().width, bgNode->getContentSize().height,
               VUU::getWTotal(bgNode), VUU::getHTotal(bgNode), bgNode->getPositionX(), bgNode->getPositionY());
}

void VexaButton::cleanup() {
    // The screen is looked up through the parents, so this must happen while the button is still
    // attached. A closing screen is not asked to remove the button.
    VexaScreenBase* screen = getVexaScreenBaseFromParentsOrNull();
    if (screen && !screen->isClosing()) screen->removeButtonFromMoga(this);
    mogaIndex = MOGA_INDEX_CLEANED_UP;
    engine::Layer::cleanup();
}
