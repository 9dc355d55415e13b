#pragma once
// What a launch's log must never say: a text key shown as text, a picture, sprite frame, sound,
// font, level or other file the game asked for and did not find. Every end-to-end launch, and
// every run of the rallox2 binary in this suite, is checked with it.
#include <string>
#include <vector>

namespace e2e {

// The log lines that report something missing, in log order.
std::vector<std::string> missingReports(const std::string& log);
// A test failure for each such line.
void expectNoMissingReports(const std::string& log);
// The last 'lines' lines of a log, for failure messages.
std::string logTail(const std::string& log, size_t lines);

}  // namespace e2e
