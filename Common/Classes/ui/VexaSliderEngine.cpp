/*
 * Lays items out along one axis and answers where the last one sits. Each addItem builds on the
 * item before it, so the order of calls is the order of the list. The current position stays at
 * its initial 0, as the motion calls change nothing.
 */
#include "VexaSliderEngine.h"

namespace VSE {
ListItem getLastItem(const VexaSliderEngineVariables& variables) {
    return variables.items.empty() ? ListItem{} : variables.items.back();
}
}  // namespace VSE

VexaSliderEngine::VexaSliderEngine() : mVariables(std::make_unique<VexaSliderEngineVariables>()) {}

VexaSliderEngine::~VexaSliderEngine() = default;

void VexaSliderEngine::addItem(float size) {
    ListItem item;
    item.size = size;
    if (!mVariables->items.empty()) {
        const ListItem last = VSE::getLastItem(*mVariables);
        // Sizes 100 and 50 give centres 0 and 75, which makes the total length 75.
        item.position = last.position + last.size / 2.f + size / 2.f;
    }
    mVariables->items.push_back(item);
}

float VexaSliderEngine::getTotalLength() const {
    return VSE::getLastItem(*mVariables).position;
}

float VexaSliderEngine::getCurrentPosition() const {
    return mVariables->currentPosition;
}

// Nothing drives the model yet; these keep the interface the screens were written against.
void VexaSliderEngine::moveToPos(float pos) {
    (void)pos;
}

void VexaSliderEngine::moveToIndex(int index) {
    (void)index;
}

void VexaSliderEngine::update(float dt) {
    (void)dt;
}
