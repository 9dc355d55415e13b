#pragma once
// One gauge of the run's HUD: a background plate with an icon at its left and a white bar that
// fills from the left over it. The car, tire and coin gauges are all made this way.
#include <string>

#include "ProgressTimer.h"
#include "Sprite.h"
#include "Types.h"

class GameUIBar {
public:
    struct Icon {
        std::string file;
        engine::Vec2 pos;
        engine::Size size;
    };

    // Builds the gauge on 'parent' with its lower-left corner at 'pos' (fractions of the parent).
    // Any picture that is missing leaves its part out; the gauge's getters then give null.
    GameUIBar(engine::Node* parent, const engine::Vec2& pos, const Icon& icon, float startPercentage);

    engine::Sprite* getBackground() const { return mBackground; }
    engine::Sprite* getIcon() const { return mIcon; }
    engine::ProgressTimer* getBar() const { return mBar; }

    void setPercentage(float percentage);
    float getPercentage() const;
    void setVisible(bool visible);

private:
    // Children of the node tree, which owns them.
    engine::Sprite* mBackground = nullptr;
    engine::Sprite* mIcon = nullptr;
    engine::ProgressTimer* mBar = nullptr;
};
