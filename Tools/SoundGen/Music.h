// The menu track: an upbeat driving tune in A minor at 126 bpm, 48 bars, built to loop.
#pragma once

#include "Effects.h"

namespace soundgen {

constexpr int kMusicBpm = 126;
constexpr int kMusicBars = 48;

// Stereo at kSampleRate; the last sample runs straight into the first (release and echo
// tails of the ending are folded over the start).
Stereo renderMusic();

}  // namespace soundgen
