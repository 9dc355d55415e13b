/*
 * Formats log lines and hands them to a replaceable sink, or to stderr when none is set, and
 * passes assertion reports to a listener once they are logged. Every line goes through logLine(),
 * so one sink sees plain logs and reports alike. gLogMutex guards both the sink and the listener,
 * but only while they are swapped or copied.
 */
#include "Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex gLogMutex;
LogSink gSink;
ReportListener gListener;

const char* priorityName(LogPriority p) {
    switch (p) {
        case LogPriority::Debug: return "D";
        case LogPriority::Info: return "I";
        case LogPriority::Warn: return "W";
        case LogPriority::Error: return "E";
    }
    return "?";
}
}  // namespace

// Passing an empty sink brings back the stderr output.
LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    LogSink old = std::move(gSink);
    gSink = std::move(sink);
    return old;
}

void logLine(LogPriority priority, const std::string& line) {
    LogSink sink;
    {
        // The sink is copied under the lock and called after its release. std::mutex is not
        // recursive, so a sink that logs or installs another sink would otherwise deadlock.
        std::lock_guard<std::mutex> lock(gLogMutex);
        sink = gSink;
    }
    if (sink) {
        sink(priority, line);
        return;
    }
    std::fprintf(stderr, "%s/rallox2: %s\n", priorityName(priority), line.c_str());
}

void logf(LogPriority priority, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures, on a copy because vsnprintf uses up its va_list. "abc %d" with 42
    // gives 6, so the buffer takes 7 with the terminator. An empty or failed result logs an empty
    // line.
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, args);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    logLine(priority, out);
}

ReportListener setReportListener(ReportListener listener) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    ReportListener old = std::move(gListener);
    gListener = std::move(listener);
    return old;
}

void raiseAssertionReport(const std::string& message, const char* file, const char* function, int line) {
    logLine(LogPriority::Error, message);
    logf(LogPriority::Error, "%s function:%s line:%d", file, function, line);
    ReportListener listener;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        listener = gListener;
    }
    if (listener) listener(AssertionReport{message, file, function, line});
}

}  // namespace engine
