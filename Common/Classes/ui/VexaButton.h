#pragma once
// The game's one button class: a picture (and optionally a separate pressed picture) centred on
// the button's position, that grows while held, reports presses by integer id to its listener or
// to a callback, plays a click sound, can be a toggle, can carry a text label and icons, and can
// be selected and pressed with a game controller. It takes touches one at a time and keeps a
// touch it accepted at its begin, so that touch never reaches the screen's touch hooks.
#include <cstddef>
#include <functional>
#include <string>

#include "FontSizeEnum.h"
#include "IVexaButtonListener.h"
#include "LabelBMFont.h"
#include "Layer.h"
#include "SoundEnum.h"
#include "Sprite.h"

class VexaScreenBase;
class VexaSliderNew;
class VexaSliderInterface;

class VexaButton : public engine::Layer {
public:
    using PressCallback = std::function<void(VexaButton*)>;

    // Child tags.
    static constexpr int LABEL_TAG = 777771;
    static constexpr int ICON_TAG = 735293;
    static constexpr int ICON_SELECTED_TAG = 735294;
    static constexpr int ICON_TEXT_TAG = 735298;
    static constexpr int ICON_TEXT_SELECTED_TAG = 735299;
    static constexpr int MOGA_MARKER_TAG = 989898935;
    static constexpr int DEBUG_BORDER_TAG = 989898934;
    // Navigation index of a button that follows its z-order.
    static constexpr int MOGA_INDEX_FOLLOWS_ZORDER = -99999987;
    static constexpr int MOGA_INDEX_CLEANED_UP = -99999986;

    // MogaArrowType: which arrows the controller marker shows.
    static constexpr int MOGA_ARROWS_AUTO = 0;  // both, only the right one on a narrow button
    static constexpr int MOGA_ARROWS_BOTH = 1;
    static constexpr int MOGA_ARROWS_LEFT = 2;
    static constexpr int MOGA_ARROWS_RIGHT = 3;

    // Pictures from image files; an empty pressed file means no separate pressed picture.
    // Null when initialisation fails.
    static VexaButton* create(const std::string& normalFile, const std::string& pressedFile, float x, float y,
                              IVexaButtonListener* listener, int id);
    static VexaButton* create(const std::string& normalFile, std::nullptr_t noPressedFile, float x, float y,
                              IVexaButtonListener* listener, int id);
    // Either picture may be null.
    static VexaButton* create(engine::Node* normalNode, engine::Node* pressedNode, float x, float y,
                              IVexaButtonListener* listener, int id);
    static VexaButton* create(engine::Node* normalNode, engine::Node* pressedNode, float x, float y,
                              PressCallback pressCallback, IVexaButtonListener* listener, int id);

    VexaButton() = default;
    ~VexaButton() override;

    // Pictures and the text label
    engine::Node* getBgNode() const { return bgNode; }
    engine::Node* getSelectedNode() const { return selectedNode; }
    // A new normal picture replaces the old one and gives the button its content size.
    void setNormalNode(engine::Node* node);
    void setPressedNode(engine::Node* node);
    engine::Sprite* getNormalImage() const;
    engine::LabelBMFont* getLabelFromBGnode() const;
    // Text buttons carry bitmap-font labels only: reports and returns null.
    engine::Node* getLabelFromBGnodeAsTTF() const;

    int getIdentifier() const { return identifier; }
    void setIdentifier(int id) { identifier = id; }
    void setCallback(IVexaButtonListener* l) { listener = l; }
    // The look does not change.
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    void setUseSound(bool on) { useSound = on; }
    void setButtonSoundForThisButton(SoundEnum sound) { buttonSound = static_cast<int>(sound); }
    // True and the sound when the button has its own sound; false and 0 otherwise.
    bool tryGetButtonSoundForThisButton(SoundEnum& sound) const;
    void setToggleButton(bool on) { toggleButton = on; }
    void setToggleState(bool state);
    bool getToggleState() const { return toggleState; }
    bool isPressed() const { return pressed; }
    void resetPressed() { pressed = false; }
    void setTouchPaddings(float left, float top, float right, float bottom);
    void setSelectedScale(float scale);

