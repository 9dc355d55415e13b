/*
 * Runs a chain of screens in which each one may hold a single child, and input reaches just the
 * screen without a child. Opening passes the new screen down to the end of the chain; closing
 * starts with the children, frees the parent's link at once, and removes the node either
 * immediately or when update sees the close animation finish. The same update drives controller
 * navigation over a list of registered buttons. Subclasses plug in through the OverrideThis hooks,
 * which the base calls after its own checks. State shared by these paths sits in
 * VexaScreenBaseVariables.
 */
#include "VexaScreenBase.h"

#include "VexaSliderInterface.h"

#include <cmath>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Director.h"
#include "Log.h"
#include "Localization.h"
#include "VUU.h"
#include "VexaButton.h"
#include "VexaScene.h"
#include "VexaTimer.h"
#include "moga/VexaMoga.h"

// The private state of a screen.
struct VexaScreenBaseVariables {
    VexaScreenBase* childScreen = nullptr;   // owned by the node tree
    VexaScreenBase* parentScreen = nullptr;  // none for the topmost screen
    bool closing = false;
    // Set when a child starts closing and cleared by the next update. Until then this screen
    // ignores input, so the tap or key that closed the child cannot also act here.
    bool childClosedThisFrame = false;
    bool initialized = false;
    // Prepared long before it runs, so it needs its own reference to outlive the pool drain.
    engine::Action* closeAnimation = nullptr;  // retained
    engine::Node* contentLayer = nullptr;
    double accelerationBaseline[3] = {0, 0, 0};
    engine::Acceleration filteredAcceleration;
    int calibrationSampleCount = 0;
    float accelerationAlpha = 0.15f;
    bool closeScreenOnTouchOutsideArea = false;
    VexaTimer touchTimer;
    bool mogaButtonsEnabled = false;
    std::vector<VexaButton*> mogaButtons;  // not owned
    VexaButton* selectedMogaButton = nullptr;
    // Kept when the selected button is removed, so that navigation can go on from the same place.
    int selectedMogaIndex = VexaScreenBase::NO_MOGA_INDEX;
    UIDirection lastMogaDirection = UIDIRECTION_NONE;
    // In seconds, while the cooldown and the input delay below count updates.
    float mogaRepeatTimer = 0.f;
    int mogaPressCooldown = 0;
    // Up and left both mean previous by default; down and right are derived as their inverses, so
    // they mean next.
    UIDirection mogaUpDirection = UIDIRECTION_PREVIOUS;
    UIDirection mogaLeftDirection = UIDIRECTION_PREVIOUS;
    int mogaInputDelay = 20;
};

bool VexaScreenBase::MOGA_BUTTONS_ENABLED_BY_DEFAULT = false;

namespace {
constexpr int kControllerCooldownFrames = 20;
constexpr float kMogaRepeatSeconds = 0.4f;
constexpr float kStickThreshold = 0.7f;
constexpr float kOutsideTapSeconds = 0.5f;
constexpr float kEaseRate = 2.f;

engine::ActionInterval* eased(engine::ActionInterval* action) {
    return engine::EaseInOut::create(action, kEaseRate);
}
}  // namespace

VexaScreenBase::VexaScreenBase() : mVariables(new VexaScreenBaseVariables()) {
    engine::Size win = engine::Director::getInstance().getWinSize();
    setContentSize(win);
    mContentLayer = engine::Node::create();
    mContentLayer->setContentSize(win);
    // Anchored and placed at the centre, so scaling animations grow and shrink around the middle
    // of the window.
    mContentLayer->setAnchorPoint({0.5f, 0.5f});
    mContentLayer->setPosition(win.width * 0.5f, win.height * 0.5f);
    engine::Node::addChild(mContentLayer, mContentLayer->getZOrder(), mContentLayer->getTag());
    mVariables->contentLayer = mContentLayer;
    mVariables->mogaButtonsEnabled = MOGA_BUTTONS_ENABLED_BY_DEFAULT;
}

VexaScreenBase::~VexaScreenBase() {
    // Still set here if the screen dies before its close animation has finished, or without ever
    // having closed.
    if (mVariables->closeAnimation) mVariables->closeAnimation->release();
    delete mVariables;
    // The scene only points at its topmost screen; never leave it pointing at a dead one.
    if (VexaScene::isInitialized()) VexaScene::getInstance()->forgetTopmostVexaScreen(this);
}

// ---- chain of screens ----

