// SoundGen <asset root> [name ...]
// Synthesizes every effect into <root>/ogg/<name>.ogg and the track into <root>/music/.
// With names, only those are made ("music" stands for the track).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Encoders.h"
#include "Music.h"
#include "Sounds.h"

using namespace soundgen;

namespace {

constexpr const char* kMusicName = "music";
constexpr const char* kMusicFile = "music/Vevava_Zeva.mp3";
constexpr float kVorbisQuality = 0.5f;
constexpr int kMusicKbps = 160;

// Stable stream serial per file, so the bytes never change between builds.
int serialFor(const std::string& name) {
    // The hash is 32-bit FNV-1a, so it depends on the bytes of the name alone; std::hash would not
    // do, as its values may differ between standard libraries.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Clearing the top bit keeps the result from turning negative in the cast to int.
    return static_cast<int>(h & 0x7fffffffu);
}

struct Job {
    std::string name;
    std::function<bool()> run;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: SoundGen <asset root> [name ...]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    std::vector<std::string> only(argv + 2, argv + argc);
    // With no names on the command line the list is empty and each sound is wanted.
    auto wanted = [&](const std::string& name) {
        return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
    };

    // Names are checked before the folders are made, so a misspelt one ends the run with code 2
    // and nothing written.
    for (const std::string& name : only) {
        bool known = name == kMusicName || std::any_of(soundRecipes().begin(), soundRecipes().end(),
                                                       [&](const SoundRecipe& r) { return r.name == name; });
        if (!known) {
            std::fprintf(stderr, "SoundGen: no sound named %s\n", name.c_str());
            return 2;
        }
    }

    std::error_code ec;
    fs::create_directories(root / "ogg", ec);
    fs::create_directories(root / "music", ec);
    // The error code is not looked at: what counts is that both folders exist now, whether just
    // made or there before.
    if (!fs::is_directory(root / "ogg") || !fs::is_directory(root / "music")) {
        std::fprintf(stderr, "SoundGen: cannot create the output folders under %s\n", root.string().c_str());
        return 1;
    }

    std::vector<Job> jobs;
    // The track takes longest, so it starts first.
    if (wanted(kMusicName)) {
        jobs.push_back({kMusicName, [root] {
                            Bytes mp3 = encodeMp3(renderMusic(), kSampleRate, kMusicKbps);
                            return !mp3.empty() && writeFileAtomically((root / kMusicFile).string(), mp3);
                        }});
    }
    // Looping over the recipes, not the arguments, means a name given twice still makes one job.
    for (const SoundRecipe& r : soundRecipes()) {
        if (!wanted(r.name)) continue;
        // Holding r by reference works because soundRecipes() returns a static list that outlives
        // the jobs.
        jobs.push_back(
            {r.name, [root, &r] {
                 Bytes ogg = encodeVorbis(r.render(), kSampleRate, kVorbisQuality, serialFor(r.name), r.name);
                 return !ogg.empty() && writeFileAtomically((root / "ogg" / (r.name + ".ogg")).string(), ogg);
             }});
    }

    auto started = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::mutex failMutex;
    std::vector<std::string> failed;
    // hardware_concurrency() may return 0 when the count is unknown; the clamp then still gives
    // one worker.
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            // The atomic next++ hands an index to exactly one worker, so jobs needs no lock; only
            // the failure list does.
            for (size_t i = next++; i < jobs.size(); i = next++) {
                if (!jobs[i].run()) {
                    std::lock_guard<std::mutex> lock(failMutex);
                    failed.push_back(jobs[i].name);
                }
            }
        });
    }
    // After the joins no worker is left, so failed is read below without the lock.
    for (std::thread& t : pool) t.join();

    if (!failed.empty()) {
        for (const std::string& name : failed) std::fprintf(stderr, "SoundGen: could not write %s\n", name.c_str());
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("SoundGen: %zu files in %.1f s\n", jobs.size(), seconds);
    return 0;
}
