#pragma once
// Shared pieces of the slider tests: a menu screen on a 1280 x 720 window with the layout
// fixture's assets, a listener that records what sliders ask and tell it, a carousel across the
// middle of the window, and ways to watch the list settle.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "IVexaSliderListener.h"
#include "Layout/LayoutTestSupport.h"
#include "Sprite.h"
#include "VexaSliderNew.h"
#include "VexaSliderVertical.h"

namespace slidertest {

// 200 x 50 and 40 x 40 fixture pictures; 128 x 64 button picture.
constexpr const char* kWide = "pic200x50.png";
constexpr const char* kSquare = "icon.png";
constexpr const char* kButton = "menu/button_dazi_128_big.png";

// The carousel: 1280 x 360 with its lower-left corner at (0, 180) on the window, item margin 1.
// A 200 point wide item i then has its anchor at 1 + 201 i in the list and rests with the list at
// 639 - 201 i; the centre line is at x 640 and the items' centres at y 360.
constexpr float kCarouselBottom = 180.f;
constexpr float kCentreY = 360.f;
inline float restingX(int i) {
    return 639.f - 201.f * static_cast<float>(i);
}

class RecordingSliderListener : public IVexaSliderListener {
public:
    bool pressable = true;
    int asked = 0;
    int slided = 0;
    void VexaSliderPressed(int) override {}
    bool VexaSliderPressable(int) override {
        ++asked;
        return pressable;
    }
    void VexaSliderSlided(VexaSliderNew*) override { ++slided; }
};

class SliderFixture : public layouttest::LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        // The debug marker of the carousel needs a picture the layout fixture does not write.
        std::string dot = layouttest::assetRoot() + "/common/testdot.png";
        if (!std::filesystem::exists(dot)) engine::writePngFile(dot, layouttest::solid(8, 8, {255, 255, 255, 255}));
        menu = addTopmost("menu");
        frames(1);
        journal.clear();
    }

    // A carousel with count 200 x 50 pictures, reporting to the given listener (the menu when null).
    VexaSliderNew* carousel(int count, IVexaSliderListener* listener = nullptr) {
        VexaSliderNew* s = VexaSliderNew::create(640.f, kCentreY, 1280.f, 360.f, 1.f,
                                                 listener ? listener : static_cast<IVexaSliderListener*>(menu), 7, 0.f);
        menu->addContentChild(s, 5);
        itemNodes.clear();
        for (int i = 0; i < count; ++i) {
            itemNodes.push_back(engine::Sprite::create(kWide));
            s->addListNode(itemNodes.back(), false);
        }
        return s;
    }

    // A page of 400 x 300 with one registered button (id 100 + page) at its centre.
    VexaButton* addPage(VexaSliderNew* s, int page) {
        engine::Node* node = engine::Node::create();
        node->setContentSize({400.f, 300.f});
        VexaButton* b = VexaButton::create(kButton, "", 200.f, 150.f, menu, 100 + page);
        node->addChild(b);
        s->addButtonReference(b);
        s->addListNode(node, false);
        return b;
    }

    // Touch at from, then count moves of step each; the touch stays down.
    static void drag(const engine::Vec2& from, const engine::Vec2& step, int count) {
        touchBegin(from);
        engine::Vec2 p = from;
        for (int i = 0; i < count; ++i) {
            p += step;
            touchMove(p);
        }
    }

    // Runs frames, calling sample after each.
    static void framesWatching(int n, const std::function<void()>& sample) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            sample();
        }
    }

    // How far read() goes beyond target in the direction from start to target, over n frames.
    static float overshoot(const std::function<float()>& read, float target, int n) {
        float start = read();
        float dir = target > start ? 1.f : -1.f;
        float most = 0.f;
        framesWatching(n, [&] { most = std::max(most, (read() - target) * dir); });
        return most;
    }

    uitest::JournalScreen* menu = nullptr;
    std::vector<engine::Node*> itemNodes;  // the pictures of the last carousel(), in order
};

}  // namespace slidertest