    // Text and icons
    void setTextSize(FONTSIZE::FontSizeEnum fontSize, bool fitInside);
    FONTSIZE::FontSizeEnum getTextSize() const { return textSize; }
    // Shrinks the label to fit 'fraction' of the normal picture.
    void makeSureTextSizeDoesntGoOverButton(float fraction);
    // Shrinks a child of the picture to fit (maxW, maxH) of the picture.
    void resizeChildIfTooBig(engine::Node* node, float maxW, float maxH);
    engine::Sprite* addButtonIconToCenter(const std::string& file, const engine::Size& size, const engine::Vec2& pos,
                                          int z);
    engine::LabelBMFont* addButtonIconTextToCenter(const std::string& text, FONTSIZE::FontSizeEnum fontSize,
                                                   const engine::Vec2& pos, float maxW, float maxH);
    engine::Sprite* getButtonIconOrNULL() const;
    void removeDefaultButtonIconSprite();
    void removeDefaultButtonIconText();
    void setColorForSprites(const engine::Color3B& color);
    void setOpacityForSprites(uint8_t opacity);
    void runFadeInAction(float seconds);

    // Sliders
    void setInsideSlider(bool on) { insideSlider = on; }
    bool isInsideSlider() const { return insideSlider; }
    // The nearest ancestor that is a carousel, or that a controller can ask to scroll; or null.
    VexaSliderNew* getOwningSliderOrNull() const;
    VexaSliderInterface* getOwningSliderInterfaceOrNull() const;
    void setTouchDownFromSlider();
    void setTouchCancelFromSlider();
    // Presses first, then flips a toggle: the callback sees the state from before.
    void setTouchUpFromSlider();

    // Controller pressing and selection
    void setMogaPressableEnabled(bool on) { mogaPressableEnabled = on; }
    bool isPressableFromMoga();
    void setMogaIndex(int i) { mogaIndex = i; }
    // While the index has its initial value it follows the z-order (the saved one while selected).
    int getMogaIndex() const;
    bool isMogaSelected() const { return mogaSelected; }
    void setMogaScale(const engine::Size& s) { mogaScale = s; }
    void setMogaPosition(const engine::Vec2& p) { mogaPosition = p; }
    void setMogaArrowType(int type) { mogaArrowType = type; }
    void setUseAutomaticSelectionZordering(bool on) { useAutomaticSelectionZordering = on; }
    // Shows or hides the selection marker; a shown marker raises the button to zOrder.
    void setMogaSelected_FOR_VEXASCREENBASE(bool selected, int zOrder);
    void setTouchDownFromMoga();
    // Flips a toggle, then presses.
    void setTouchUpFromMoga();

    bool isVisibleRecursive() const;
    VexaScreenBase* getVexaScreenBaseFromParentsOrNull() const;
    // The touch lies in the picture's rectangle grown by the paddings.
    bool touchInside(engine::Touch* touch) const;
    void setDrawDebugBorderRectangle(bool on);
    void printLogInfo() const;

    // Engine operations
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    bool initImpl(engine::Node* normal, engine::Node* pressed, float x, float y);
    // The held or the normal look.
    void updateSelected(bool held);
    // Reports the press to the callback or the listener, then plays the click.
    void press();
    // The checks a moving or ending touch has to pass.
    bool acceptsTouchEvents(engine::Touch* touch);

    bool mogaPressableEnabled = true;
    bool useSound = true;
    float touchPaddingLeft = 0.f;
    float touchPaddingRight = 0.f;
    float touchPaddingTop = 0.f;
    float touchPaddingBottom = 0.f;
    bool pressed = false;
    engine::Node* bgNode = nullptr;        // child of the button
    engine::Node* selectedNode = nullptr;  // child of the button
    int identifier = -1;
    IVexaButtonListener* listener = nullptr;
    PressCallback pressCallback;
    bool toggleButton = false;
    bool toggleState = false;
    float selectedScale = 1.1f;
    bool enabled = true;
    float baseScaleX = 1.f;
    float baseScaleY = 1.f;
    bool insideSlider = false;
    FONTSIZE::FontSizeEnum textSize = FONTSIZE::FONTSIZE_KEEP;
    bool mogaSelected = false;
    int mogaIndex = MOGA_INDEX_FOLLOWS_ZORDER;
    engine::Size mogaScale{1.f, 1.f};
    engine::Vec2 mogaPosition{0.f, 0.f};
    int mogaArrowType = MOGA_ARROWS_AUTO;
    int savedZOrder = -1;
    bool useAutomaticSelectionZordering = true;
    int buttonSound = -1;  // negative: the default button sound
};
