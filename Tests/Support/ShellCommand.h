#pragma once
// Programs of the project (the game, the level generator) run by a test through the shell: a
// fresh directory for them, their stdout, exit code and log read back.
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

struct CommandRun {
    int exitCode = -1;
    std::string out;  // stdout
    std::string log;  // stderr, when it went to a log file
};

// A new directory under /tmp whose name starts with the prefix; empty when none could be made.
inline std::string makeTempDir(const std::string& prefix) {
    std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
    const char* made = mkdtemp(tmpl.data());
    return made ? made : "";
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a shell command of the test's own making (nothing from outside goes into it), with its
// stderr into logFile when one is given.
inline CommandRun runShellCommand(const std::string& cmd, const std::string& logFile = "") {
    CommandRun r;
    FILE* p = popen((logFile.empty() ? cmd : cmd + " 2>" + logFile).c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!logFile.empty()) r.log = readFile(logFile);
    return r;
}

}  // namespace testsupport
