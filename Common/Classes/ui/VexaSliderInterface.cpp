/*
 * Defines the virtual destructor that lets sliders be deleted through this interface.
 */
#include "VexaSliderInterface.h"

VexaSliderInterface::~VexaSliderInterface() = default;
