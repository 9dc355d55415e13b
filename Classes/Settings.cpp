/*
 * Builds the settings controls and applies each press at once, with no separate save step. Audio
 * holds the real state of both switches: the constructor copies it to the toggle buttons, and each
 * press flips it in Audio and copies the result back. The mail button leaves the dialog open, and
 * the close button ends it.
 */
#include "Settings.h"

#include "BaseClassAndroid.h"
#include "BuildVersion.h"
#include "Log.h"
#include "MenuDialogLook.h"
#include "VUU.h"
#include "VexaButton.h"
#include "audio/Audio.h"
#include "localization/Localization.h"

Settings::Settings() {
    // Lives to the end of the constructor, so it spans the building of all the controls below.
    MenuDialogLook::ButtonTextureScope texture;
    engine::Node* layer = MenuDialogLook::setUp(this);

    VUU::addLabel(layer, Localization::getStr("settingsscreen"), {0.45f, 0.8f}, {0.5f, 0.5f}, {0.45f, 0.13f}, 10,
                  false, engine::TextAlignment::Center);
    // A platform answer of "1.2" becomes "(v1.2)".
    const std::string version = "(v" + BaseClassAndroid::getPropertyFromPlatform("version") + ")";
    ENGINE_LOG("Settings: version label %s", version.c_str());
    VUU::addLabel(layer, version, {0.7f, 0.8f}, {0.f, 0.5f}, {0.25f, 0.045f}, 10, false,
                  engine::TextAlignment::Center);
    VUU::addLabel(layer, Localization::getStr("musicon"), {0.32f, 0.65f}, {0.f, 0.5f}, {1.f, 0.05f}, 1, false,
                  engine::TextAlignment::Center);
    VUU::addLabel(layer, Localization::getStr("soundson"), {0.32f, 0.5f}, {0.f, 0.5f}, {1.f, 0.05f}, 1, false,
                  engine::TextAlignment::Center);

    Audio* audio = Audio::getAudio();
    // The switch ends at x 0.3 and its label starts at 0.32, which leaves a small gap; a switch
    // and its label share the same y, 0.65 for music and 0.5 for sounds.
    mMusicButton = VUU::addVexaButton(layer, "ui/slot.png", "ui/slottap.png", this, MUSIC_BUTTON_ID, {0.3f, 0.65f},
                                      {1.f, 0.5f}, {0.07f, 0.1f}, 1, false);
    if (mMusicButton) {
        mMusicButton->setToggleButton(true);
        // Without this the button would not reflect a setting made earlier.
        mMusicButton->setToggleState(audio->isMusicOn());
    }
    mSoundsButton = VUU::addVexaButton(layer, "ui/slot.png", "ui/slottap.png", this, SOUNDS_BUTTON_ID, {0.3f, 0.5f},
                                       {1.f, 0.5f}, {0.07f, 0.1f}, 1, false);
    if (mSoundsButton) {
        mSoundsButton->setToggleButton(true);
        mSoundsButton->setToggleState(audio->isSoundsOn());
    }

    VexaButton* write =
        VUU::addTextButton(layer, Localization::getStr("writetous"), {0.5f, 0.35f}, {0.5f, 0.5f}, {0.7f, 0.12f}, 20,
                           this, WRITE_TO_US_BUTTON_ID, false, engine::TextAlignment::Center, LAYOUT_CENTER,
                           FONTSIZE::FONTSIZE_0);
    // The texture has clear margins round its pill; the text stays on the pill.
    if (write) write->makeSureTextSizeDoesntGoOverButton(0.7f);
    MenuDialogLook::addCloseButton(this, CLOSE_BUTTON_ID, 0);
}

Settings::~Settings() = default;

void Settings::vexaButtonPressed_OverrideThis(int id) {
    Audio* audio = Audio::getAudio();
    switch (id) {
        case SOUNDS_BUTTON_ID:
            // Effects already playing go on; only later ones are skipped.
            audio->setSoundsOn(!audio->isSoundsOn(), true);
            // Read back from Audio instead of being worked out here, so the button shows the state
            // Audio really has.
            if (mSoundsButton) mSoundsButton->setToggleState(audio->isSoundsOn());
            return;
        case MUSIC_BUTTON_ID:
            audio->setMusicOn(!audio->isMusicOn(), true);
            if (mMusicButton) mMusicButton->setToggleState(audio->isMusicOn());
            // Flipping the setting is followed by an explicit start or stop, so the change is
            // heard while the dialog is still open. Turning music on starts the menu track.
            if (audio->isMusicOn())
                audio->playMusic(MENU_MUSIC);
            else
                audio->stopMusic();
            return;
        case WRITE_TO_US_BUTTON_ID:
            BaseClassAndroid::launchEmailBothPlatforms(BuildVersion::getSupportEmail(),
                                                       BuildVersion::getSupportEmailSubject());
            return;
        case CLOSE_BUTTON_ID:
            closeScreen();
            return;
        default:
            return;
    }
}