std::vector<VexaButton*>& VexaScreenBase::getMogaButtons() {
    return mVariables->mogaButtons;
}
void VexaScreenBase::setChildScreenHAX(VexaScreenBase* screen) {
    // Changes the link alone and leaves the node tree untouched; the caller must keep the two in
    // step, as closeScreenThisOnly_MoveChildScreensToParentScreen does.
    mVariables->childScreen = screen;
}
void VexaScreenBase::setParentScreenHAX(VexaScreenBase* screen) {
    mVariables->parentScreen = screen;
}
VexaScreenBase* VexaScreenBase::getChildScreen() {
    return mVariables->childScreen;
}
VexaScreenBase* VexaScreenBase::getParentScreen() {
    return mVariables->parentScreen;
}
bool VexaScreenBase::isClosing() {
    return mVariables->closing;
}
bool VexaScreenBase::isClosingThisOrChildScreen() {
    return mVariables->closing || mVariables->childClosedThisFrame;
}

VexaScreenBase* VexaScreenBase::getLastChildInHierarchy() {
    VexaScreenBase* s = this;
    while (s->getChildScreen()) s = s->getChildScreen();
    return s;
}

bool VexaScreenBase::ignoreEvents() {
    // A screen with a child is covered by it, and a closing one may still be on display during its
    // animation; neither may react to input.
    return mVariables->closing || mVariables->childClosedThisFrame || mVariables->childScreen || !isTouchEnabled();
}

void VexaScreenBase::initTopmostVexaScreen() {
    initInternal(nullptr);
}

void VexaScreenBase::initInternal(VexaScreenBase* parent) {
    if (mVariables->initialized) {
        // A second run would hand the screen to the pool twice.
        ENGINE_REPORT("VexaScreenBase::initInternal: the screen is already initialised");
        return;
    }
    mVariables->initialized = true;
    // Set before init_OverrideThis, so the hook can already ask for the parent.
    mVariables->parentScreen = parent;
    setTouchMode(engine::TouchMode::AllAtOnce);
    setTouchEnabled(true);
    scheduleUpdate();
    setKeypadEnabled(true);
    init_OverrideThis();
    // Gives up the creator's reference. Whoever initialised the screen must add it to a node
    // before the pool drains, or it is destroyed.
    autorelease();
}

void VexaScreenBase::addChildScreen(VexaScreenBase* screen) {
    if (!screen) return;
    if (mVariables->childScreen) {
        // Passes the screen down to the last one in the chain: with A holding B,
        // A.addChildScreen(C) makes C the child of B.
        mVariables->childScreen->addChildScreen(screen);
        return;
    }
    // Just the highlight goes; the selection itself stays, so that childScreenClosing can light
    // the same button again.
    if (mVariables->selectedMogaButton)
        mVariables->selectedMogaButton->setMogaSelected_FOR_VEXASCREENBASE(false, MOGA_SELECTED_Z_ORDER);
    // Linked before the child's initialisation, so this screen already ignores input while the
    // child's init hook runs.
    mVariables->childScreen = screen;
    screen->initInternal(this);
    engine::Node::addChild(screen, CHILD_SCREEN_Z_ORDER, CHILD_SCREEN_TAG);
}

void VexaScreenBase::replaceChildScreen(VexaScreenBase* screen) {
    // On the default close path the old child clears this screen's link straight away, even if it
    // still has an animation to play, so the new one attaches here and not beneath the old one.
    if (mVariables->childScreen) mVariables->childScreen->closeScreen();
    addChildScreen(screen);
}

void VexaScreenBase::addCloseAnimation(engine::Action* action) {
    // Retained before the old one is released, so passing the action that is already stored cannot
    // destroy it.
    if (action) action->retain();
    if (mVariables->closeAnimation) mVariables->closeAnimation->release();
    mVariables->closeAnimation = action;
}

void VexaScreenBase::closeScreen() {
    if (mVariables->closing) return;
    // Happens when one child closed and another was opened since the last update, as in
    // replaceChildScreen. The request is dropped, not queued.
    if (mVariables->childScreen && mVariables->childClosedThisFrame) return;
    // Set before the children close, so a closeScreen call coming back from them returns at once.
    mVariables->closing = true;
    if (mVariables->childScreen) mVariables->childScreen->closeScreen();
    ENGINE_LOG("Closing VexaScreen");
    closeScreen_OverrideThis_ONLY_IF_NEEDED();
}

void VexaScreenBase::closeScreen_OverrideThis_ONLY_IF_NEEDED() {
    mVariables->closing = true;
    // The parent is told when closing starts, not when it ends. From its next update it can take
    // input again while this screen's animation is still playing.
    if (mVariables->parentScreen) mVariables->parentScreen->childScreenClosing();
    // The action is run on the content layer and nobody is called when it ends; update polls it
    // and then removes the screen.
    if (mVariables->closeAnimation)
        mContentLayer->runAction(mVariables->closeAnimation);
    else
        screenClosed_Remove_And_InformParent();
}

