/*
 * Calls the record's value function on each step and, on a new number, sets the label's text and
 * lays the label out again. The node it changes is the record's target, which startWithTarget
 * expects to be the node the action runs on.
 */
#include "VexaLabelUpdater.h"

#include "LabelBMFont.h"
#include "Log.h"
#include "VUU.h"

namespace VexaUpdater {

VexaLabelUpdater::VexaLabelUpdater(std::unique_ptr<VexaUpdaterRecord> record)
    : engine::ActionInterval(1.f), mRecord(std::move(record)) {}

VexaLabelUpdater* VexaLabelUpdater::create(std::unique_ptr<VexaUpdaterRecord> record) {
    auto* u = new VexaLabelUpdater(std::move(record));
    u->autorelease();
    return u;
}

VexaLabelUpdater* VexaLabelUpdater::clone() const {
    ENGINE_REPORT("VexaLabelUpdater cannot be copied");
    return nullptr;
}

VexaLabelUpdater* VexaLabelUpdater::reverse() const {
    ENGINE_REPORT("VexaLabelUpdater cannot be reversed");
    return nullptr;
}

void VexaLabelUpdater::startWithTarget(engine::Node* target) {
    if (!mRecord)
        ENGINE_REPORT("VexaLabelUpdater started without its record");
    else if (mRecord->target != target)
        ENGINE_REPORT("VexaLabelUpdater started on a node that is not its label");
    engine::ActionInterval::startWithTarget(target);
}

void VexaLabelUpdater::step(float dt) {
    (void)dt;
    if (!mRecord || !mRecord->target || !mRecord->valueFunction) return;
    int v = mRecord->valueFunction();
    if (v == mRecord->lastValue) return;
    mRecord->lastValue = v;
    // A target that is not a bitmap-font label gets no new text but is still laid out below.
    if (auto* label = dynamic_cast<engine::LabelBMFont*>(mRecord->target))
        label->setString(textForValue(mRecord->textKey, v));
    // New text can change the label's width, as when 9 becomes 10, so its fit and position are
    // worked out again.
    VUU::relayoutChild(mRecord->target, mRecord->layout);
}

}  // namespace VexaUpdater
