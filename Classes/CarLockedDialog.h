#pragma once
// Tells how the car shown in the shop is unlocked; opened by "play" on a locked car.
#include "Node.h"
#include "ui/VexaScreenBase.h"

class Shop;

class CarLockedDialog : public VexaScreenBase {
public:
    static constexpr int CLOSE_BUTTON_ID = 1;

    // The dialog grows out of 'growFrom' when it is given.
    CarLockedDialog(Shop* shop, engine::Node* growFrom);
    ~CarLockedDialog() override;

    void vexaButtonPressed_OverrideThis(int id) override;

    engine::Node* getUnlockLabel() const { return mUnlockLabel; }

private:
    engine::Node* mUnlockLabel = nullptr;  // in the content layer
};