void VexaScreenBase::childScreenClosing() {
    mVariables->childClosedThisFrame = true;
    // With the link gone, the parent no longer counts as covered, and a new child can be attached
    // directly.
    mVariables->childScreen = nullptr;
    if (mVariables->selectedMogaButton && VexaMoga::isMogaConnectedStatic()) {
        // Holds controller input back for 20 updates, so a button still held from closing the
        // child does not press the one highlighted here.
        mVariables->mogaInputDelay = kControllerCooldownFrames;
        mVariables->selectedMogaButton->setMogaSelected_FOR_VEXASCREENBASE(true, MOGA_SELECTED_Z_ORDER);
    }
}

void VexaScreenBase::screenClosed_Remove_And_InformParent() {
    // Whoever called into this screen (input, update, a button) may still touch it afterwards:
    // keep it until the frame's pool drain rather than only across the hook.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
    // Runs after the removal, so the parent finds the screen already out of the tree; the pointer
    // is still good because of the pending autorelease.
    if (mVariables->parentScreen) mVariables->parentScreen->childScreenClosed_OverrideThis(this);
}

void VexaScreenBase::closeScreenThisOnly_MoveChildScreensToParentScreen() {
    VexaScreenBase* child = mVariables->childScreen;
    if (!child) {
        closeScreen();
        return;
    }
    VexaScreenBase* parent = mVariables->parentScreen;
    if (!parent) {
        // The topmost screen has nobody to hand its dialog to; closing the whole chain instead
        // would lose the dialog, so nothing changes.
        ENGINE_REPORT("closeScreenThisOnly_MoveChildScreensToParentScreen: the topmost screen has no parent screen");
        return;
    }
    // Removing the child from the tree drops the tree's reference; this one keeps it alive until
    // the parent has added it.
    engine::RefPtr<VexaScreenBase> keepChild(child);
    // Removed without cleanup, because the child is only moving and must go on running under its
    // new parent.
    engine::Node::removeChild(child, false);
    mVariables->childScreen = nullptr;
    mVariables->closing = true;
    // The parent first goes through the normal end of a child, its hook included, and only then
    // gets the new link. Otherwise childScreenClosing would wipe out the link to the moved child.
    // A with B with C ends as A with C.
    parent->childScreenClosing();
    screenClosed_Remove_And_InformParent();
    parent->setChildScreenHAX(child);
    child->setParentScreenHAX(parent);
    parent->engine::Node::addChild(child, child->getZOrder(), child->getTag());
}

// ---- frame update and input ----

void VexaScreenBase::update(float dt) {
    // Cleared before the closing check, so the block on input lasts no longer than one update even
    // on a screen that is animating out.
    mVariables->childClosedThisFrame = false;
    // While the close animation plays, neither controller handling nor the subclass update runs. A
    // screen without an animation does not get here, as it was removed as soon as it closed.
    if (mVariables->closeAnimation && mVariables->closing) {
        if (mVariables->closeAnimation->isDone()) {
            mVariables->closeAnimation->release();
            // Cleared so that the destructor does not release the action a second time.
            mVariables->closeAnimation = nullptr;
            screenClosed_Remove_And_InformParent();
        }
        return;
    }
    handleMogaStuff(dt);
    update_OverrideThis(dt);
}

void VexaScreenBase::touchesBegan(const engine::TouchSet& touches, engine::Event* event) {
    if (ignoreEvents()) return;
    ccTouchesBegan_OverrideThis(touches, event);
    if (mVariables->closeScreenOnTouchOutsideArea) mVariables->touchTimer.restartTimer();
}

void VexaScreenBase::touchesMoved(const engine::TouchSet& touches, engine::Event* event) {
    if (ignoreEvents()) return;
    ccTouchesMoved_OverrideThis(touches, event);
}

void VexaScreenBase::touchesEnded(const engine::TouchSet& touches, engine::Event* event) {
    if (ignoreEvents()) return;
    ccTouchesEnded_OverrideThis(touches, event);
    if (!mVariables->closeScreenOnTouchOutsideArea) return;
    // Only a short tap counts: 0.3 seconds may close the screen, while 0.5 seconds or more is
    // taken as a hold or a drag.
    if (mVariables->touchTimer.timeElapsedSeconds() >= kOutsideTapSeconds) return;
    // Touches are converted into the layer's own space, which takes in its position and scale, so
    // the rect can start at 0, 0 with the plain content size.
    const engine::Size& cs = mContentLayer->getContentSize();
    engine::Rect inside(0, 0, cs.width, cs.height);
    // Several fingers may lie outside at once; after the first has closed the screen, the closing
    // flag turns the further calls into no-ops.
    for (engine::Touch* t : touches)
        if (!inside.containsPoint(mContentLayer->convertToNodeSpace(t->getLocation()))) closeScreen();
}

void VexaScreenBase::keyBackClicked() {
    if (ignoreEvents()) return;
    keyBackClicked_OverrideThis();
}

