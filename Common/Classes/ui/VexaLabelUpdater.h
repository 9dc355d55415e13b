#pragma once
// A never-ending action that keeps a label's number in step with its value function: when the
// value changes, the label gets the new text and is laid out again; otherwise nothing happens.
#include <memory>

#include "ActionInterval.h"
#include "VexaUpdaterRecord.h"

namespace VexaUpdater {

class VexaLabelUpdater : public engine::ActionInterval {
public:
    static VexaLabelUpdater* create(std::unique_ptr<VexaUpdaterRecord> record);

    // Copying and reversing are not supported: both report and return null.
    VexaLabelUpdater* clone() const override;
    VexaLabelUpdater* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    bool isDone() const override { return false; }
    void step(float dt) override;

    const VexaUpdaterRecord* getRecord() const { return mRecord.get(); }

protected:
    explicit VexaLabelUpdater(std::unique_ptr<VexaUpdaterRecord> record);
    std::unique_ptr<VexaUpdaterRecord> mRecord;
};

}  // namespace VexaUpdater
