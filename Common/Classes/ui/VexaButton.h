#pragma once
// The game's one button class: a picture (and optionally a separate pressed picture) centred on
// the button's position, reporting presses by integer id to its listener or to a callback, and
// selectable and pressable with a game controller.
#include <functional>

#include "IVexaButtonListener.h"
#include "Layer.h"

class VexaScreenBase;
class VexaSliderNew;

class VexaButton : public engine::Layer {
public:
    using PressCallback = std::function<void(VexaButton*)>;

    // Tag of the controller selection marker child.
    static constexpr int MOGA_MARKER_TAG = 989898935;
    // Navigation index of a button that follows its z-order.
    static constexpr int MOGA_INDEX_FOLLOWS_ZORDER = -99999987;
    static constexpr int MOGA_INDEX_CLEANED_UP = -99999986;

    // Either picture may be null. Null when initialisation fails.
    static VexaButton* create(engine::Node* normalNode, engine::Node* pressedNode, float x, float y,
                              IVexaButtonListener* listener, int id);
    static VexaButton* create(engine::Node* normalNode, engine::Node* pressedNode, float x, float y,
                              PressCallback pressCallback, IVexaButtonListener* listener, int id);

    VexaButton() = default;
    ~VexaButton() override;

    engine::Node* getBgNode() const { return bgNode; }
    engine::Node* getSelectedNode() const { return selectedNode; }
    int getIdentifier() const { return identifier; }
    void setIdentifier(int id) { identifier = id; }
    void setCallback(IVexaButtonListener* l) { listener = l; }
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    void setToggleButton(bool on) { toggleButton = on; }
    void setToggleState(bool state);
    bool getToggleState() const { return toggleState; }
    bool isPressed() const { return pressed; }
    void resetPressed() { pressed = false; }
    void setTouchPaddings(float left, float top, float right, float bottom);
    void setInsideSlider(bool on) { insideSlider = on; }
    bool isInsideSlider() const { return insideSlider; }
    // Sliders are not built yet, so no button has an owning slider.
    VexaSliderNew* getOwningSliderOrNull() const { return nullptr; }

    // Controller pressing and selection.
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
    void setTouchUpFromMoga();

    bool isVisibleRecursive() const;
    VexaScreenBase* getVexaScreenBaseFromParentsOrNull() const;
    // The touch lies in the picture's rectangle grown by the paddings.
    bool touchInside(engine::Touch* touch) const;

    void cleanup() override;

protected:
    bool initImpl(engine::Node* normal, engine::Node* pressed, float x, float y);
    void setNormalNode(engine::Node* node);
    void setPressedNode(engine::Node* node);
    // The held or the normal look.
    void updateSelected(bool held);
    // Reports the press to the callback or the listener.
    void press();

    bool mogaPressableEnabled = true;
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
    bool mogaSelected = false;
    int mogaIndex = MOGA_INDEX_FOLLOWS_ZORDER;
    engine::Size mogaScale{1.f, 1.f};
    engine::Vec2 mogaPosition{0.f, 0.f};
    int mogaArrowType = 0;
    int savedZOrder = -1;
    bool useAutomaticSelectionZordering = true;
};
