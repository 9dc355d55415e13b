// A picture of every screen and dialog of the game at 1280 x 720 and at 1024 x 768, each reached
// the way a player reaches it. scripts/screens keeps them (RALLOX2_SCREENS_DIR); as a test, each
// picture must be drawn at the window's size and show more than one flat colour.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>

#include "CarLockedDialog.h"
#include "E2eSupport.h"
#include "ExitDialog.h"
#include "GetMoreCoins.h"
#include "Director.h"
#include "Image.h"
#include "InfoScreen.h"
#include "LevelLockedDialog.h"
#include "LevelsDoneDialog.h"
#include "PauseMenu.h"
#include "RateThisGameDialog.h"
#include "ReallyBuyDialog.h"
#include "RewardDialog.h"
#include "Settings.h"
#include "ShopDialog.h"
#include "VexaSliderNew.h"
#include "ui/VexaButton.h"

using namespace e2e;

namespace {

struct Size {
    int width, height;
};

void PrintTo(const Size& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}

// The main menu's truck drives out for 5 s; its logo drops in the first second.
constexpr int kMenuFrames = 60 * 5;
// The menu's own picture, with the settling frames 65 in all: the logo is in, the truck on its
// way out of its explosions.
constexpr int kMenuPictureFrames = 20;

// Screens reached from a main menu made afresh. To add one (the map, its grid pages, the shop,
// the shop's dialogs, the coin exchange), give its name, how to open it from the menu and the
// screen class that must be in front.
struct MenuShot {
    const char* name;
    std::function<void(Game&)> open;
    std::function<bool(Game&)> inFront;
    int menuFrames = kMenuFrames;  // how long the menu runs before the screen is opened
};

template <class T>
std::function<bool(Game&)> frontIs() {
    return [](Game& g) { return g.frontIs<T>() != nullptr; };
}

std::function<void(Game&)> tap(int id) {
    return [id](Game& g) { g.tapButton(id); };
}

// The shop of the starting car, from the grid, and the dialog of one of its items.
std::function<void(Game&)> openShopItem(ShopItem item) {
    return [item](Game& g) {
        PlayerData::getInstance()->setProperty(PD::SELECTED_CAR, CHARGER2, true);
        if (openTheShop(g, 30)) g.tapButton(-8 - static_cast<int>(item));
    };
}

const std::vector<MenuShot>& menuShots() {
    static const std::vector<MenuShot> shots = {
        {"main-menu", [](Game&) {}, frontIs<MainMenu>(), kMenuPictureFrames},
        {"exit-dialog", [](Game& g) { g.back(); }, frontIs<ExitDialog>()},
        {"settings", tap(MainMenu::SETTINGS_BUTTON_ID), frontIs<Settings>()},
        {"info", tap(MainMenu::INFO_BUTTON_ID), frontIs<InfoScreen>()},
        {"rate-dialog",
         [](Game& g) { g.front()->addChildScreen(new RateThisGameDialog()); },
         frontIs<RateThisGameDialog>()},
        {"reward-dialog",
         [](Game& g) { g.scene()->addChildScreen_toBottomOfScreenHierarchy(new RewardDialog(1), true); },
         frontIs<RewardDialog>()},
        {"levels-done-dialog",
         [](Game& g) { g.scene()->replaceTopmostVexaScreen(new LevelsDoneDialog(), true); },
         frontIs<LevelsDoneDialog>()},
        // The map shows under its grid, which it opens by itself; the grid closed, it stands alone.
        {"map",
         [](Game& g) {
             if (openTheGrid(g)) g.front()->closeScreen();
         },
         frontIs<MapMenu>()},
        // The player is at level 30: the grid opens on its second page; a swipe shows the first.
        {"level-grid-page-2", [](Game& g) { openTheGrid(g); }, frontIs<LevelSelectDialog>()},
        {"level-grid-page-1",
         [](Game& g) {
             if (openTheGrid(g)) g.swipe(0.2f, 0.8f, 0.5f);
         },
         frontIs<LevelSelectDialog>()},
        {"level-locked-dialog",
         [](Game& g) {
             if (openTheGrid(g)) g.front()->addChildScreen(new LevelLockedDialog(30, ARIZONA));
         },
         frontIs<LevelLockedDialog>()},
        {"shop", [](Game& g) { openTheShop(g, 30); }, frontIs<Shop>()},
        {"shop-dialog-three-stages", openShopItem(ENGINE), frontIs<ShopDialog>()},
        {"shop-dialog-ten-steps", openShopItem(SUSPENSION), frontIs<ShopDialog>()},
        {"shop-dialog-nitro-fuel", openShopItem(NITRO), frontIs<ShopDialog>()},
        {"really-buy-dialog",
         [](Game& g) {
             openShopItem(SUSPENSION)(g);
             if (g.runUntil([&] { return g.frontIs<ShopDialog>() != nullptr; }, 60)) {
                 g.frames(30);
                 g.tapButton(ShopDialog::SELL_BUTTON_ID);
             }
         },
         frontIs<ReallyBuyDialog>()},
        {"car-locked-dialog",
         [](Game& g) {
             if (!openTheShop(g, 30) || !g.tapButton(Shop::NEXT_CAR_BUTTON_ID)) return;
             g.frames(40);
             g.tapButton(Shop::PLAY_BUTTON_ID);
         },
         frontIs<CarLockedDialog>()},
        {"shop-dialog-big-truck",
         [](Game& g) {
             PlayerData::getInstance()->setProperty(PD::SELECTED_CAR, TRUCK, true);
             if (openTheShop(g, 30)) g.tapButton(Shop::BIG_TRUCK_PADLOCK_ID);
         },
         frontIs<ShopDialog>()},
        {"shop-dialog-nitro-system",
         [](Game& g) {
             PlayerData::getInstance()->setShopProperty(CHARGER2, NITRO_SYSTEM, 0, true);
             openShopItem(NITRO)(g);
         },
         frontIs<ShopDialog>()},
        {"coin-exchange",
         [](Game& g) {
             if (openTheShop(g, 30)) g.tapButton(Shop::MORE_COINS_BUTTON_ID);
         },
         frontIs<GetMoreCoins>()},
    };
    return shots;
}

// Frames after a screen opened before its picture: open animations done, counters counted.
constexpr int kSettleFrames = 45;
std::string outputDir(const TempDir& fallback) {
    const char* dir = std::getenv("RALLOX2_SCREENS_DIR");
    return dir && *dir ? std::string(dir) : fallback.path();
}

std::string shotPath(const std::string& dir, const std::string& name, const Size& size) {
    return dir + "/" + name + "-" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
}

engine::Rect worldBox(const engine::Node* node) {
    const engine::Size& cs = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace({0.f, 0.f});
    const engine::Vec2 b = node->convertToWorldSpace({cs.width, cs.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool within(const engine::Rect& inner, const engine::Rect& outer, float slack) {
    return inner.origin.x >= outer.origin.x - slack && inner.origin.y >= outer.origin.y - slack &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + slack &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + slack;
}

// In a launch: a text that shows in the window shows whole; one cut by the window's edge is out
// of its place. Texts parked wholly outside (notices waiting to slide in, captions gone by) and
// texts on slider pages are left out.
void expectTextsInside(Game& game, const std::string& name) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Rect window(0.f, 0.f, win.width, win.height);
    const float slack = win.height * 0.01f;
    collectNodes(
        game.scene(),
        [&](engine::Node* n) {
            auto* label = dynamic_cast<engine::LabelBMFont*>(n);
            if (!label || label->getString().empty() || label->getDisplayedOpacity() == 0) return;
            for (engine::Node* up = label->getParent(); up; up = up->getParent())
                if (dynamic_cast<VexaSliderNew*>(up)) return;
            const engine::Rect box = worldBox(label);
            if (!box.intersects(window)) return;
            EXPECT_TRUE(within(box, window, slack)) << name << ": \"" << label->getString() << "\" is cut by the window";
        },
        true);
}

// In a launch: the picture of the front screen, with its name handed back.
void shoot(Game& game, const std::string& dir, const std::string& name, const Size& size) {
    expectTextsInside(game, name);
    const std::string path = shotPath(dir, name, size);
    if (game.screenshot(path)) game.note(name, path);
}

// In the test: every picture named is there at the window's size and is not one flat colour.
void expectPictures(const LaunchResult& launch, const std::vector<std::string>& names, const Size& size) {
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto it = launch.notes.find(name);
        ASSERT_NE(it, launch.notes.end()) << "no picture of " << name;
        engine::Image picture;
        ASSERT_TRUE(engine::loadPngFile(it->second, picture));
        EXPECT_EQ(picture.width, size.width);
        EXPECT_EQ(picture.height, size.height);
        size_t differing = 0;
        for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
            if (std::abs(picture.rgba[i] - picture.rgba[0]) + std::abs(picture.rgba[i + 1] - picture.rgba[1]) +
                    std::abs(picture.rgba[i + 2] - picture.rgba[2]) >
                24)
                ++differing;
        EXPECT_GT(differing, picture.rgba.size() / 4 / 10) << "the picture is nearly one colour";
    }
}

class Gallery : public ::testing::TestWithParam<Size> {};

}  // namespace

TEST_P(Gallery, TheRunItsPauseMenuAndBothGameOverScreens) {
    const Size size = GetParam();
    TempDir dir;
    const std::string out = outputDir(dir);
    LaunchOptions options;
    options.width = size.width;
    options.height = size.height;
    LaunchResult r = launchGame(
        dir.path(),
        [&](Game& game) {
            if (!game.isDrawing()) GTEST_SKIP() << "nothing is drawn on this machine";
            ASSERT_NE(dynamic_cast<GameUI*>(passTheLogo(game)), nullptr);
            game.touchDown(11, kGasX, kGasY);
            game.frames(150);
            shoot(game, out, "run", size);
            game.touchUp(11, kGasX, kGasY);
            ASSERT_TRUE(game.tapButton(GameUI::PAUSE_BUTTON_ID));
            ASSERT_NE(game.waitForFront<PauseMenu>("the pause menu"), nullptr);
            game.frames(kSettleFrames);
            shoot(game, out, "pause-menu", size);
            ASSERT_TRUE(game.tapButton(PauseMenu::RETRY_BUTTON_ID));
            ASSERT_NE(game.waitForFront<GameUI>("the run"), nullptr);
            ASSERT_TRUE(failRun(game));
            ASSERT_NE(waitForGameOver(game), nullptr);
            game.frames(kSettleFrames);
            shoot(game, out, "game-over-failure", size);
            ASSERT_TRUE(game.tapButton(GameOverScreen::RETRY_BUTTON_ID));
            ASSERT_NE(game.waitForFront<GameUI>("the run"), nullptr);
            ASSERT_TRUE(playRunWithBot(game));
            ASSERT_NE(waitForGameOver(game), nullptr);
            game.frames(60 * 3);  // the star show and the rating word are over
            shoot(game, out, "game-over-success", size);
        },
        options);
    if (IsSkipped()) return;
    expectPictures(r, {"run", "pause-menu", "game-over-failure", "game-over-success"}, size);
}

TEST_P(Gallery, TheMenuAndEveryDialog) {
    const Size size = GetParam();
    TempDir dir;
    seedProgress(dir.path(), 30);
    const std::string out = outputDir(dir);
    LaunchOptions options;
    options.width = size.width;
    options.height = size.height;
    LaunchResult r = launchGame(
        dir.path(),
        [&](Game& game) {
            if (!game.isDrawing()) GTEST_SKIP() << "nothing is drawn on this machine";
            ASSERT_NE(passTheLogo(game), nullptr);
            for (const MenuShot& shot : menuShots()) {
                SCOPED_TRACE(shot.name);
                game.scene()->replaceTopmostVexaScreen(new MainMenu(), true);
                game.frames(shot.menuFrames);
                shot.open(game);
                if (!game.runUntil([&] { return shot.inFront(game); }, 60)) {
                    ADD_FAILURE() << shot.name << " is not in front: " << game.describeFront();
                    continue;
                }
                game.frames(kSettleFrames);
                shoot(game, out, shot.name, size);
            }
        },
        options);
    std::vector<std::string> names;
    for (const MenuShot& shot : menuShots()) names.push_back(shot.name);
    if (IsSkipped()) return;
    expectPictures(r, names, size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Gallery, ::testing::Values(Size{1280, 720}, Size{1024, 768}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
