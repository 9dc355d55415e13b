#pragma once
// The themes (locations) a level belongs to. The numbers are stored under "currentTheme".
#include <cstdint>

enum GameThemes : int32_t { FLORIDA = 0, CALIFORNIA = 1, ARIZONA = 2, VERMONT = 3 };

constexpr int GAME_THEME_COUNT = 4;

// What the map and the level grid show of a theme.
struct GameThemeInfo {
    const char* name;          // fixed English name, the level grid's title
    int levelButtonIdBase;     // level n of the theme reports base + n
    int locationButtonId;      // the theme's location button on the map
    const char* levelPicture;  // behind the theme's level grid
};

// Vermont's level ids lie below Arizona's: the map decodes id ranges, not theme numbers.
inline const GameThemeInfo& getThemeInfo(GameThemes theme) {
    static const GameThemeInfo kThemes[GAME_THEME_COUNT] = {
        {"Florida", 10000, -2, "ui/level_Miami.png"},
        {"California", 20000, -3, "ui/level_California.png"},
        {"Arizona", 40000, -5, "ui/level_Arizona.png"},
        {"Vermont", 30000, -4, "ui/level_Vermont.png"},
    };
    static const GameThemeInfo kNone = {"", 0, 0, ""};
    return theme >= 0 && theme < GAME_THEME_COUNT ? kThemes[theme] : kNone;
}

inline const char* getThemeName(GameThemes theme) {
    return getThemeInfo(theme).name;
}
inline int getThemeButtonId(GameThemes theme) {
    return getThemeInfo(theme).levelButtonIdBase;
}
inline int getButtonIdForTheme(GameThemes theme) {
    return getThemeInfo(theme).locationButtonId;
}
inline const char* getThemeLevelPicture(GameThemes theme) {
    return getThemeInfo(theme).levelPicture;
}
