#pragma once
// The base of every screen and dialog. Screens form one chain from the scene's topmost screen
// down to the childmost one; only the childmost screen reacts to touches, the back key, buttons
// and the controller, while the others keep drawing and updating.
#include <string>
#include <vector>

#include "Action.h"
#include "IVexaButtonListener.h"
#include "IVexaSliderListener.h"
#include "Layer.h"
#include "UIDirection.h"

class VexaButton;
struct VexaScreenBaseVariables;

class VexaScreenBase : public engine::Layer, public IVexaButtonListener, public IVexaSliderListener {
public:
    // A button reporting this id closes the screen it reports to.
    static constexpr int CLOSE_SCREEN_BUTTON_ID = -64242;
    static constexpr int CHILD_SCREEN_Z_ORDER = 50000;
    static constexpr int CHILD_SCREEN_TAG = 424242;
    // The z-order a button is raised to while the controller has it selected.
    static constexpr int MOGA_SELECTED_Z_ORDER = 500;
    static constexpr int NO_MOGA_INDEX = -9999999;

    // Default of the controller navigation switch for screens created later.
    static bool MOGA_BUTTONS_ENABLED_BY_DEFAULT;

    VexaScreenBase();
    ~VexaScreenBase() override;

    // Hooks and operations a screen may override, in slot order.
    virtual void mogaGotoPrevButton();
    virtual void mogaGotoNextButton();
    virtual void init_OverrideThis() {}
    virtual void update_OverrideThis(float dt) { (void)dt; }
    virtual void keyBackClicked_OverrideThis();
    virtual void vexaButtonPressed_OverrideThis(int id) { (void)id; }
    virtual void ccTouchesBegan_OverrideThis(const engine::TouchSet& touches, engine::Event* event) {
        (void)touches;
        (void)event;
    }
    virtual void ccTouchesMoved_OverrideThis(const engine::TouchSet& touches, engine::Event* event) {
        (void)touches;
        (void)event;
    }
    virtual void ccTouchesEnded_OverrideThis(const engine::TouchSet& touches, engine::Event* event) {
        (void)touches;
        (void)event;
    }
    // The given child screen has been removed; it stays alive until this returns.
    virtual void childScreenClosed_OverrideThis(VexaScreenBase* screen) { (void)screen; }
    // True when the screen consumed the direction itself.
    virtual bool handleMogaMovementManuallyIfNeeded(UIDirection direction, UIDirectionType type) {
        (void)direction;
        (void)type;
        return false;
    }
    virtual std::vector<VexaButton*>& getMogaButtons();
    // True when the screen consumed the controller's confirm press itself.
    virtual bool mogaButtonBeforePressed_overrideThis() { return false; }
    virtual void setChildScreenHAX(VexaScreenBase* screen);
    virtual void setParentScreenHAX(VexaScreenBase* screen);
    // The second stage of closing: tell the parent, then animate out or go at once.
    virtual void closeScreen_OverrideThis_ONLY_IF_NEEDED();
    // Opens a dialog at the end of the chain.
    virtual void addChildScreen(VexaScreenBase* screen);
    virtual void replaceChildScreen(VexaScreenBase* screen);
    virtual void initTopmostVexaScreen();
    // Run on the content layer when the screen closes; retained.
    virtual void addCloseAnimation(engine::Action* action);
    virtual VexaScreenBase* getChildScreen();
    // The childmost screen at or below this one.
    virtual VexaScreenBase* getLastChildInHierarchy();
    virtual bool isClosing();
    virtual bool isClosingThisOrChildScreen();
    // Closes this screen and every screen below it.
    virtual void closeScreen();
    // Closes this screen alone and hands its child screen to its parent.
    virtual void closeScreenThisOnly_MoveChildScreensToParentScreen();
    // True when this screen must not react to input.
    virtual bool ignoreEvents();
    virtual VexaScreenBase* getParentScreen();
    virtual void enterBackground() {}
    virtual void enterForeground() {}
    // Receives the calibrated, low-pass filtered sample.
    virtual void didAccelerate_overrideThis(engine::Acceleration* sample) { (void)sample; }
    // Called after the screen became the topmost screen.
    virtual void addedAsChildScreen() {}
    void vexaButtonPressed(int id) override;
    bool vexaButtonPressable(int id) override;
    bool vexaButtonPressable(int id, engine::Touch* touch) override;
    void VexaSliderPressed(int id) override;
    bool VexaSliderPressable(int id) override;
    // The child screen has started closing.
    virtual void childScreenClosing();
    // The one-time initialisation, before the screen is shown.
    virtual void initInternal(VexaScreenBase* parent);
    virtual void screenClosed_Remove_And_InformParent();

