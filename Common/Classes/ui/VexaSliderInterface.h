#pragma once
// What controller navigation needs from a slider: scrolling a selected node into view.

namespace engine {
class Node;
}

class VexaSliderInterface {
public:
    virtual ~VexaSliderInterface();
    // Brings the item that holds node onto the slider's centre line.
    virtual void makeSureSliderItemIsVisible(engine::Node* node) = 0;
};
