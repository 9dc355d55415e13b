/*
 * Builds a gauge as a background plate that is the parent of both icon and bar, so hiding the
 * plate hides all three; parts whose picture is missing stay null, and the later calls test for
 * that.
 */
#include "GameUIBar.h"

#include "VUU.h"

namespace {
const char* const kBackgroundFile = "ui/barbg.png";
const char* const kBarFile = "ui/bar_white.png";
constexpr int kGaugeZ = 10;
}  // namespace

GameUIBar::GameUIBar(engine::Node* parent, const engine::Vec2& pos, const Icon& icon, float startPercentage) {
    mBackground = VUU::addSprite(parent, kBackgroundFile, pos, {0.f, 0.f}, {1.f, 0.099f}, kGaugeZ, false);
    if (!mBackground) return;
    mIcon = VUU::addSprite(mBackground, icon.file, icon.pos, {0.f, 0.5f}, icon.size, 0, false);
    mBar = VUU::addProgressTimer(mBackground, kBarFile, {1.f, 0.5f}, {1.f, 0.5f}, {1.f, 1.f}, 1, false);
    if (!mBar) return;
    mBar->setType(engine::ProgressTimer::Type::Bar);
    // The midpoint pins the left edge and the change rate lets only the width follow the
    // percentage: 50 shows the left half.
    mBar->setMidpoint({0.f, 0.5f});
    mBar->setBarChangeRate({1.f, 0.f});
    mBar->setPercentage(startPercentage);
}

void GameUIBar::setPercentage(float percentage) {
    if (mBar) mBar->setPercentage(percentage);
}

float GameUIBar::getPercentage() const {
    return mBar ? mBar->getPercentage() : 0.f;
}

void GameUIBar::setVisible(bool visible) {
    if (mBackground) mBackground->setVisible(visible);
}
