/*
 * Opens the house-ad dialog over the main menu, builds its contents and acts on the answer. The
 * static entry point asks VexaAds whether a showing is due and hands the new dialog copies of the
 * ad's id and link. The text buttons, the picture and the back key all end in vexaButtonPressed(),
 * which records the answer and closes the screen.
 */
#include "VexaAdsDialog.h"

#include "Files.h"
#include "GoogleAnalyticsInterface.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "URLHelper.h"
#include "VexaAds.h"
#include "localization/Localization.h"
#include "ui/VUU.h"
#include "ui/VexaButton.h"

bool VexaAdsDialog::showVexaAdsIfNeeded_InMainMenu(VexaScreenBase* screen, const std::string& background, bool flag) {
    (void)flag;
    VexaAds* ads = VexaAds::getInstance(false);
    if (!screen || !ads || !ads->isEnabled()) return false;
    // Asked after the other conditions because a true answer uses up one of the ad's showings and
    // the only one of this process.
    if (!ads->isItTimeToShowVexaAd()) return false;
    const VexaAd* ad = ads->getCurrentAd();
    if (!ad) return false;
    // The texture may be null; the dialog then opens without a picture.
    screen->addChildScreen(new VexaAdsDialog(*ad, ads->getCurrentAdTexture(), background));
    return true;
}

VexaAdsDialog::VexaAdsDialog(const VexaAd& ad, engine::Texture2D* picture, const std::string& background)
    : adId(ad.id), adUrl(ad.url), picture(picture), background(background) {
    setContentLayerPosAndSize({0.5f, 0.5f}, {0.8f, 0.9f});
}

void VexaAdsDialog::init_OverrideThis() {
    engine::Node* content = getContentLayer();
    const char* backdropFile =
        engine::FileUtils::getInstance().isFileExist("black.png") ? "black.png" : "common/black.png";
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(this, backdropFile, -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor({50, 50, 50});
    }
    VUU::addSprite_FillParent(content, background, 0);

    // Odd ids get one title and even ids the other: 7 gives "freeapp", 8 gives "newapp". Comparing
    // with 0 also works for negative odd ids, whose remainder is -1.
    const std::string title = Localization::getStr(adId % 2 != 0 ? "freeapp" : "newapp");
    VUU::addLabel(content, title, {0.5f, 0.99f}, {0.5f, 1.f}, {0.8f, 0.15f}, 10, false);
    VUU::addLabel(content, Localization::getStr("checkout"), {0.5f, 0.85f}, {0.5f, 1.f}, {0.8f, 0.08f}, 10, false);

    VexaButton* yes =
        VUU::addTextButton(content, Localization::getStr("yes"), {0.7f, 0.05f}, {0.5f, 0.f}, {0.36f, 0.18f}, 1, this,
                           YES_BUTTON_ID, false, engine::TextAlignment::Center, LAYOUT_CENTER, FONTSIZE::FONTSIZE_4);
    VUU::addTextButton(content, Localization::getStr("no"), {0.3f, 0.05f}, {0.5f, 0.f}, {0.36f, 0.18f}, 1, this,
                       NO_BUTTON_ID, false, engine::TextAlignment::Center, LAYOUT_CENTER, FONTSIZE::FONTSIZE_4);
    if (yes) setActiveMogaButton(yes, false);

    if (picture) {
        engine::Sprite* image = engine::Sprite::createWithTexture(picture.get());
        // Shares the id of the yes button, so a tap on the picture follows the link as well.
        VUU::addVexaButton(content, image, nullptr, this, YES_BUTTON_ID, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.7f, 0.5f}, 100,
                           false);
    } else {
        ENGINE_LOG("VexaAdsDialog: ad %d has no picture", adId);
    }

    GoogleAnalyticsInterface::sendEventSTATIC("vexaads", "show", std::to_string(adId), 1);
}

void VexaAdsDialog::keyBackClicked_OverrideThis() {
    vexaButtonPressed(NO_BUTTON_ID);
}

void VexaAdsDialog::vexaButtonPressed(int id) {
    if (id != YES_BUTTON_ID && id != NO_BUTTON_ID) {
        VexaScreenBase::vexaButtonPressed(id);
        return;
    }
    // Outside 0 to MAX_AD_ID nothing is recorded or opened, and the dialog just closes. The same
    // happens on yes with an empty link.
    if (adId >= 0 && adId <= VexaAds::MAX_AD_ID) {
        const std::string label = std::to_string(adId);
        if (id == YES_BUTTON_ID && !adUrl.empty()) {
            engine::KeyValueStore* store = engine::KeyValueStore::shared();
            store->setBool(VexaAds::getClickedKey(adId), true);
            // Flushed before the link opens, since the player then leaves the game and the process
            // may not survive. With this flag set, isItTimeToShowVexaAd() refuses the ad from then
            // on.
            store->flush();
            URLHelper::openURL(adUrl);
            GoogleAnalyticsInterface::sendEventSTATIC("vexaads", "yes", label, 1);
        } else if (id == NO_BUTTON_ID) {
            GoogleAnalyticsInterface::sendEventSTATIC("vexaads", "no", label, 1);
        }
    }
    // Last, so no member is used after the screen has been closed.
    closeScreen();
}
