#pragma once
// Builds a level from its recipe: the ground profile section by section (ground pieces between
// the gaps, ramps on top), then the objects on it, the scenery, the backgrounds and the finish.
#include <optional>
#include <string>

#include "LevelModel.h"
#include "Recipe.h"

namespace levelgen {

// Heights and places every level shares.
constexpr double kStartGroundY = 112;         // design units: 3.5 m, inside the start probe at every window
constexpr double kStartFlatEnd = metres(12);  // the start drop lands on level ground up to here
constexpr double kWorldBottom = -480;         // where the ground pieces end below
constexpr double kShadowStartX = 142;         // the car's x at 1280 x 720

// Where each section of the recipe begins, for the people who write them.
struct SectionStart {
    int line;
    std::string word;
    double x;  // metres
};

// Throws RecipeError with the recipe's file and line.
LevelModel buildLevel(const Recipe& recipe, std::vector<SectionStart>* starts = nullptr);

}  // namespace levelgen
