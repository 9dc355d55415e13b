/*
 * Builds the coin exchange dialog and turns its button presses into balance changes. One table of
 * offers drives both halves: the constructor makes a button for each row, and a press comes back
 * with that row's id, which is looked up in the same table and handed to exchange. The video
 * button goes to the ad listener instead. When the listener's offer returns false, a notice panel
 * parked outside the content slides to the middle of the window and back.
 */
#include "GetMoreCoins.h"

#include <string>

#include "Actions.h"
#include "Director.h"
#include "GameAdsListener.h"
#include "GoogleAnalyticsInterface.h"
#include "Log.h"
#include "PlayerData.h"
#include "ShopUi.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"
#include "ui/VexaScene.h"

namespace {

// One row ties a button id to its offer and to the horizontal place of the button's centre.
// Buttons are 0.29 wide and the rows sit 0.3 apart, so a further row needs new x values or a
// narrower button.
struct OfferButton {
    int id;
    GetMoreCoins::Offer offer;
    float x;
};

// The font draws "*" as the note and "#" as the coin.
constexpr OfferButton kOffers[] = {
    {GetMoreCoins::OFFER_5_BUTTON_ID, {5, 500}, 0.2f},
    {GetMoreCoins::OFFER_10_BUTTON_ID, {10, 1000}, 0.5f},
    {GetMoreCoins::OFFER_50_BUTTON_ID, {50, 5000}, 0.8f},
};

// The panel is 0.15 high and anchored at its centre, so at y = -0.3 its top edge is at -0.225,
// still under the content's lower edge.
const engine::Vec2 kNoticeHidden{0.5f, -0.3f};

}  // namespace

// Scans the table for the id; 4, for example, gives 10 notes for 1000 coins. When nothing matches,
// the caller's offer is left as it was, so it must not be used after a false result.
bool GetMoreCoins::getOffer(int id, Offer& offer) {
    for (const OfferButton& b : kOffers)
        if (b.id == id) {
            offer = b.offer;
            return true;
        }
    return false;
}

GetMoreCoins::GetMoreCoins() {
    // A named local lasts until the constructor returns, so it is still alive while the buttons
    // below are made. As an unnamed temporary it would be gone after this line.
    ShopUi::DefaultsScope defaults("", "ui/button1.png", true);
    ShopUi::addDialogFrame(this, {0.9f, 0.9f});
    engine::Node* content = getContentLayer();
    VUU::addLabel(content, Localization::getStr("getmorecoins"), {0.5f, 0.95f}, {0.5f, 1.f}, {0.5f, 0.2f}, 10, false,
                  engine::TextAlignment::Center);

    for (const OfferButton& b : kOffers) {
        // The first row reads "5* -> 500#", taken from the same numbers that exchange pays out, so
        // text and price cannot drift apart.
        const std::string text = std::to_string(b.offer.notes) + "* -> " + std::to_string(b.offer.coins) + "#";
        ShopUi::fitButtonText(
            VUU::addTextButton(content, text, {b.x, 0.3f}, {0.5f, 0.5f}, {0.29f, 0.17f}, 20, this, b.id, false,
                               engine::TextAlignment::Center, LAYOUT_CENTER, FONTSIZE::FONTSIZE_1),
            0.85f);
    }

    // The rewarded video: a note for watching, paid through the game's ad listener.
    mVideoButton = VUU::addTextButton(content, "+" + std::to_string(GameAdsListener::NOTES_PER_VIDEO) + "*",
                                      {0.5f, 0.58f}, {0.5f, 0.5f}, {0.29f, 0.17f}, 20, this, VIDEO_BUTTON_ID, false,
                                      engine::TextAlignment::Center, LAYOUT_CENTER, FONTSIZE::FONTSIZE_1);
    // The label moves right of the middle, to 0.62, to leave room for the play icon centred at
    // 0.27.
    if (mVideoButton && mVideoButton->getBgNode()) {
        if (engine::LabelBMFont* label = mVideoButton->getLabelFromBGnode())
            VUU::relayoutChild(label, VexaLayout({0.62f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.7f}, false));
        VUU::addSprite(mVideoButton->getBgNode(), "ui/buttons/button_play.png", {0.27f, 0.5f}, {0.5f, 0.5f},
                       {0.3f, 0.7f}, 2, false);
    }

    VUU::addVexaButton(content, "ui/x_button.png", nullptr, this, CLOSE_BUTTON_ID, {0.f, 1.f}, {0.f, 1.f},
                       {0.17f, 0.17f}, 20, false);

    mNoticePanel = VUU::addNode(content, kNoticeHidden, {0.5f, 0.5f}, {0.8f, 0.15f}, 100, false);
    if (mNoticePanel) {
        // Taken while the panel is at rest, in its parent's coordinates. Reading it when the
        // notice is shown could pick up a position halfway through a slide.
        mNoticeHome = mNoticePanel->getPosition();
        VUU::addSprite_FillParent(mNoticePanel, "black.png", 0);
        VUU::addLabel(mNoticePanel, Localization::getStr("notavailable"), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.8f, 0.8f}, 1,
                      false, engine::TextAlignment::Center);
    }
}

