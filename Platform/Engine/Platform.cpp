/*
 * Keeps a host-set model and language behind one mutex and falls back to a fixed name or the
 * locale variables while they are empty; the window size comes straight from the Director, outside
 * that lock.
 */
#include "Platform.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Director.h"

namespace engine {
namespace {
std::mutex gMutex;
std::string gModel;
std::string gLanguage;
}  // namespace

std::string Platform::getDeviceModel() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gModel.empty() ? std::string("desktop") : gModel;
}

void Platform::setDeviceModel(const std::string& model) {
    std::lock_guard<std::mutex> lock(gMutex);
    gModel = model;
}

std::string Platform::getDeviceLanguage() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // An empty override counts as unset, so setting "" brings the environment lookup back.
        if (!gLanguage.empty()) return gLanguage;
    }
    // LC_ALL overrides LC_MESSAGES overrides LANG, as on any POSIX system.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || std::strlen(v) < 2) continue;
        std::string code;
        for (int i = 0; i < 2; ++i) {
            if (!std::isalpha(static_cast<unsigned char>(v[i]))) break;
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(v[i])));
        }
        // "de_DE" gives "de"; "C.UTF-8" stops at the dot with one letter, so the next variable is
        // tried.
        if (code.size() == 2) return code;
    }
    return "en";
}

void Platform::setDeviceLanguage(const std::string& code) {
    std::lock_guard<std::mutex> lock(gMutex);
    gLanguage = code;
}

Size Platform::getWindowSize() { return Director::getInstance().getWinSize(); }

}  // namespace engine
