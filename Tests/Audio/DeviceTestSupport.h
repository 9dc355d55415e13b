#pragma once
// Runs sound-device code in a child process, because OpenAL reads its configuration once per
// process; and reads back the wave files its file-writing backend produces.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Files.h"

namespace audiotest {

inline std::string resourcesDir() {
    return RALLOX2_RESOURCES_DIR;
}

inline bool haveResource(const std::string& name) {
    return ::access((resourcesDir() + "/" + name).c_str(), R_OK) == 0;
}

// A fresh directory under the system's temporary one.
inline std::string makeTempDir() {
    std::string pattern =
        (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) + "/rallox2-audio-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

inline bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Runs body in a forked child; returns what it reported ("" means all went well), or a note
// when the child died.
inline std::string runInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        std::string result = body();
        size_t off = 0;
        while (off < result.size()) {
            ssize_t n = ::write(fds[1], result.data() + off, result.size() - off);
            if (n <= 0) break;
            off += static_cast<size_t>(n);
        }
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    for (;;) {
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " (the child process died)";
    return out;
}

// Samples of a wave file as floats in -1..1, interleaved.
struct WaveData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;

    size_t frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
    // The loudest sample between two times, in seconds.
    float peak(double from, double to) const {
        size_t a = static_cast<size_t>(std::max(0.0, from) * sampleRate) * static_cast<size_t>(channels);
        size_t b = std::min(samples.size(),
                            static_cast<size_t>(std::max(0.0, to) * sampleRate) * static_cast<size_t>(channels));
        float p = 0;
        for (size_t i = a; i < b; ++i) p = std::max(p, std::fabs(samples[i]));
        return p;
    }
    double seconds() const { return sampleRate ? static_cast<double>(frames()) / sampleRate : 0; }
    // The recording as spans of sound ('L', peak above 'loud') and silence ('S', peak below
    // 'quiet') in windows of 'window' seconds; windows in between are left out and repeated
    // letters kept once, so "LSLS" is sound, silence, sound, silence whatever the spans' lengths.
    // 'minWindows' drops spans shorter than that many windows.
    std::string shape(double window, float loud, float quiet, int minWindows) const {
        std::string runs;
        std::vector<int> lengths;
        for (double t = 0; t + window <= seconds(); t += window) {
            float p = peak(t, t + window);
            char c = p > loud ? 'L' : p < quiet ? 'S' : 0;
            if (!c) continue;
            if (!runs.empty() && runs.back() == c) {
                ++lengths.back();
            } else {
                runs += c;
                lengths.push_back(1);
            }
        }
        std::string out;
        for (size_t i = 0; i < runs.size(); ++i)
            if (lengths[i] >= minWindows && (out.empty() || out.back() != runs[i])) out += runs[i];
        return out;
    }
};

// Reads 16-bit or float wave files, plain or extensible; false on anything else.
inline bool readWave(const std::string& path, WaveData& out) {
    std::vector<uint8_t> b;
    if (!engine::readWholeFile(path, b) || b.size() < 12) return false;
    if (std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
    auto u16 = [&b](size_t o) { return static_cast<unsigned>(b[o] | b[o + 1] << 8); };
    auto u32 = [&b](size_t o) {
        return static_cast<uint32_t>(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | static_cast<uint32_t>(b[o + 3]) << 24);
    };
    unsigned format = 0, bits = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        uint32_t size = u32(pos + 4);
        size_t body = pos + 8;
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && body + 16 <= b.size()) {
            format = u16(body);
            out.channels = static_cast<int>(u16(body + 2));
            out.sampleRate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
            // Extensible: the real format is the first two bytes of the sub-format.
            if (format == 0xFFFE && body + 26 <= b.size()) format = u16(body + 24);
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            // A writer that never finished leaves the size open; take what is there.
            size_t n = size == 0 || body + size > b.size() ? b.size() - body : size;
            if (format == 1 && bits == 16) {
                for (size_t i = 0; i + 1 < n; i += 2)
                    out.samples.push_back(static_cast<int16_t>(u16(body + i)) / 32768.0f);
            } else if (format == 3 && bits == 32) {
                for (size_t i = 0; i + 3 < n; i += 4) {
                    uint32_t v = u32(body + i);
                    float f;
                    std::memcpy(&f, &v, 4);
                    out.samples.push_back(f);
                }
            } else {
                return false;
            }
            return out.channels > 0 && out.sampleRate > 0;
        }
        pos = body + size + (size & 1);
    }
    return false;
}

}  // namespace audiotest
