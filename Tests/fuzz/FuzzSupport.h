#pragma once
// What every game-library fuzz target sets up once: silent logs and reports, the shipped data as
// the asset root, a private writable directory, an in-memory store, and this thread as the main
// thread, so deliveries from the Java side run at once instead of waiting for a frame.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Files.h"
#include "JniHelper.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "Platform.h"

namespace fuzzsupport {

inline const std::string& writableDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/rallox2-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

inline void setUpOnce() {
    static const bool done = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&) {});
        engine::setReportListener([](const engine::AssertionReport&) {});
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setAssetRoot(RALLOX2_SOURCE_DIR "/Resources");
        files.setSearchPaths({});
        files.setWritablePath(writableDir());
        engine::Platform::setDeviceLanguage("en");
        JniHelper::setMainThread();
        return true;
    }();
    (void)done;
}

// Splits fuzz input at the first occurrences of 'separator' into at most 'parts' pieces, so one
// input can fill several stored values at once.
inline std::vector<std::string> splitInput(const uint8_t* data, size_t size, char separator, size_t parts) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < size; ++i) {
        if (static_cast<char>(data[i]) == separator && out.size() < parts)
            out.emplace_back();
        else
            out.back().push_back(static_cast<char>(data[i]));
    }
    out.resize(parts);
    return out;
}

// Writes bytes to a file of the writable directory and returns its path.
inline std::string writeFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = writableDir() + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

}  // namespace fuzzsupport
