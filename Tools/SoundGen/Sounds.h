// The game's effects: one recipe per file "ogg/<name>.ogg".
#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

struct SoundRecipe {
    std::string name;
    Buffer (*render)();
};

// All 49 effects, mono at kSampleRate.
const std::vector<SoundRecipe>& soundRecipes();

}  // namespace soundgen
