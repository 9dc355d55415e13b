#pragma once
// Command-line options of the rallox2 binary.
#include <string>
#include <utility>
#include <vector>

struct HostOptions {
    int width = 1280;
    int height = 720;
    bool sizeGiven = false;  // --size was on the command line
    bool fullscreen = false;
    std::string dataDir;  // empty: $XDG_DATA_HOME/rallox2 or ~/.local/share/rallox2
    bool headless = false;
    bool noRender = false;
    long frames = -1;  // −1: until the game ends
    std::string scriptFile;
    std::vector<std::pair<long, std::string>> screenshots;  // frame, file
    bool autoplay = false;
    int autoplayLevel = 0;  // 0: every level in turn
    std::string upgrades;   // "", "start" or "max"
    bool mute = false;
    bool noJava = false;
    bool hasSeed = false;
    long seed = 0;
    bool help = false;
};

// Parses argv; false with a message in 'error' on bad input.
bool parseHostOptions(int argc, char** argv, HostOptions& out, std::string& error);
const char* hostUsage();