void VexaScreenBase::keyBackClicked_OverrideThis() {
    // The default for the back key, which the controller's Y and B buttons also reach through
    // keyBackClicked. A screen that must stay open overrides it.
    closeScreen();
}

void VexaScreenBase::didAccelerate(engine::Acceleration* sample) {
    auto& v = *mVariables;
    // The first ten samples are only summed, and the tenth turns the sums into averages: ten x
    // values adding up to 2.0 give a baseline of 0.2. The subclass hook is not called during this
    // phase.
    if (v.calibrationSampleCount <= 9) {
        v.accelerationBaseline[0] += sample->x;
        v.accelerationBaseline[1] += sample->y;
        v.accelerationBaseline[2] += sample->z;
        ++v.calibrationSampleCount;
        if (v.calibrationSampleCount == 10) {
            for (double& b : v.accelerationBaseline) b /= 10.0;
            v.filteredAcceleration.x = v.accelerationBaseline[0];
            v.filteredAcceleration.y = v.accelerationBaseline[1];
            v.filteredAcceleration.z = v.accelerationBaseline[2];
        }
        return;
    }
    // Calibrated in place, so later handlers of the same sample see it too.
    sample->x -= v.accelerationBaseline[0];
    sample->y -= v.accelerationBaseline[1];
    sample->z -= v.accelerationBaseline[2];
    // Low-pass filter: each sample moves the value by alpha of the remaining distance. With 0.15,
    // a value at 0 and a steady input of 1 it goes to 0.15, then 0.2775. A larger alpha follows
    // faster but passes more jitter.
    v.filteredAcceleration.x += v.accelerationAlpha * (sample->x - v.filteredAcceleration.x);
    v.filteredAcceleration.y += v.accelerationAlpha * (sample->y - v.filteredAcceleration.y);
    didAccelerate_overrideThis(&v.filteredAcceleration);
}

void VexaScreenBase::vexaButtonPressed(int id) {
    // This id is reserved: it closes the screen and does not reach the subclass hook.
    if (id == CLOSE_SCREEN_BUTTON_ID)
        closeScreen();
    else
        vexaButtonPressed_OverrideThis(id);
}

bool VexaScreenBase::vexaButtonPressable(int id) {
    (void)id;
    // Buttons follow the same rule as touches, so a covered or closing screen cannot have its
    // buttons pressed.
    return !ignoreEvents();
}

bool VexaScreenBase::vexaButtonPressable(int id, engine::Touch* touch) {
    (void)touch;
    return vexaButtonPressable(id);
}

void VexaScreenBase::VexaSliderPressed(int id) {
    (void)id;
}

bool VexaScreenBase::VexaSliderPressable(int id) {
    (void)id;
    return !ignoreEvents();
}

// ---- plain children ----

void VexaScreenBase::reportIfScreen(engine::Node* child) {
    // Only reports; the caller still adds the node, but as a plain child without a link in the
    // chain of screens.
    if (dynamic_cast<VexaScreenBase*>(child))
        ENGINE_REPORT(
            "You are trying to add a VexaScreenBase* as a child to another VexaScreenBase, normally you should use "
            "->AddChildScreen( ) instead!");
}

void VexaScreenBase::addChild(engine::Node* child) {
    // Checked first because the child's own z order and tag are read below.
    if (!child) return;
    reportIfScreen(child);
    engine::Node::addChild(child, child->getZOrder(), child->getTag());
}

void VexaScreenBase::addChild(engine::Node* child, int z) {
    if (!child) return;
    reportIfScreen(child);
    engine::Node::addChild(child, z, child->getTag());
}

void VexaScreenBase::addChild(engine::Node* child, int z, int tag) {
    reportIfScreen(child);
    engine::Node::addChild(child, z, tag);
}

// ---- content layer ----

engine::Node* VexaScreenBase::addContentChild(engine::Node* node) {
    mContentLayer->addChild(node);
    return node;
}

engine::Node* VexaScreenBase::addContentChild(engine::Node* node, int z) {
    mContentLayer->addChild(node, z);
    return node;
}

engine::Node* VexaScreenBase::addContentChild(engine::Node* node, int z, int tag) {
    mContentLayer->addChild(node, z, tag);
    return node;
}

void VexaScreenBase::setContentLayerPosAndSize(const engine::Vec2& pos, const engine::Size& size) {
    setContentLayerSize(size);
    setContentLayerPos(pos);
}

void VexaScreenBase::setContentLayerSize(const engine::Size& size) {
    engine::Size win = engine::Director::getInstance().getWinSize();
    // The size is a fraction of the window: {0.5, 0.5} in an 800x480 window gives 400x240.
    mContentLayer->setContentSize({win.width * size.width, win.height * size.height});
}

void VexaScreenBase::setContentLayerPos(const engine::Vec2& pos) {
    engine::Size win = engine::Director::getInstance().getWinSize();
    // Also a fraction of the window. With the centred anchor, {0.5, 0.5} puts the middle of the
    // layer in the middle of the window.
    mContentLayer->setPosition(win.width * pos.x, win.height * pos.y);
}

