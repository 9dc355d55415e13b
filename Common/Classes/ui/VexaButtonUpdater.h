#pragma once
// A never-ending action that keeps a text button's number in step with its value function: when
// the value changes, the button's label gets the new text and the button and its text are laid
// out again; otherwise nothing happens.
#include <memory>

#include "ActionInterval.h"
#include "VexaUpdaterRecord.h"

namespace VexaUpdater {

class VexaButtonUpdater : public engine::ActionInterval {
public:
    static VexaButtonUpdater* create(std::unique_ptr<VexaUpdaterRecord> record);

    // Copying and reversing are not supported: both report and return null.
    VexaButtonUpdater* clone() const override;
    VexaButtonUpdater* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    bool isDone() const override { return false; }
    void step(float dt) override;

    const VexaUpdaterRecord* getRecord() const { return mRecord.get(); }

protected:
    explicit VexaButtonUpdater(std::unique_ptr<VexaUpdaterRecord> record);
    std::unique_ptr<VexaUpdaterRecord> mRecord;
};

}  // namespace VexaUpdater
