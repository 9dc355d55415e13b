#pragma once
// Shared steps of the end-to-end cases: getting through the logo, reading the store a launch
// left behind, and playing or ending a run.
#include <memory>
#include <string>

#include "GameOverScreen.h"
#include "GameProcess.h"
#include "LogChecks.h"
#include "GameUI.h"
#include "GameWorld.h"
#include "KeyValueStore.h"
#include "LevelSelectDialog.h"
#include "MainMenu.h"
#include "MapMenu.h"
#include "Shop.h"
#include "PlayerData.h"
#include "SingleRunStats.h"
#include "ui/LoadingScreen.h"
#include "ui/VexaScene.h"

namespace e2e {

// Frames the start-up may take before the first real screen is in place.
constexpr int kStartUpFrames = 10;
// A run of an early level by the bot, with room to spare (the bot gives up after 30 s without
// getting further).
constexpr int kRunFrames = 60 * 240;
// From the end of a run to its game-over screen (1.7 s), with room to spare.
constexpr int kGameOverFrames = 60 * 4;

// Where a finger holds the gas: on the pedal, clear of the nitro button above it (a touch there
// burns nitro as well, and a new player's one unit of it is gone after a second).
constexpr float kGasX = 0.92f, kGasY = 0.87f;

// The first real screen after the logo; null (a failure) when start-up does not get there.
VexaScreenBase* passTheLogo(Game& game);
// The same for a launch that must open the main menu; null (a failure) when it opens anything else.
MainMenu* menuLaunch(Game& game);

// The store a launch left in the data directory, read after the launch ended.
std::unique_ptr<engine::KeyValueStore> openStore(const std::string& dataDir);

// Writes the store as a player who is at the given level would have it, before the first launch:
// started once already (so the menu comes first), levels up to 'currentLevel' unlocked.
void seedProgress(const std::string& dataDir, int currentLevel, int launchCount = 1);

// The run on the front (or under the front dialog); null when there is none.
GameUI* currentRun(Game& game);

// Drives the current run with the driving bot until the run is over; the bot lets go then and
// the game goes on by itself (to its game-over screen). False when the run did not end.
bool playRunWithBot(Game& game);

// Ends the current run as a failure: the car is driven backwards into the ground until it
// stops, as the bot gives a run up, and the run is over. False when it did not end.
bool failRun(Game& game);

// Drives the current run with the bot for 'frames' frames, then the car touches the finish flag
// (the world's finish contact). False when the run did not end as finished.
bool driveThenReachTheFinish(Game& game, int frames);

// After the run ended: waits for the game-over screen.
GameOverScreen* waitForGameOver(Game& game);

// From the main menu in front: its play button, the map and the level grid it opens by itself.
// Null (a failure) when the grid does not come to the front.
LevelSelectDialog* openTheGrid(Game& game);

// Taps a level of the grid in front; the button must be on the page shown.
bool tapLevel(Game& game, int level);

// From the main menu in front, as a player gets there: the grid and a tap on an open level.
Shop* openTheShop(Game& game, int level = 1);

}  // namespace e2e
