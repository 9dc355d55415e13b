#pragma once
// The themes (locations) a level belongs to. The numbers are stored under "currentTheme".
#include <cstdint>

enum GameThemes : int32_t { FLORIDA = 0, CALIFORNIA = 1, ARIZONA = 2, VERMONT = 3 };

constexpr int GAME_THEME_COUNT = 4;
