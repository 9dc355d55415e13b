#pragma once
// The rules every level keeps, checked on the level document itself: what must be in it, a flat
// start the car's drop and the start probe land on at every window size, coins the car can
// reach, gaps a car can clear, and the finish beyond everything else.
#include <string>
#include <vector>

#include "LevelFile.h"

namespace levelgen {

struct GapReport {
    double x0 = 0, x1 = 0;  // design units
    double mphNeeded = 0;   // 0 when no speed clears it
};

struct CheckReport {
    std::vector<std::string> problems;  // empty: the level keeps every rule
    bool garage = false;
    double lengthMetres = 0;  // start to finish
    int coins = 0, easyCoins = 0;
    int jumps = 0, bridges = 0, breakableJoints = 0;
    std::vector<GapReport> gaps;
    std::vector<double> fireMph;  // per fire pit, the speed that flies over it (0: none does)
    std::string summary() const;
};

// The window sizes whose start probe every level must satisfy.
struct WindowSize {
    double width, height;
};
const std::vector<WindowSize>& checkedWindows();

CheckReport checkLevel(const LevelFile& level);

// The track's surface: the highest ground, jump or plank at x that is at most 'below' (design
// units above the result) — for 'below' at infinity, the top of the track.
std::optional<double> trackSurface(const LevelFile& level, double x, double below = 1e300);

}  // namespace levelgen
