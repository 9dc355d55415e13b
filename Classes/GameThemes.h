#pragma once
// The themes (locations) a level belongs to. The numbers are stored under "currentTheme".
#include <cstdint>

enum GameThemes : int32_t { FLORIDA = 0, CALIFORNIA = 1, ARIZONA = 2, VERMONT = 3 };

constexpr int GAME_THEME_COUNT = 4;

// The theme's fixed English name, as the level grid's title shows it; empty for a value that is
// not a theme.
inline const char* getThemeName(GameThemes theme) {
    switch (theme) {
        case FLORIDA: return "Florida";
        case CALIFORNIA: return "California";
        case ARIZONA: return "Arizona";
        case VERMONT: return "Vermont";
    }
    return "";
}

// The base of the theme's level button ids: level n of the theme reports base + n. Vermont's
// range lies below Arizona's; the map decodes the ranges, not the theme numbers.
inline int getThemeButtonId(GameThemes theme) {
    switch (theme) {
        case FLORIDA: return 10000;
        case CALIFORNIA: return 20000;
        case ARIZONA: return 40000;
        case VERMONT: return 30000;
    }
    return 0;
}

// The id of the theme's location button on the map.
inline int getButtonIdForTheme(GameThemes theme) {
    switch (theme) {
        case FLORIDA: return -2;
        case CALIFORNIA: return -3;
        case ARIZONA: return -5;
        case VERMONT: return -4;
    }
    return 0;
}

// The picture behind the theme's level grid.
inline const char* getThemeLevelPicture(GameThemes theme) {
    switch (theme) {
        case FLORIDA: return "ui/level_Miami.png";
        case CALIFORNIA: return "ui/level_California.png";
        case ARIZONA: return "ui/level_Arizona.png";
        case VERMONT: return "ui/level_Vermont.png";
    }
    return "";
}