    // Content
    engine::Node* getContentLayer() const { return mContentLayer; }
    engine::Node* addContentChild(engine::Node* node);
    engine::Node* addContentChild(engine::Node* node, int z);
    engine::Node* addContentChild(engine::Node* node, int z, int tag);
    // Fractions of the window: pos is where the content's centre goes.
    void setContentLayerPosAndSize(const engine::Vec2& pos, const engine::Size& size);
    void setContentLayerSize(const engine::Size& size);
    void setContentLayerPos(const engine::Vec2& pos);

    // An image button on 'parent' reporting 'id' to this screen: (0.1, 0.1) of the parent, z-order 1.
    VexaButton* addCloseScreenButton(engine::Node* parent, const engine::Vec2& pos, const engine::Vec2& anchor,
                                     const std::string& imageFile, int id);

    // A pop-up grows out of the node and shrinks back into it when closing.
    void setOpenAndCloseAnimation_growFromNode(engine::Node* node);
    // The content drops in from above the window (and leaves upwards unless noCloseAnimation).
    void setOpenAndCloseAnimation_dropFromTopOfScreen(float durationScale, bool noCloseAnimation);

    // A short tap outside the content layer closes the screen.
    void setCloseScreenOnTouchOutsideArea(bool on);
    bool getCloseScreenOnTouchOutsideArea() const;
    void setAccelerationAlpha(float alpha);
    float getAccelerationAlpha() const;

    // Controller navigation
    static void setMOGA_BUTTONS_ENABLED_BY_DEFAULT(bool on);
    void setMogaButtonsEnabled(bool on);
    void addButtonForMoga(VexaButton* button);
    void removeButtonFromMoga(VexaButton* button);
    void clearAllMogaButtons();
    void setActiveMogaButton(VexaButton* button, bool force);
    VexaButton* getCurrentMogaSelectedButton() const;
    void setNextFreeMogaIndexForButton(VexaButton* button);
    void setMogaUpDirection(UIDirection direction);
    void setMogaLeftDirection(UIDirection direction);
    static UIDirection getInverseDir(UIDirection direction);
    // The last of the buttons, in list order, whose touch area holds the touch.
    static VexaButton* getTouchedButtonOrNull(engine::Touch* touch, const std::vector<VexaButton*>& buttons);
    VexaButton* getTouchedMogaButtonOrNull(engine::Touch* touch);
    bool hasMogaDeviceID() const;
    // With a controller connected, a notice slides in from the top of the screen and out again;
    // returns whether it was shown.
    bool showMogaConnectedIfConnected(const std::string& imageFile, const engine::Vec2& anchor);
    // The direction a stick point selects on this screen, and which axis decided it.
    UIDirection getMogaDirectionFromJoystick(const engine::Vec2& point, UIDirectionType& type) const;

    // Engine layer operations. Adding a screen as a plain child is reported (and done anyway).
    void update(float dt) override;
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int z) override;
    void addChild(engine::Node* child, int z, int tag) override;
    void touchesBegan(const engine::TouchSet& touches, engine::Event* event) override;
    void touchesMoved(const engine::TouchSet& touches, engine::Event* event) override;
    void touchesEnded(const engine::TouchSet& touches, engine::Event* event) override;
    void didAccelerate(engine::Acceleration* sample) override;
    void keyBackClicked() override;

protected:
    // The controller's per-frame handling, from the frame update.
    void handleMogaStuff(float dt);
    void handleMogaMovement(float dt, UIDirection direction);
    void tryToPressActiveMogaButton();

    engine::Node* mContentLayer = nullptr;

private:
    void reportIfScreen(engine::Node* child);
    // Selects the candidate after (or before) the current index, wrapping round.
    void mogaGotoButton(bool next);

    VexaScreenBaseVariables* mVariables = nullptr;
};