VexaButton* VexaScreenBase::addCloseScreenButton(engine::Node* parent, const engine::Vec2& pos,
                                                 const engine::Vec2& anchor, const std::string& imageFile, int id) {
    // The screen is the button's listener, so passing CLOSE_SCREEN_BUTTON_ID as id closes it;
    // another id goes to vexaButtonPressed_OverrideThis.
    return VUU::addVexaButton(parent, imageFile, std::string(), this, id, pos, anchor, {0.1f, 0.1f}, 1, false);
}

void VexaScreenBase::setOpenAndCloseAnimation_growFromNode(engine::Node* node) {
    if (!node) return;
    // The final scale and position are read before the layer is moved onto the node, because the
    // opening animation has to end there.
    float sx = mContentLayer->getScaleX(), sy = mContentLayer->getScaleY();
    engine::Vec2 p = mContentLayer->getPosition();
    engine::Vec2 s =
        node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    float layerW = VUU::getWTotal(mContentLayer), layerH = VUU::getHTotal(mContentLayer);
    // Starts the layer at the node's size: an 80 wide node and a 400 wide layer give 0.2. A layer
    // without width would divide by zero, so it starts at 1.
    float startX = layerW > 0.f ? VUU::getWTotal(node) / layerW : 1.f;
    float startY = layerH > 0.f ? VUU::getHTotal(node) / layerH : 1.f;
    mContentLayer->setPosition(s);
    mContentLayer->setScale(startX, startY);
    // Overshoots by 5 percent and then settles: with a final scale of 1 it goes to 1.05 in 0.15
    // seconds and back to 1 in 0.05.
    auto* grow = engine::Sequence::create(eased(engine::ScaleTo::create(0.15f, 1.05f * sx, 1.05f * sy)),
                                          eased(engine::ScaleTo::create(0.05f, sx, sy)));
    mContentLayer->runAction(engine::Spawn::create(grow, eased(engine::MoveTo::create(0.15f, p))));
    // Stored now and run by the close path; it shrinks the layer to 1 percent while moving it back
    // to where the node was when this was called.
    addCloseAnimation(engine::Spawn::create(eased(engine::ScaleTo::create(0.15f, 0.01f, 0.01f)),
                                            eased(engine::MoveTo::create(0.15f, s))));
}

void VexaScreenBase::setOpenAndCloseAnimation_dropFromTopOfScreen(float durationScale, bool noCloseAnimation) {
    float h = engine::Director::getInstance().getWinSize().height;
    float x = mContentLayer->getPositionX();
    // Lifts the layer by one window height. With a height of 480 and the layer at 240 it starts at
    // 720, drops to 216 and settles at 240, whatever its height was before the call.
    mContentLayer->setPositionY(mContentLayer->getPositionY() + h);
    mContentLayer->runAction(
        engine::Sequence::create(eased(engine::MoveTo::create(0.15f * durationScale, {x, 0.45f * h})),
                                 eased(engine::MoveTo::create(0.05f * durationScale, {x, 0.5f * h}))));
    // With noCloseAnimation set, a close animation added earlier stays in force. The one made here
    // moves relative to the current position, upwards by 1.5 times the layer's height.
    if (!noCloseAnimation)
        addCloseAnimation(
            eased(engine::MoveBy::create(0.1f * durationScale, {0.f, 1.5f * VUU::getHTotal(mContentLayer)})));
}

void VexaScreenBase::setCloseScreenOnTouchOutsideArea(bool on) {
    mVariables->closeScreenOnTouchOutsideArea = on;
}
bool VexaScreenBase::getCloseScreenOnTouchOutsideArea() const {
    return mVariables->closeScreenOnTouchOutsideArea;
}
void VexaScreenBase::setAccelerationAlpha(float alpha) {
    mVariables->accelerationAlpha = alpha;
}
float VexaScreenBase::getAccelerationAlpha() const {
    return mVariables->accelerationAlpha;
}

// ---- controller navigation ----

void VexaScreenBase::setMOGA_BUTTONS_ENABLED_BY_DEFAULT(bool on) {
    // Read by the constructor, so it affects screens made afterwards; existing ones keep their own
    // setting.
    MOGA_BUTTONS_ENABLED_BY_DEFAULT = on;
    if (on) VexaMoga::getInstance();
}

void VexaScreenBase::setMogaButtonsEnabled(bool on) {
    mVariables->mogaButtonsEnabled = on;
    if (on)
        VexaMoga::getInstance();
    else if (mVariables->selectedMogaButton)
        mVariables->selectedMogaButton->setMogaSelected_FOR_VEXASCREENBASE(false, MOGA_SELECTED_Z_ORDER);
}

