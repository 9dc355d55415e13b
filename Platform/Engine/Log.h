#pragma once
// Logging and the assertion report. A report is logged at error priority as the message, then
// "%s function:%s line:%d"; it never aborts. Tests observe reports through a listener.
#include <functional>
#include <string>

namespace engine {

enum class LogPriority { Debug, Info, Warn, Error };

// Where log lines go; the default writes to stderr. Returns the previous sink.
using LogSink = std::function<void(LogPriority, const std::string&)>;
LogSink setLogSink(LogSink sink);

void logLine(LogPriority priority, const std::string& line);
void logf(LogPriority priority, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

struct AssertionReport {
    std::string message;
    std::string file;
    std::string function;
    int line = 0;
};
using ReportListener = std::function<void(const AssertionReport&)>;
// Installs a listener called after each report is logged; returns the previous one.
ReportListener setReportListener(ReportListener listener);
void raiseAssertionReport(const std::string& message, const char* file, const char* function, int line);

}  // namespace engine

#define ENGINE_LOG(...) ::engine::logf(::engine::LogPriority::Info, __VA_ARGS__)
#define ENGINE_LOG_ERROR(...) ::engine::logf(::engine::LogPriority::Error, __VA_ARGS__)
// Raises the assertion report with the given message; never aborts.
#define ENGINE_REPORT(msg) ::engine::raiseAssertionReport((msg), __FILE__, __func__, __LINE__)
// Raises the report when cond is false.
#define ENGINE_ASSERT(cond, msg)          \
    do {                                  \
        if (!(cond)) ENGINE_REPORT(msg);  \
    } while (0)