GetMoreCoins::~GetMoreCoins() = default;

GetMoreCoins* GetMoreCoins::openOver(VexaScreenBase* screen) {
    auto* dialog = new GetMoreCoins();
    if (screen)
        screen->addChildScreen(dialog);
    else
        VexaScene::getInstance()->addChildScreen_toBottomOfScreenHierarchy(dialog, true);
    return dialog;
}

// Refuses an offer of zero or negative notes, which covers a default Offer and keeps the
// subtraction below from adding notes. With 12 notes, the 10-note offer leaves 2 and adds 1000
// coins; with 9 it returns false and changes nothing.
bool GetMoreCoins::exchange(const Offer& offer) {
    PlayerData* pd = PlayerData::getInstance();
    if (offer.notes <= 0 || pd->getNotes() < offer.notes) return false;
    // Both balances in one transaction: a crash cannot take the notes and keep the coins.
    const bool saved = pd->writeTogether([&] {
        pd->modifyNotes(-offer.notes, true);
        pd->modifyCoins(offer.coins, true);
    });
    // An exchange that was not saved is not reported to analytics either.
    if (!saved) return false;
    // For car 3, theme 1, level 4 and the 10-note offer, the strings sent are "NotesToCoins_3",
    // "T_1_L_4" and "10".
    GoogleAnalyticsInterface::sendEventSTATIC(
        "NotesToCoins_" + std::to_string(pd->getProperty(PD::SELECTED_CAR)),
        "T_" + std::to_string(pd->getCurrentTheme()) + "_L_" + std::to_string(pd->getCurrentLevel()),
        std::to_string(offer.notes), 0);
    return true;
}

void GetMoreCoins::showNotAvailableNotice() {
    if (!mNoticePanel || !mNoticePanel->getParent()) return;
    const engine::Vec2 hidden = mNoticeHome;
    // MoveTo works in the parent's coordinates, so the middle of the window is converted into that
    // space first.
    const engine::Vec2 centre =
        mNoticePanel->getParent()->convertToNodeSpace({engine::Director::getInstance().getWinSize().width * 0.5f,
                                                       engine::Director::getInstance().getWinSize().height * 0.5f});
    // A second press may come while the notice is still moving. Dropping the running sequence and
    // going back to the start keeps two moves from pulling at the same panel.
    mNoticePanel->stopAllActions();
    mNoticePanel->setPosition(hidden);
    // One second in with a bounce, one second of rest and 0.4 s out: 2.4 s in all, ending where it
    // began.
    mNoticePanel->runAction(
        engine::Sequence::create(engine::EaseElasticOut::create(engine::MoveTo::create(1.f, centre)),
                                 engine::DelayTime::create(1.f), engine::MoveTo::create(0.4f, hidden)));
}

void GetMoreCoins::vexaButtonPressed_OverrideThis(int id) {
    Offer offer;
    // Offer ids are settled through the table before the switch, so a new row there needs no case
    // here.
    if (getOffer(id, offer)) {
        exchange(offer);
        return;
    }
    switch (id) {
        case VIDEO_BUTTON_ID:
            // The note is paid by the ad listener once the video has been watched; this dialog
            // stays open beneath its reward dialog, so the note can be exchanged at once.
            if (!GameAdsListener::getInstance()->offerRewardedVideo(nullptr)) showNotAvailableNotice();
            return;
        case CLOSE_BUTTON_ID:
            closeScreen();
            return;
        default:
            return;
    }
}