void VexaScreenBase::addButtonForMoga(VexaButton* button) {
    if (!button) return;
    // Made unique before the button joins the list, because navigation steps strictly to a higher
    // or lower index and would skip a duplicate.
    setNextFreeMogaIndexForButton(button);
    mVariables->mogaButtons.push_back(button);
    // The first button becomes the selection, but without force this happens only if controller
    // buttons are enabled and a controller is connected.
    if (mVariables->mogaButtons.size() == 1) setActiveMogaButton(button, false);
}

void VexaScreenBase::removeButtonFromMoga(VexaButton* button) {
    auto& v = *mVariables;
    // A closing screen no longer navigates, so it is enough to drop the selection pointer; no
    // neighbour is picked or highlighted.
    if (v.closing) {
        if (v.selectedMogaButton == button) v.selectedMogaButton = nullptr;
        return;
    }
    bool reselect = false;
    if (v.selectedMogaButton == button) {
        v.selectedMogaButton = nullptr;
        reselect = v.mogaButtonsEnabled && VexaMoga::isMogaConnectedStatic();
    }
    // Taken out of the list before a new selection is made, so the button being removed cannot be
    // chosen again.
    for (auto it = v.mogaButtons.begin(); it != v.mogaButtons.end(); ++it) {
        if (*it == button) {
            v.mogaButtons.erase(it);
            break;
        }
    }
    if (reselect) {
        // selectedMogaIndex still holds the removed button's index. With 1, 2 and 3, removing 2
        // selects 1, and removing 1 wraps round to 3.
        mogaGotoPrevButton();
        if (v.selectedMogaButton) v.selectedMogaButton->setMogaSelected_FOR_VEXASCREENBASE(true, MOGA_SELECTED_Z_ORDER);
    }
}

void VexaScreenBase::clearAllMogaButtons() {
    ENGINE_LOG("before clear: %d", static_cast<int>(mVariables->mogaButtons.size()));
    // The buttons are not owned, so they are merely forgotten.
    mVariables->mogaButtons.clear();
    mVariables->selectedMogaButton = nullptr;
    mVariables->selectedMogaIndex = NO_MOGA_INDEX;
}

void VexaScreenBase::setActiveMogaButton(VexaButton* button, bool force) {
    auto& v = *mVariables;
    if (force) VexaMoga::getInstance();
    // force overrides the enabled setting but not the need for a connected controller.
    if ((v.mogaButtonsEnabled || force) && VexaMoga::isMogaConnectedStatic()) {
        // The old highlight goes off before the new one comes on, so selecting the current button
        // again leaves it lit.
        if (v.selectedMogaButton)
            v.selectedMogaButton->setMogaSelected_FOR_VEXASCREENBASE(false, MOGA_SELECTED_Z_ORDER);
        v.selectedMogaButton = button;
        v.selectedMogaIndex = button ? button->getMogaIndex() : NO_MOGA_INDEX;
        if (button) button->setMogaSelected_FOR_VEXASCREENBASE(true, MOGA_SELECTED_Z_ORDER);
    } else {
        v.selectedMogaButton = nullptr;
    }
}

VexaButton* VexaScreenBase::getCurrentMogaSelectedButton() const {
    return mVariables->selectedMogaButton;
}

void VexaScreenBase::setNextFreeMogaIndexForButton(VexaButton* button) {
    // Each raise restarts the scan, since the new index may clash with a button already passed.
    // With indexes 1 and 0 in the list, a new button at 0 is raised to 1 and then to 2.
    bool clash = true;
    while (clash) {
        clash = false;
        for (VexaButton* b : mVariables->mogaButtons) {
            // For a button already in the list, only those before it are compared.
            if (b == button) break;
            if (b->getMogaIndex() == button->getMogaIndex()) {
                button->setMogaIndex(button->getMogaIndex() + 1);
                clash = true;
                break;
            }
        }
    }
}

void VexaScreenBase::setMogaUpDirection(UIDirection direction) {
    mVariables->mogaUpDirection = direction;
}
void VexaScreenBase::setMogaLeftDirection(UIDirection direction) {
    mVariables->mogaLeftDirection = direction;
}

UIDirection VexaScreenBase::getInverseDir(UIDirection direction) {
    if (direction == UIDIRECTION_PREVIOUS) return UIDIRECTION_NEXT;
    if (direction == UIDIRECTION_NEXT) return UIDIRECTION_PREVIOUS;
    return UIDIRECTION_NONE;
}

VexaButton* VexaScreenBase::getTouchedButtonOrNull(engine::Touch* touch, const std::vector<VexaButton*>& buttons) {
    VexaButton* found = nullptr;
    // Does not stop at the first hit, so where buttons overlap the one latest in the list wins.
    for (VexaButton* b : buttons)
        if (b->touchInside(touch)) found = b;
    return found;
}

