#pragma once
// Shared pieces of the shop tests: the end-of-run fixture (running scene on the generated assets,
// in-memory store, English texts, recording analytics), an advertising stand-in that says whether
// a rewarded video is available and counts what is asked of it, and helpers to open the shop and
// its dialogs the way a player does.
#include <string>
#include <vector>

#include "CarLockedDialog.h"
#include "GameWorld.h"
#include "GetMoreCoins.h"
#include "ReallyBuyDialog.h"
#include "Rewards/RewardsTestSupport.h"
#include "Shop.h"
#include "ShopDialog.h"
#include "ShopPrices.h"
#include "ads/AdInterface.h"

namespace shoptest {

using rewardstest::AnalyticsEvent;
using rewardstest::findButton;

class FakeAds : public AdInterface {
public:
    bool videoAvailable = false;
    int videosPlayed = 0;
    std::vector<bool> fullScreenRequests;

protected:
    void showFullScreenAdImpl(bool flag) override { fullScreenRequests.push_back(flag); }
    bool isRewardedAdAvailableImpl() override { return videoAvailable; }
    void playRewardedAdImpl() override { ++videosPlayed; }
};

inline bool haveGarage() {
    return std::filesystem::exists(rewardstest::resourcesDir() + "/" + GameWorld::GARAGE_LEVEL_FILE) &&
           std::filesystem::exists(rewardstest::resourcesDir() + "/" + GameWorld::SHEET_FILE);
}

inline std::string textOf(const engine::LabelBMFont* label) {
    return label ? label->getString() : std::string("<no label>");
}

inline std::string buttonText(const VexaButton* button) {
    return button ? textOf(button->getLabelFromBGnode()) : std::string("<no button>");
}

// Every label text under the node, visible ones only.
inline void collectTexts(const engine::Node* node, std::vector<std::string>& out) {
    if (!node || !node->isVisible()) return;
    if (auto* label = dynamic_cast<const engine::LabelBMFont*>(node)) out.push_back(label->getString());
    for (engine::Node* child : node->getChildren()) collectTexts(child, out);
}

inline bool showsText(const engine::Node* node, const std::string& text) {
    std::vector<std::string> texts;
    collectTexts(node, texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class ShopFixture : public rewardstest::RewardsFixture {
protected:
    void SetUp() override {
        rewardstest::RewardsFixture::SetUp();
        if (IsSkipped()) return;
        if (!haveGarage()) GTEST_SKIP() << "the garage level is not generated";
        AdInterface::destroyInstance_FOR_TESTS();
        ads = new FakeAds();
    }

    void TearDown() override {
        rewardstest::RewardsFixture::TearDown();
        AdInterface::destroyInstance_FOR_TESTS();
        ads = nullptr;
    }

    // A shop of the selected car as the scene's topmost screen, settled.
    Shop* openShop() {
        auto* shop = new Shop();
        scene->replaceTopmostVexaScreen(shop, true);
        frames(30);  // past the arrow guard
        return shop;
    }

    // The upgrade dialog of an item, opened with its button and grown to full size.
    ShopDialog* openItem(Shop* shop, ShopItem item) {
        tapButton(shop->getItemButton(item));
        frames(20);
        return dynamic_cast<ShopDialog*>(scene->getChildmostScreen());
    }

    // Taps the visible button with the id on the screen and lets its animations run.
    void press(VexaScreenBase* screen, int id) {
        tapButton(findButton(screen, id));
        frames(20);
    }

    template <typename T>
    T* childmost() {
        return dynamic_cast<T*>(scene->getChildmostScreen());
    }

    FakeAds* ads = nullptr;
};

}  // namespace shoptest
