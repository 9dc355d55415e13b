/*
 * Builds a label or a text button that shows a number, then runs an endless action on it that
 * refreshes the number. Both creators keep the same order: read the value, build the node with
 * that value's text, then start an updater whose record holds the same value, layout and key.
 * Since the record starts with the number already shown, the first step changes nothing unless the
 * value has moved meanwhile.
 */
#include "VexaLabel.h"

#include <memory>

#include "VUU.h"
#include "VexaButton.h"
#include "VexaButtonUpdater.h"
#include "VexaLabelUpdater.h"

namespace {
std::unique_ptr<VexaUpdater::VexaUpdaterRecord> makeRecord(engine::Node* target, const VexaLayout& layout,
                                                           std::function<int()> valueFunction, const std::string& key,
                                                           int value) {
    auto record = std::make_unique<VexaUpdater::VexaUpdaterRecord>();
    record->target = target;
    record->layout = layout;
    record->valueFunction = std::move(valueFunction);
    record->textKey = key;
    record->lastValue = value;
    return record;
}
}  // namespace

engine::LabelBMFont* VexaLabel::createUpdateableLabel(engine::Node* parent, const VexaLayout& layout, int z,
                                                      std::function<int()> valueFunction, const std::string& key,
                                                      engine::TextAlignment alignment,
                                                      const engine::Vec2& anchorPoint) {
    // Read before valueFunction is moved into the record below, because a moved-from function
    // can't be relied on. Without a function the text is made for 0 and stays so, as the updater's
    // step returns early.
    int value = valueFunction ? valueFunction() : 0;
    engine::LabelBMFont* label = VUU::addLabel(parent, VexaUpdater::textForValue(key, value), layout.pos, layout.anchor,
                                               layout.size, z, layout.equalMargins, alignment, anchorPoint);
    if (!label) return nullptr;
    label->runAction(
        VexaUpdater::VexaLabelUpdater::create(makeRecord(label, layout, std::move(valueFunction), key, value)));
    return label;
}

VexaButton* VexaLabel::createUpdateableLabelButton(engine::Node* parent, const VexaLayout& layout, int z,
                                                   std::function<int()> valueFunction, const std::string& key,
                                                   IVexaButtonListener* listener, int id,
                                                   engine::TextAlignment alignment, const engine::Vec2& anchorPoint) {
    int value = valueFunction ? valueFunction() : 0;
    VexaButton* button =
        VUU::addTextButton(parent, VexaUpdater::textForValue(key, value), layout.pos, layout.anchor, layout.size, z,
                           listener, id, layout.equalMargins, alignment, anchorPoint, FONTSIZE::FONTSIZE_KEEP);
    if (!button) return nullptr;
    // The updater's step makes the same call with the same layout, so the first showing and later
    // changes follow the same placement rules.
    VUU::relayoutButton(button, layout);
    button->runAction(
        VexaUpdater::VexaButtonUpdater::create(makeRecord(button, layout, std::move(valueFunction), key, value)));
    return button;
}
