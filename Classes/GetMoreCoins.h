#pragma once
// The coin exchange: notes turned into coins at three fixed rates, and a rewarded video that pays
// a note. Opened over the shop (its balance box, or a purchase the balance does not cover) and
// over the locked-level dialog.
#include "Node.h"
#include "ui/VexaScreenBase.h"

class VexaButton;

class GetMoreCoins : public VexaScreenBase {
public:
    // Exchange buttons; the offer of each is in getOffer().
    static constexpr int OFFER_5_BUTTON_ID = 3;
    static constexpr int OFFER_10_BUTTON_ID = 4;
    static constexpr int OFFER_50_BUTTON_ID = 5;
    static constexpr int VIDEO_BUTTON_ID = 6;
    static constexpr int CLOSE_BUTTON_ID = 11;

    struct Offer {
        int notes = 0;
        int coins = 0;
    };
    // The offer of an exchange button; false for any other id.
    static bool getOffer(int id, Offer& offer);

    GetMoreCoins();
    ~GetMoreCoins() override;

    // Opens a new exchange dialog at the end of the screen chain below 'screen' (or of the
    // scene's chain when it is null) and returns it.
    static GetMoreCoins* openOver(VexaScreenBase* screen);

    void vexaButtonPressed_OverrideThis(int id) override;

    // Pays the offer's notes for its coins when the balance covers it, and tells analytics.
    static bool exchange(const Offer& offer);
    // Slides the "not available" notice in and out again.
    void showNotAvailableNotice();

    engine::Node* getNoticePanel() const { return mNoticePanel; }
    VexaButton* getVideoButton() const { return mVideoButton; }

private:
    engine::Node* mNoticePanel = nullptr;  // in the content layer
    engine::Vec2 mNoticeHome;              // where it waits, below the content
    VexaButton* mVideoButton = nullptr;
};
