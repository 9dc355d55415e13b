#include "MainMenu.h"

#include "Log.h"

VexaScreenBase* MainMenu::createMainMenuAndLoadEverything() {
    ENGINE_LOG("MainMenu::createMainMenuAndLoadEverything");
    return new MainMenu();
}

void MainMenu::init_OverrideThis() {
    ENGINE_LOG("MainMenu::init_OverrideThis: the main menu's content follows");
}
