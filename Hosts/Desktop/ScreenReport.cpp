/*
 * Logs the front screen's name when it changes and its button positions once they have held still.
 * Every frame the visible buttons are written into one text, which is compared with the text of
 * the frame before, so a button that moves, appears or hides restarts the wait.
 */
#include "ScreenReport.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "Director.h"
#include "Log.h"
#include "ui/VexaButton.h"
#include "ui/VexaScene.h"
#include "ui/VexaScreenBase.h"

namespace {

void visitVisible(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
    // An invisible node hides its whole subtree, so its children are not visited even if they are
    // visible themselves.
    if (!node || !node->isVisible()) return;
    visit(node);
    for (engine::Node* child : node->getChildren()) visitVisible(child, visit);
}

}  // namespace

std::string ScreenReport::screenName(const VexaScreenBase& screen) {
    const char* mangled = typeid(screen).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it is released with std::free.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

std::string ScreenReport::describeButtons(VexaScreenBase& screen, const ToWindow& toWindow) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    std::string out;
    visitVisible(&screen, [&](engine::Node* node) {
        auto* button = dynamic_cast<VexaButton*>(node);
        // A dialog over this screen hangs below it in the tree; its buttons are its own.
        if (!button || button->getVexaScreenBaseFromParentsOrNull() != &screen) return;
        engine::Vec2 world = button->convertToWorldSpace(engine::Vec2(0.f, 0.f));
        // World y counts from the bottom, while toWindow expects it from the top: at a height of
        // 720, y 105 becomes 615.
        engine::Vec2 at = toWindow(engine::Vec2(world.x, win.height - world.y));
        char item[64];
        std::snprintf(item, sizeof item, "%s%d (%ld,%ld)", out.empty() ? "" : " ", button->getIdentifier(),
                      std::lround(at.x), std::lround(at.y));
        out += item;
    });
    return out;
}

void ScreenReport::afterFrame(const ToWindow& toWindow) {
    VexaScreenBase* front =
        VexaScene::isInitialized() ? VexaScene::getInstance()->getChildmostScreen() : nullptr;
    if (!front) return;
    std::string name = screenName(*front);
    // The name is compared too, because a new screen may be allocated at the address of a
    // destroyed one. mFront is only compared, never dereferenced.
    if (front != mFront || name != mFrontName) {
        mFront = front;
        mFrontName = name;
        mButtons.clear();
        mReported.clear();
        mSameFrames = 0;
        ENGINE_LOG("screen: %s", name.c_str());
    }
    std::string buttons = describeButtons(*front, toWindow);
    if (buttons != mButtons) {
        mButtons = buttons;
        mSameFrames = 0;
        return;
    }
    // The frame that brings a new text counts as 0, so the report comes on the 30th unchanged
    // frame after it. Buttons that move and return to the reported places are not logged again.
    if (++mSameFrames < kSettleFrames || buttons.empty() || buttons == mReported) return;
    mReported = buttons;
    ENGINE_LOG("buttons of %s at window pixels: %s", name.c_str(), buttons.c_str());
}
