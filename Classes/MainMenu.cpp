#include "MainMenu.h"

#include "GameUI.h"
#include "Log.h"
#include "PlayerData.h"
#include "SoundEnum.h"
#include "VUU.h"
#include "localization/Localization.h"

VexaScreenBase* MainMenu::createMainMenuAndLoadEverything() {
    ENGINE_LOG("MainMenu::createMainMenuAndLoadEverything");
    VUU::setDefaultFont("fonts/rallox2font_white_zoririzo_lang.fnt");
    VUU::setDefaultButtonTexture("ui/button1_whitespace.png");
    // The sound table goes in before anything touches the audio module.
    initSounds(true);
    Localization::loadIfNeeded();
    VUU::initVUU();
    // The welcome gift, the launch count and, the first time, level 1 of arizona as the current level.
    const bool firstLaunch = PlayerData::getInstance()->countLaunch();
    VUU::setDefaultButtonSound(SOUND_CLICK1);
    if (firstLaunch) {
        ENGINE_LOG("first launch: straight into level 1");
        return new GameUI();
    }
    return new MainMenu();
}

void MainMenu::init_OverrideThis() {
    ENGINE_LOG("MainMenu::init_OverrideThis: the main menu's content follows");
}
