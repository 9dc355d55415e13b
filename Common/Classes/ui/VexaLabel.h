#pragma once
// Labels and text buttons whose number follows a value function every frame (coins, stars, notes).
#include <functional>
#include <string>

#include "LabelBMFont.h"
#include "VexaLayout.h"
#include "VexaLayoutConstants.h"

class IVexaButtonListener;
class VexaButton;

class VexaLabel {
public:
    // 'key' is a text key whose text holds "%d". Null when the label cannot be made.
    static engine::LabelBMFont* createUpdateableLabel(engine::Node* parent, const VexaLayout& layout, int z,
                                                      std::function<int()> valueFunction, const std::string& key,
                                                      engine::TextAlignment alignment = engine::TextAlignment::Center,
                                                      const engine::Vec2& anchorPoint = LAYOUT_CENTER);
    static VexaButton* createUpdateableLabelButton(engine::Node* parent, const VexaLayout& layout, int z,
                                                   std::function<int()> valueFunction, const std::string& key,
                                                   IVexaButtonListener* listener, int id,
                                                   engine::TextAlignment alignment = engine::TextAlignment::Center,
                                                   const engine::Vec2& anchorPoint = LAYOUT_CENTER);
};
