#pragma once
// Shared pieces of the map tests: the end-of-run fixture (generated assets, null renderer,
// in-memory store, English texts, seeded random numbers) with the map as the scene's topmost
// screen and ways to reach its level grid, the grid's buttons and their padlocks.
#include <cmath>

#include "LevelLockedDialog.h"
#include "LevelSelectDialog.h"
#include "GetMoreCoins.h"
#include "MapMenu.h"
#include "Shop.h"
#include "Rewards/RewardsTestSupport.h"
#include "VexaSliderNew.h"

namespace maptest {

class MapFixture : public rewardstest::RewardsFixture {
protected:
    // The map as the topmost screen, after the frame in which its grid opens.
    MapMenu* openMap() {
        auto* map = new MapMenu();
        scene->addTopmostVexaScreen(map, true);
        frames(1);
        return map;
    }

    // The map and its grid once the grid has grown to its place (0.2 s).
    LevelSelectDialog* openGrid() {
        map = openMap();
        frames(20);
        return grid();
    }

    LevelSelectDialog* grid() const { return map ? dynamic_cast<LevelSelectDialog*>(map->getChildScreen()) : nullptr; }

    static engine::Node* padlockOf(LevelSelectDialog* g, int level) {
        VexaButton* b = g ? g->getLevelButton(level) : nullptr;
        return b ? b->getBgNode()->getChildByTag(MapMenu::PADLOCK_TAG) : nullptr;
    }

    static int countTagged(const engine::Node* node, int tag) {
        int n = 0;
        for (engine::Node* child : node->getChildren())
            if (child->getTag() == tag) ++n;
        return n;
    }

    // The largest scale the node reaches over n frames.
    static float largestScale(engine::Node* node, int n) {
        float most = node->getScaleX();
        for (int i = 0; i < n; ++i) {
            frames(1);
            most = std::max(most, node->getScaleX());
        }
        return most;
    }

    // A real tap on the level's button, then the frame after it.
    void pressLevel(int level) {
        LevelSelectDialog* g = grid();
        ASSERT_NE(g, nullptr);
        tapButton(g->getLevelButton(level));
        frames(1);
    }

    VexaScreenBase* childmost() const { return scene->getChildmostScreen(); }
    // The shop once it has replaced the map (or whatever was topmost), else null.
    Shop* shopShown() const { return dynamic_cast<Shop*>(scene->getTopmostVexaScreen()); }

    MapMenu* map = nullptr;
};

}  // namespace maptest
