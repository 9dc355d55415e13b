#pragma once
// A per-process scratch directory for test programs that write files of their own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

// The program's scratch directory, ending in '/'; removed when the program ends.
inline const std::string& scratchDir() {
    struct Scratch {
        std::string path;
        Scratch() {
            char tmpl[] = "/tmp/rallox2_tests_XXXXXX";
            const char* made = mkdtemp(tmpl);
            path = made ? std::string(made) + "/" : std::string();
        }
        ~Scratch() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    };
    static Scratch scratch;
    EXPECT_FALSE(scratch.path.empty()) << "no scratch directory";
    return scratch.path;
}

// Writes bytes under the scratch directory (making subdirectories); returns the full path.
inline std::string writeFile(const std::string& name, const std::string& bytes) {
    std::string path = scratchDir() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace testsupport
