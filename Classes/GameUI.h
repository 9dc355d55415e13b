#pragma once
// The screen of a run: it builds and owns the game world, draws the pedals, gauges and the pause
// button over it, turns touches into gas, brake and nitro, shows the world's pop-ups and the
// end-of-run caption, and opens the pause menu and the game-over screen as its child screens.
// A new one is made for every run.
#include <memory>
#include <string>

#include "IGameWorldListener.h"
#include "LabelBMFont.h"
#include "ProgressTimer.h"
#include "Ref.h"
#include "Sprite.h"
#include "ui/VexaScreenBase.h"

class GameUIBar;
class GameWorld;
class VexaButton;

class GameUI : public VexaScreenBase, public IGameWorldListener {
public:
    static constexpr int PAUSE_BUTTON_ID = -1;
    static const char* const HUD_FONT;

    // Builds the world for the current level and the selected car, and the controls.
    GameUI();
    ~GameUI() override;

    // The HUD initialised last, while it exists.
    static GameUI* getInstance();

    // What the world tells the HUD.
    void showAirTime(bool airborne) override;
    void showFlipBonus(int flips) override;
    void setBoxCrashBonus() override;
    void showEndGameReasonLabel() override;
    void showGameOverScreen() override;
    engine::Node* getIntroLabelParent() override { return getContentLayer(); }

    // Hides or shows the ground controls and gauges; the pause button and progress line stay.
    void hideUI(bool hide);

    // Screen hooks.
    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void ccTouchesBegan_OverrideThis(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesEnded_OverrideThis(const engine::TouchSet& touches, engine::Event* event) override;
    void vexaButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override;
    void enterBackground() override;
    void childScreenClosed_OverrideThis(VexaScreenBase* screen) override;

    // The caption key of a way a run ends.
    static const char* endReasonTextKey(int howPlayerDied);

    // Parts, for the bot and the tests. Null when a picture was missing or the part does not exist.
    GameWorld* getWorld() const { return mWorld.get(); }
    engine::Sprite* getSky() const { return mSky.get(); }
    engine::Sprite* getGasButton() const { return mGasButton; }
    engine::Sprite* getBrakeButton() const { return mBrakeButton; }
    engine::Sprite* getRotateLeftButton() const { return mRotateLeftButton; }
    engine::Sprite* getRotateRightButton() const { return mRotateRightButton; }
    engine::Sprite* getNitroButton() const { return mNitroButton; }
    engine::Sprite* getNitroFrame() const { return mNitroFrame; }
    engine::ProgressTimer* getNitroGauge() const { return mNitroGauge; }
    VexaButton* getPauseButton() const { return mPauseButton; }
    GameUIBar* getCarHealthBar() const { return mCarHealthBar.get(); }
    GameUIBar* getTireHealthBar() const { return mTireHealthBar.get(); }
    GameUIBar* getCoinBar() const { return mCoinBar.get(); }
    // The star marks on the coin bar: 0 at its start, 1 at the two-star share, 2 at all coins.
    engine::Sprite* getStarMark(int index, bool full) const;
    engine::Sprite* getProgressLine() const { return mProgressLine; }
    engine::Sprite* getProgressDot() const { return mProgressDot; }
    bool hasNitroControl() const { return mNitroButton != nullptr; }
    bool isAirborne() const { return mAirborne; }
    bool isGameOverScreenShown() const { return mGameOverScreenShown; }
    // The centre of the nitro button on screen (points, origin bottom-left); false without one.
    bool getNitroButtonCentre(engine::Vec2& centre) const;

private:
    void createControls();
    void createNitroControl();
    void createBarsAndProgress();
    // Adds the node with the nitro button's scale and placement.
    void placeLikeNitroButton(engine::Node* node, int z);
    // A one-line label in the HUD font; the factory's default font is left as it was.
    engine::LabelBMFont* addHudLabel(const std::string& text, const engine::Vec2& pos, const engine::Vec2& anchor,
                                     const engine::Size& size, int z);
    void setNitroControlVisible(bool visible);
    void lightStarMarks(float coinShare);
    // The pause menu as the child screen, unless a child screen is open already.
    void openPauseMenu();

    static GameUI* mInstance;

    engine::RefPtr<GameWorld> mWorld;
    engine::RefPtr<engine::Sprite> mSky;
    // Children of the content layer, owned by the node tree.
    engine::Sprite* mGasButton = nullptr;
    engine::Sprite* mBrakeButton = nullptr;
    engine::Sprite* mRotateLeftButton = nullptr;
    engine::Sprite* mRotateRightButton = nullptr;
    engine::Sprite* mNitroButton = nullptr;
    engine::Sprite* mNitroFrame = nullptr;
    engine::ProgressTimer* mNitroGauge = nullptr;
    VexaButton* mPauseButton = nullptr;
    engine::Sprite* mProgressLine = nullptr;
    engine::Sprite* mProgressDot = nullptr;
    engine::Sprite* mStarMarks[3][2] = {{nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}};  // [mark][full]
    std::unique_ptr<GameUIBar> mCarHealthBar;
    std::unique_ptr<GameUIBar> mTireHealthBar;
    std::unique_ptr<GameUIBar> mCoinBar;

    // Scales right after placement, which touch feedback and the air layout return to.
    engine::Vec2 mGasBaseScale{1.f, 1.f};
    engine::Vec2 mBrakeBaseScale{1.f, 1.f};
    engine::Vec2 mNitroBaseScale{1.f, 1.f};
    engine::Vec2 mRotateLeftBaseScale{1.f, 1.f};

    bool mAirborne = false;
    bool mGameOverScreenShown = false;
};
