/*
 * Polls the record's value function on each step and touches the button only when the number
 * differs from the last one seen. The record carries the button, layout, text key and last value,
 * so step works from it and not from the action's own target. An unchanged number costs one call
 * and one comparison.
 */
#include "VexaButtonUpdater.h"

#include "Log.h"
#include "VUU.h"
#include "VexaButton.h"

namespace VexaUpdater {

// The one-second duration does not end the action, since isDone returns false.
VexaButtonUpdater::VexaButtonUpdater(std::unique_ptr<VexaUpdaterRecord> record)
    : engine::ActionInterval(1.f), mRecord(std::move(record)) {}

VexaButtonUpdater* VexaButtonUpdater::create(std::unique_ptr<VexaUpdaterRecord> record) {
    auto* u = new VexaButtonUpdater(std::move(record));
    u->autorelease();
    return u;
}

VexaButtonUpdater* VexaButtonUpdater::clone() const {
    ENGINE_REPORT("VexaButtonUpdater cannot be copied");
    return nullptr;
}

VexaButtonUpdater* VexaButtonUpdater::reverse() const {
    ENGINE_REPORT("VexaButtonUpdater cannot be reversed");
    return nullptr;
}

void VexaButtonUpdater::startWithTarget(engine::Node* target) {
    if (!mRecord)
        ENGINE_REPORT("VexaButtonUpdater started without its record");
    else if (mRecord->target != target)
        ENGINE_REPORT("VexaButtonUpdater started on a node that is not its button");
    engine::ActionInterval::startWithTarget(target);
}

void VexaButtonUpdater::step(float dt) {
    (void)dt;
    if (!mRecord || !mRecord->valueFunction) return;
    auto* button = dynamic_cast<VexaButton*>(mRecord->target);
    if (!button) return;
    int v = mRecord->valueFunction();
    if (v == mRecord->lastValue) return;
    // Stored before the label is looked up, so a button without a label is laid out once per
    // change, not on every step.
    mRecord->lastValue = v;
    engine::LabelBMFont* label = button->getLabelFromBGnode();
    if (label) label->setString(textForValue(mRecord->textKey, v));
    // The button goes before its label because a layout is measured in fractions of the parent. A
    // kept text size then refits the label by the default layout; any other size is applied again.
    VUU::relayoutButton(button, mRecord->layout);
    if (!label) return;
    if (button->getTextSize() == FONTSIZE::FONTSIZE_KEEP)
        VUU::relayoutChild(label, LAYOUT_DEFAULT);
    else
        VUU::setTextSize(label, button->getTextSize());
}

}  // namespace VexaUpdater