VexaButton* VexaScreenBase::getTouchedMogaButtonOrNull(engine::Touch* touch) {
    return getTouchedButtonOrNull(touch, mVariables->mogaButtons);
}

bool VexaScreenBase::hasMogaDeviceID() const {
    return VexaMoga::hasDeviceID();
}

bool VexaScreenBase::showMogaConnectedIfConnected(const std::string& imageFile, const engine::Vec2& anchor) {
    if (!VexaMoga::isMogaConnectedStatic()) return false;
    engine::Sprite* notice =
        VUU::addSprite(this, imageFile, {0.5f, 1.f}, anchor, {0.25f, 0.2f}, 1000, false, LAYOUT_CENTER);
    // Without its picture there is nothing to slide in, but the controller is still connected.
    if (!notice) return true;
    VUU::addLabel(notice, Localization::getStr("mogaenabled"), {0.5f, 0.21f}, {0.5f, 0.f}, {0.8f, 0.75f}, 1, false,
                  engine::TextAlignment::Center, LAYOUT_CENTER);
    float h = VUU::getHTotal(notice);
    // Starts 1.2 times its height above its resting place. A notice 100 high slides down 120 in
    // 0.4 seconds, waits 2 seconds, slides back up in 1 second and removes itself.
    notice->setPositionY(notice->getPositionY() + 1.2f * h);
    notice->runAction(engine::Sequence::create(eased(engine::MoveBy::create(0.4f, {0.f, -1.2f * h})),
                                               engine::DelayTime::create(2.f),
                                               eased(engine::MoveBy::create(1.f, {0.f, 1.2f * h})),
                                               engine::RemoveSelf::create()));
    return true;
}

UIDirection VexaScreenBase::getMogaDirectionFromJoystick(const engine::Vec2& point, UIDirectionType& type) const {
    // The axis with the larger deflection decides, and a tie counts as vertical. The point (-0.9,
    // 0.3) is left, (0.2, 0.8) is up.
    if (std::fabs(point.x) > std::fabs(point.y)) {
        type = UIDIRECTIONTYPE_HORIZONTAL;
        return point.x < 0.f ? mVariables->mogaLeftDirection : getInverseDir(mVariables->mogaLeftDirection);
    }
    type = UIDIRECTIONTYPE_VERTICAL;
    return point.y > 0.f ? mVariables->mogaUpDirection : getInverseDir(mVariables->mogaUpDirection);
}

void VexaScreenBase::mogaGotoPrevButton() {
    mogaGotoButton(false);
}
void VexaScreenBase::mogaGotoNextButton() {
    mogaGotoButton(true);
}

void VexaScreenBase::mogaGotoButton(bool next) {
    auto& v = *mVariables;
    VexaButton* step = nullptr;  // nearest index past the current one
    VexaButton* wrap = nullptr;  // lowest (next) or highest (previous) index overall
    for (VexaButton* b : getMogaButtons()) {
        // Hidden or unpressable buttons are passed over, including those hidden through a parent.
        if (!b->isVisible() || !b->isPressableFromMoga() || !b->isVisibleRecursive()) continue;
        int i = b->getMogaIndex();
        if (next) {
            if (i > v.selectedMogaIndex && (!step || i < step->getMogaIndex())) step = b;
            if (!wrap || i < wrap->getMogaIndex()) wrap = b;
        } else {
            if (i < v.selectedMogaIndex && (!step || i > step->getMogaIndex())) step = b;
            if (!wrap || i > wrap->getMogaIndex()) wrap = b;
        }
    }
    // With indexes 1, 4 and 7, next goes from 4 to 7 and from 7 back to 1. A single usable button
    // wraps to itself; without one the selection stays as it was.
    VexaButton* chosen = step ? step : wrap;
    if (!chosen) return;
    // Changes the selection only. The callers turn the old highlight off and the new one on.
    v.selectedMogaButton = chosen;
    v.selectedMogaIndex = chosen->getMogaIndex();
}

