#include "HostRun.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine.h"
#include "AutoplaySession.h"
#include "DesktopHost.h"
#include "Director.h"
#include "Files.h"
#include "GameApplication.h"
#include "HeadlessHost.h"
#include "JavaVmHost.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "ParticleSystem.h"
#include "Platform.h"
#include "RandomEngine.h"

namespace {

std::string executableDir(const char* argv0) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string p = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argv0);
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

// The asset root: $RALLOX2_RESOURCES, else Resources/ beside the binary, else the build's own.
std::string findAssetRoot(const char* argv0) {
    if (const char* env = std::getenv("RALLOX2_RESOURCES"); env && *env) return env;
    std::string beside = executableDir(argv0) + "/Resources";
    if (::access(beside.c_str(), R_OK) == 0) return beside;
    return RALLOX2_RESOURCES_DIR;
}

// Launches the game; false when it refuses to start.
bool launchGame(GameApplication& app, const HostOptions& options) {
    if (!app.applicationDidFinishLaunching()) {
        ENGINE_LOG_ERROR("the game failed to start");
        return false;
    }
    // Launching seeds from the clock; a given seed replaces that for a reproducible run.
    if (options.hasSeed) {
        RandomEngine::init(options.seed);
        engine::setParticleSeedSource(static_cast<uint64_t>(options.seed));
    }
    return true;
}

// Result lines go to stdout, one per run, as soon as they are known.
void printResult(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The sound libraries print every device they fail to open straight to the terminal, line after
// line on a machine without a sound card; the game says "no audio device" once itself.
void quietSoundLibraries() {
    // OpenAL's own log: errors only when someone asks for them.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // ALSA's error lines go to a handler; the library is the one OpenAL opens later.
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler)
        setHandler(ignoreAlsaError);
    // Kept open: ALSA must not go away with our handler in it.
}

// What every host needs besides its window: the Java side and sound. Started once the window
// is up, so a machine without a display hears of it before anything else happens.
void startServices(JavaVmHost& javaSide, const HostOptions& options, const char* argv0) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    javaSide.startForHost(options.noJava, options.headless, files.getAssetRoot(), files.getWritablePath(), argv0);
    // Sound is up before the game starts, so its start-up loading can preload the effects.
    if (!options.mute) quietSoundLibraries();
    engine::AudioEngine::setShared(engine::createAudioEngine(options.mute));
}

int runHeadless(const HostOptions& options, JavaVmHost& javaSide, const char* argv0) {
    startServices(javaSide, options, argv0);
    HeadlessHost host;
    std::vector<std::string> errors;
    if (!host.open(options, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "rallox2: %s\n", e.c_str());
        std::fprintf(stderr, "rallox2: the script has errors; nothing was run\n");
        return 2;
    }
    int code = 1;
    {
        GameApplication app;
        if (launchGame(app, options)) {
            AutoplaySession autoplay(options, printResult);
            autoplay.start();
            host.setAutoplay(&autoplay);
            code = host.run(app);
            host.setAutoplay(nullptr);
        }
        // The scene goes while the renderer and its context still exist.
        engine::Director::getInstance().reset();
    }
    host.close();
    return code;
}

int runDesktop(const HostOptions& options, JavaVmHost& javaSide, const char* argv0) {
    DesktopHost host;
    std::string error;
    if (!host.open(options, error)) {
        std::fprintf(stderr, "rallox2: %s\n", error.c_str());
        return 1;
    }
    startServices(javaSide, options, argv0);
    int code = 1;
    {
        GameApplication app;
        if (launchGame(app, options)) {
            AutoplaySession autoplay(options, printResult);
            autoplay.start();
            host.setAutoplay(&autoplay);
            code = host.run(app, options.frames);
            host.setAutoplay(nullptr);
        }
        engine::Director::getInstance().reset();
    }
    host.close();
    return code;
}

}  // namespace

int runHost(const HostOptions& options, const char* argv0) {
    // Every line carries the frame it was written in, so a log tells when things happened.
    engine::setLogSink([](engine::LogPriority priority, const std::string& line) {
        static const char* kNames[] = {"D", "I", "W", "E"};
        std::fprintf(stderr, "%s/rallox2 [%llu]: %s\n", kNames[static_cast<int>(priority)],
                     engine::Director::getInstance().getTotalFrames() + 1, line.c_str());
    });
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setAssetRoot(findAssetRoot(argv0));
    if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);
    std::string dataDir = files.getWritablePath();
    if (!engine::makeDirectories(dataDir)) {
        ENGINE_LOG_ERROR("cannot create the data directory %s; progress will not be kept", dataDir.c_str());
        engine::KeyValueStore::setShared(engine::createMemoryStore());
    } else {
        engine::KeyValueStore::setShared(engine::openSqliteStore(dataDir + "store.sqlite3"));
    }
    ENGINE_LOG("asset root %s, data dir %s", files.getAssetRoot().c_str(), dataDir.c_str());
    // The Java side starts before the game and goes when runHost returns, after the game is gone.
    JavaVmHost javaSide;

    engine::Director& director = engine::Director::getInstance();
    // The game's window size is fixed for the whole run; a resized window stretches the picture.
    director.setWinSize({static_cast<float>(options.width), static_cast<float>(options.height)});

    int code = options.headless ? runHeadless(options, javaSide, argv0) : runDesktop(options, javaSide, argv0);

    if (auto* store = engine::KeyValueStore::shared()) store->flush();
    director.reset();
    director.setRenderer(nullptr);
    engine::AudioEngine::setShared(nullptr);
    return code;
}
