#pragma once
// Questions about the device the game runs on. Hosts and tests may override the answers.
#include <string>

#include "Types.h"

namespace engine {

class Platform {
public:
    // Model name of the device ("desktop" on a desktop host unless set).
    static std::string getDeviceModel();
    static void setDeviceModel(const std::string& model);
    // Two-letter language code, lower case, from the host or the environment (LANG); "en" if unknown.
    static std::string getDeviceLanguage();
    static void setDeviceLanguage(const std::string& code);
    static Size getWindowSize();
};

}  // namespace engine
