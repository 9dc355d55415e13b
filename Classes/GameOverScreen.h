#pragma once
// The HUD's child screen at the end of a run. A finished run pays its bonus coins, stores the
// level's stars, unlocks the next level and counts the run, and a first three-star result pays
// notes; a failed run shows how far the car got and why, and may suggest the garage. Everything
// is written to the player data while the screen is built, so leaving it early loses nothing;
// the star show only animates what is already stored.
#include <string>
#include <vector>

#include "HowPlayerDied.h"
#include "LabelBMFont.h"
#include "Node.h"
#include "Sprite.h"
#include "ui/VexaScreenBase.h"

class GameWorld;
class SingleRunStats;

class GameOverScreen : public VexaScreenBase {
public:
    static constexpr int NEXT_BUTTON_ID = -7;
    static constexpr int RETRY_BUTTON_ID = -6;
    static constexpr int GARAGE_BUTTON_ID = -2;
    static constexpr int MENU_BUTTON_ID = -8;
    static constexpr int LAST_LEVEL = 30;
    static const char* const MENU_MUSIC;

    // The statistics must stay valid while the screen is built; afterwards it keeps copies.
    GameOverScreen(SingleRunStats* stats, GameWorld* world);
    ~GameOverScreen() override;

    // The star show, for a finished run whose world says the run is over.
    void init_OverrideThis() override;
    // A touch ending on the suggestion bubble opens the garage; any touch hides the bubble.
    void ccTouchesEnded_OverrideThis(const engine::TouchSet& touches, engine::Event* event) override;
    void vexaButtonPressed_OverrideThis(int id) override;
    // The back key does nothing here: the run is over and only the buttons lead on.
    void keyBackClicked_OverrideThis() override {}

    // The text key of the rating word: for 3 stars r in [0, 10) picks one of four words.
    static const char* ratingWordKey(int stars, float r);
    // The reason line of a failed run and its picture (empty when there is none).
    static const char* failReasonTextKey(HowPlayerDied how);
    static const char* failReasonPicture(HowPlayerDied how);

    // What the screen shows, for the tests. Null when the part was not made.
    bool isFinishedRun() const { return mFinished; }
    bool isNewThreeStarChance() const { return mNewThreeStarChance; }
    int getNotesPaid() const { return mNotesPaid; }
    int getBonusCoinsPaid() const { return mBonusCoinsPaid; }
    engine::Node* getPanel() const { return mPanel; }
    engine::Node* getBonusPlate() const { return mBonusPlate; }
    engine::Vec2 getBonusPlateFinalPosition() const { return mBonusPlatePosition; }
    engine::Node* getSuggestionBubble() const { return mSuggestionBubble; }
    engine::Sprite* getSuggestionBubbleSprite() const { return mSuggestionBubbleSprite; }
    engine::LabelBMFont* getTapToDismissLabel() const { return mTapToDismissLabel; }
    engine::LabelBMFont* getTitleLabel() const { return mTitleLabel; }
    engine::LabelBMFont* getCoinLine() const { return mCoinLine; }
    engine::LabelBMFont* getWreckBonusLabel() const { return mWreckBonusLabel; }
    engine::LabelBMFont* getFlipBonusLabel() const { return mFlipBonusLabel; }
    engine::LabelBMFont* getNotesLabel() const { return mNotesLabel; }
    engine::LabelBMFont* getReasonLabel() const { return mReasonLabel; }
    const std::vector<engine::Sprite*>& getStarSprites() const { return mStarSprites; }
    const std::vector<engine::LabelBMFont*>& getRatingLabels() const { return mRatingLabels; }
    // Empty until the star show picked a word.
    const std::string& getRatingWord() const { return mRatingWordKey; }

private:
    // What the screen needs of the run, copied while it is built.
    struct RunSnapshot {
        HowPlayerDied howPlayerDied = FINISHED;
        int stars = 0;
        int coinsCollected = 0;
        int possibleCollectableCoins = 0;
        int boxesBroken = 0;
        int carsBroken = 0;
        int flipBonus = 0;
        float currentLocation = 0.f;
    };

    void buildFinishedContent();
    void buildFailedContent();
    void addButtons();
    void addSuggestionBubble(const std::string& textKey, const engine::Vec2& pos, float delay);
    void addRayBurst(const engine::Vec2& pos, float delay);
    void addRatingWordAndNotes();
    // A label that shrinks in from 5 times its size after 'delay' seconds, turned by 'rotation'.
    engine::LabelBMFont* addBonusLabel(const std::string& text, const engine::Vec2& pos, float rotation, float delay);
    std::string levelTitle() const;
    void replaceTopmostScreen(VexaScreenBase* screen);
    bool runIsOverAndFinished() const;

    SingleRunStats* mStats = nullptr;  // owned by the world; read only while the screen is built
    GameWorld* mWorld = nullptr;       // owned by the HUD, which outlives this screen
    RunSnapshot mRun;
    int mLevel = 1;
    bool mFinished = false;
    bool mNewThreeStarChance = false;
    int mNotesPaid = 0;
    int mBonusCoinsPaid = 0;
    std::string mRatingWordKey;

    // Children of the node tree.
    engine::Node* mPanel = nullptr;
    engine::Node* mBonusPlate = nullptr;
    engine::Vec2 mBonusPlatePosition;
    engine::Vec2 mBonusPlateScale{1.f, 1.f};
    engine::Node* mSuggestionBubble = nullptr;
    engine::Sprite* mSuggestionBubbleSprite = nullptr;
    engine::LabelBMFont* mTapToDismissLabel = nullptr;
    engine::LabelBMFont* mTitleLabel = nullptr;
    engine::LabelBMFont* mCoinLine = nullptr;
    engine::LabelBMFont* mWreckBonusLabel = nullptr;
    engine::LabelBMFont* mFlipBonusLabel = nullptr;
    engine::LabelBMFont* mNotesLabel = nullptr;
    engine::LabelBMFont* mReasonLabel = nullptr;
    std::vector<engine::Sprite*> mStarSprites;
    std::vector<engine::LabelBMFont*> mRatingLabels;
};
