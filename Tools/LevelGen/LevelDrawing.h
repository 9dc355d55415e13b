#pragma once
// Draws a whole level as one picture for review: the track cut into strips stacked top to
// bottom, terrain, objects coloured by their tag, coins (easy ones gold, the rest orange), the
// start and the finish.
#include <string>

#include "LevelFile.h"

namespace levelgen {

// False with 'error' when the picture cannot be written.
bool drawLevel(const LevelFile& level, const std::string& pngPath, std::string& error);

}  // namespace levelgen