void VexaScreenBase::handleMogaStuff(float dt) {
    auto& v = *mVariables;
    // Both counters run down together here, so the press cooldown is not prolonged by the input
    // delay.
    if (v.mogaInputDelay > 0) {
        --v.mogaInputDelay;
        if (v.mogaPressCooldown > 0) --v.mogaPressCooldown;
        return;
    }
    if (isClosingThisOrChildScreen() || v.childScreen || !v.mogaButtonsEnabled || !VexaMoga::isMogaConnectedStatic() ||
        getMogaButtons().empty())
        return;

    VexaMoga* moga = VexaMoga::getInstance();
    UIDirection direction = UIDIRECTION_NONE;
    UIDirectionType type = UIDIRECTIONTYPE_NONE;
    // The pad comes before the sticks, and when several directions are held the first in the order
    // up, left, down, right wins.
    if (moga->buttonPadUp(false, -1)) {
        direction = v.mogaUpDirection;
        type = UIDIRECTIONTYPE_VERTICAL;
    } else if (moga->buttonPadLeft(false, -1)) {
        direction = v.mogaLeftDirection;
        type = UIDIRECTIONTYPE_HORIZONTAL;
    } else if (moga->buttonPadDown(false, -1)) {
        direction = getInverseDir(v.mogaUpDirection);
        type = UIDIRECTIONTYPE_VERTICAL;
    } else if (moga->buttonPadRight(false, -1)) {
        direction = getInverseDir(v.mogaLeftDirection);
        type = UIDIRECTIONTYPE_HORIZONTAL;
    } else {
        // The vertical axes are negated because getMogaDirectionFromJoystick takes a positive y as
        // up.
        engine::Vec2 sticks[3] = {{moga->getAxisX(), -moga->getAxisY()},
                                  {moga->getAxisZ(), -moga->getAxisRZ()},
                                  {moga->getAxisVEXAX(-1), -moga->getAxisVEXAY(-1)}};
        for (const engine::Vec2& p : sticks) {
            // A deflection of 0.7 or less on both axes is ignored, so a stick resting slightly off
            // centre does not move the selection. The first stick beyond it wins.
            if (std::fabs(p.x) > kStickThreshold || std::fabs(p.y) > kStickThreshold) {
                direction = getMogaDirectionFromJoystick(p, type);
                break;
            }
        }
    }

    // Called even when no direction is held. Returning true also skips the button presses below
    // for this update.
    if (handleMogaMovementManuallyIfNeeded(direction, type)) return;
    // Moves before the cooldown check, so the selection can still travel while presses are
    // blocked.
    handleMogaMovement(dt, direction);

    if (v.mogaPressCooldown > 0) {
        --v.mogaPressCooldown;
        return;
    }
    if (moga->buttonX(true, -1) || moga->buttonA(true, -1) || moga->buttonSelect(true, -1) ||
        moga->buttonStart(true, -1) || moga->buttonPadCenter(true, -1)) {
        // When the hook returns true it has used up the press, so the selected button is not
        // pressed.
        if (mogaButtonBeforePressed_overrideThis()) {
            v.mogaPressCooldown = kControllerCooldownFrames;
            moga->clearAndroidKeys(-1);
        } else {
            tryToPressActiveMogaButton();
        }
    } else if (moga->buttonY(true, -1) || moga->buttonB(true, -1)) {
        v.mogaPressCooldown = kControllerCooldownFrames;
        moga->clearAndroidKeys(-1);
        // Goes through the normal back key path, so ignoreEvents and the subclass override apply
        // here as well.
        keyBackClicked();
    }
}

void VexaScreenBase::handleMogaMovement(float dt, UIDirection direction) {
    auto& v = *mVariables;
    // A held direction moves at once and then about every 0.4 seconds. Letting go changes the
    // direction to none, so the next push moves immediately instead of waiting for the timer.
    if (direction == v.lastMogaDirection && v.mogaRepeatTimer > 0.f) {
        v.mogaRepeatTimer -= dt;
        return;
    }
    v.lastMogaDirection = direction;
    v.mogaRepeatTimer = kMogaRepeatSeconds;
    if (direction == UIDIRECTION_NONE) return;
    if (v.selectedMogaButton) v.selectedMogaButton->setMogaSelected_FOR_VEXASCREENBASE(false, MOGA_SELECTED_Z_ORDER);
    if (direction == UIDIRECTION_PREVIOUS)
        mogaGotoPrevButton();
    else if (direction == UIDIRECTION_NEXT)
        mogaGotoNextButton();
    if (v.selectedMogaButton) {
        // A button inside a slider may sit on a page that is out of view.
        if (v.selectedMogaButton->isInsideSlider())
            if (auto* slider = v.selectedMogaButton->getOwningSliderInterfaceOrNull())
                slider->makeSureSliderItemIsVisible(v.selectedMogaButton);
        v.selectedMogaButton->setMogaSelected_FOR_VEXASCREENBASE(true, MOGA_SELECTED_Z_ORDER);
    }
}

void VexaScreenBase::tryToPressActiveMogaButton() {
    auto& v = *mVariables;
    VexaButton* b = v.selectedMogaButton;
    if (!b || !b->isPressableFromMoga()) return;
    // Cooldown and keys are dealt with before the press, because the button's handler may close
    // this screen or open another one.
    v.mogaPressCooldown = kControllerCooldownFrames;
    VexaMoga::getInstance()->clearAndroidKeys(-1);
    // The handler may remove the button from the tree between the two calls; this reference keeps
    // it alive through both.
    engine::RefPtr<VexaButton> keep(b);
    b->setTouchDownFromMoga();
    b->setTouchUpFromMoga();
}
