#pragma once
// What a button reports its presses to, and asks before it accepts one.
#include "Touch.h"

class IVexaButtonListener {
public:
    virtual ~IVexaButtonListener() = default;

    // A button with this id was pressed.
    virtual void vexaButtonPressed(int id) = 0;
    virtual bool vexaButtonPressable(int id) {
        (void)id;
        return true;
    }
    virtual bool vexaButtonPressable(int id, engine::Touch* touch) {
        (void)touch;
        return vexaButtonPressable(id);
    }
    virtual bool vexaButtonPressableFromMoga(int id) { return vexaButtonPressable(id); }
};
