#pragma once
// What a slider reports its item presses and movement to.

class VexaSliderNew;

class IVexaSliderListener {
public:
    virtual ~IVexaSliderListener() = default;

    // An item of a slider was pressed.
    virtual void VexaSliderPressed(int id) = 0;
    virtual bool VexaSliderPressable(int id) {
        (void)id;
        return true;
    }
    // The slider's position changed.
    virtual void VexaSliderSlided(VexaSliderNew* slider) { (void)slider; }
};
