// Launches of the whole game: the first one goes from the logo straight into level 1 with the
// welcome gift, every later one opens the main menu and asks for a full-screen ad.
#include "E2eSupport.h"
#include "Image.h"

using namespace e2e;

namespace {

// Share of pixels that are not the given colour, within a small tolerance.
double shareNotColour(const engine::Image& picture, uint8_t r, uint8_t g, uint8_t b) {
    size_t other = 0;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
        if (std::abs(picture.rgba[i] - r) > 8 || std::abs(picture.rgba[i + 1] - g) > 8 ||
            std::abs(picture.rgba[i + 2] - b) > 8)
            ++other;
    return static_cast<double>(other) / (picture.rgba.size() / 4);
}

}  // namespace

TEST(StartUp, TheFirstLaunchShowsTheLogoThenLevelOneAndStoresTheGift) {
    TempDir dir;
    LaunchResult r = launchGame(dir.path(), [&](Game& game) {
        game.frames(1);
        // Frame 1: the logo on black, drawn once before the long load.
        ASSERT_NE(game.topmostIs<LoadingScreen>(), nullptr) << game.describeFront();
        if (game.screenshot(dir / "logo.png")) {
            engine::Image logo;
            ASSERT_TRUE(engine::loadPngFile(dir / "logo.png", logo));
            const double notBlack = shareNotColour(logo, 0, 0, 0);
            EXPECT_GT(notBlack, 0.02) << "the logo is not drawn";
            EXPECT_LT(notBlack, 0.5) << "the loading screen is not black around its logo";
        }
        VexaScreenBase* first = passTheLogo(game);
        auto* run = dynamic_cast<GameUI*>(first);
        ASSERT_NE(run, nullptr) << "the first launch opens " << game.describeFront();
        ASSERT_NE(run->getWorld(), nullptr);
        EXPECT_EQ(run->getWorld()->getLoader()->getFileName(), "Rallox2_arizona_level_01.plhs");
        EXPECT_TRUE(game.fullScreenAdRequests().empty()) << "no ad on the very first launch";
        game.frames(30);
        EXPECT_EQ(game.topmostIs<GameUI>(), run) << "the run stays: " << game.describeFront();
    });
    EXPECT_EQ(r.exitCode, 0);

    std::unique_ptr<engine::KeyValueStore> store = openStore(dir.path());
    EXPECT_EQ(store->getInteger("PD0", -1), 300) << "coins";
    EXPECT_EQ(store->getInteger("PD15", -1), 10) << "notes";
    EXPECT_EQ(store->getInteger("PD14", -1), 1) << "launches";
    EXPECT_EQ(store->getInteger("arizonalevel", -1), 1) << "current level";
}

TEST(StartUp, TheSecondLaunchOpensTheMenuAsksForAnAdAndPaysNoGiftAgain) {
    TempDir dir;
    launchGame(dir.path(), [](Game& game) { passTheLogo(game); });
    LaunchResult second = launchGame(dir.path(), [](Game& game) {
        auto* menu = dynamic_cast<MainMenu*>(passTheLogo(game));
        ASSERT_NE(menu, nullptr) << "the second launch opens " << game.describeFront();
        ASSERT_EQ(game.fullScreenAdRequests().size(), 1u) << "one full-screen ad per start-up";
        EXPECT_TRUE(game.fullScreenAdRequests()[0]);
        EXPECT_EQ(game.musicPlaying(), MainMenu::MENU_MUSIC);
        // The menu's own pieces are there: play, settings and info.
        for (int id : {MainMenu::PLAY_BUTTON_ID, MainMenu::SETTINGS_BUTTON_ID, MainMenu::INFO_BUTTON_ID})
            EXPECT_NE(game.findButton(id), nullptr) << "button " << id;
        game.frames(60 * 3);  // the truck drives out, the explosions burn out
        EXPECT_EQ(game.frontIs<MainMenu>(), menu) << game.describeFront();
        EXPECT_EQ(PlayerData::getInstance()->getCoins(), 300);
        EXPECT_EQ(PlayerData::getInstance()->getNotes(), 10);
    });
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(openStore(dir.path())->getInteger("PD14", -1), 2);
}
