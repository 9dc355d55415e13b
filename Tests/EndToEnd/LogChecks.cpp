#include "LogChecks.h"

#include <gtest/gtest.h>

#include <sstream>

namespace e2e {
namespace {

// The words of the reports, as the localization, the node factory, the engine's caches, the
// sound backends, the level loader and the shader loader write them.
const char* const kMissingReports[] = {
    "Could not find value from languagemap! key:",
    "Could not create Sprite for file",
    "': missing or unreadable",  // images and property lists
    "': not registered",         // sprite frames
    "could not be loaded",       // loadable sprites
    "cannot read the sound file",
    "cannot read the music file",
    "no such file, or it cannot be read",  // level and sheet documents
    "' not found, drawing without one",    // particle textures
    "shader: cannot read",
    "': cannot be opened",  // scalable fonts
    "bitmap font '",
};

}  // namespace

std::vector<std::string> missingReports(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        for (const char* report : kMissingReports)
            if (line.find(report) != std::string::npos) {
                out.push_back(line);
                break;
            }
    return out;
}

void expectNoMissingReports(const std::string& log) {
    for (const std::string& line : missingReports(log)) ADD_FAILURE() << "the game reported something missing: " << line;
}

std::string logTail(const std::string& log, size_t lines) {
    size_t pos = log.size();
    for (size_t i = 0; i <= lines && pos != std::string::npos && pos > 0; ++i) pos = log.rfind('\n', pos - 1);
    return pos == std::string::npos ? log : log.substr(pos + 1);
}

}  // namespace e2e
