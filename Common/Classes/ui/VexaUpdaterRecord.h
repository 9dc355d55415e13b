#pragma once
// What a live label or live text button needs each frame: its target, the layout it is laid out
// with, where its number comes from, the text key the number goes into and the number shown.
#include <functional>
#include <string>

#include "Node.h"
#include "VexaLayout.h"

namespace VexaUpdater {

struct VexaUpdaterRecord {
    engine::Node* target = nullptr;  // the label or the button; runs the updater, so outlives it
    VexaLayout layout;
    std::function<int()> valueFunction;
    std::string textKey;  // its text holds "%d"
    int lastValue = 0;
};

// The key's text with every "%d" replaced by the value.
std::string textForValue(const std::string& key, int value);

}  // namespace VexaUpdater
