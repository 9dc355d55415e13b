/*
 * Runs each launch of the game in a forked child and turns what happened there into results and
 * test failures in the parent. The child goes through runLaunch, which sets up the host, starts
 * the game, hands a Game to the test's play and takes everything down again. Failed checks come
 * back through a pipe, log lines through a file, and notes through a second file beside it. Game's
 * methods drive the shared Director and the Host on runLaunch's stack, so they belong inside the
 * play. runBinary starts the built program through the shell instead and applies the same log
 * check.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Director.h"
#include "EglContext.h"
#include "Files.h"
#include "GLRenderer.h"
#include "GameApplication.h"
#include "HostScreenshot.h"
#include "JavaNativeExports.h"
#include "JavaVmHost.h"
#include "JniHelper.h"
#include "LabelBMFont.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "LogChecks.h"
#include "Node.h"
#include "NullAudioEngine.h"
#include "ParticleSystem.h"
#include "Platform.h"
#include "RandomEngine.h"
#include "Renderer.h"
#include "TextureCache.h"
#include "ads/AdInterface.h"
#include "ads/AdInterfaceAndroid.h"
#include "ui/VexaButton.h"
#include "ui/VexaScene.h"
#include "ui/VexaScreenBase.h"

namespace e2e {
namespace {

// Taps and swipes share this id, so one must have lifted its finger before the next begins.
constexpr int kTapTouchId = 7;

// Silent, but every file the game asks for must be there: a missing one is logged the way the
// OpenAL backend logs it, so the log checks catch it on machines without a sound device too.
class CheckingAudio : public engine::NullAudioEngine {
public:
    bool preloadEffect(const std::string& file) override {
        check(file, "sound");
        return engine::NullAudioEngine::preloadEffect(file);
    }
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        check(file, "sound");
        played.push_back(file);
        return engine::NullAudioEngine::playEffect(file, loop, pitch, pan, gain);
    }
    bool preloadBackgroundMusic(const std::string& file) override {
        check(file, "music");
        return engine::NullAudioEngine::preloadBackgroundMusic(file);
    }
    void playBackgroundMusic(const std::string& file, bool loop) override {
        check(file, "music");
        music = file;
        engine::NullAudioEngine::playBackgroundMusic(file, loop);
    }
    void stopBackgroundMusic() override {
        music.clear();
        engine::NullAudioEngine::stopBackgroundMusic();
    }

    // Set when music starts and cleared only by stopBackgroundMusic, so on its own it does not
    // prove that music is still playing; musicPlaying asks the backend as well.
    std::string music;
    std::vector<std::string> played;

private:
    // Only logs: the request still goes on to the silent backend, and the test fails later, when
    // the parent checks the log.
    static void check(const std::string& file, const char* kind) {
        if (!engine::FileUtils::getInstance().isFileExist(file))
            ENGINE_LOG_ERROR("audio: cannot read the %s file %s", kind, file.c_str());
    }
};

// The platform's advertising module, writing down the full-screen requests that reach it.
class RecordingAds : public AdInterfaceAndroid {
public:
    std::vector<bool> fullScreenRequests;

protected:
    void showFullScreenAdImpl(bool flag) override {
        fullScreenRequests.push_back(flag);
        AdInterfaceAndroid::showFullScreenAdImpl(flag);
    }
};

// Sends every failed check of the launch to the test process: file, line and message, each
// record ended by a NUL.
class FailureForwarder : public ::testing::EmptyTestEventListener {
public:
    explicit FailureForwarder(int fd) : mFd(fd) {}
    // A record looks like "a.cpp\n12\nmessage" plus the closing NUL. The message comes last
    // because it may hold newlines of its own; the reader splits at the first two only.
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed() && !result.skipped()) return;
        // A skip is passed on as line -1: the test that started the launch is skipped too.
        std::string record = std::string(result.file_name() ? result.file_name() : "") + "\n" +
                             std::to_string(result.skipped() ? -1 : result.line_number()) + "\n" + result.message();
        record.push_back('\0');
        const char* p = record.data();
        size_t left = record.size();
        // A pipe may take only part of a record, so writing goes on from where the last call
        // stopped. On an error the rest of the record is dropped.
        while (left > 0) {
            ssize_t n = ::write(mFd, p, left);
            if (n <= 0) return;
            p += n;
            left -= static_cast<size_t>(n);
        }
    }

private:
    int mFd;
};

// Returns only when every write end of the pipe is closed, so the parent must close its own copy
// before calling this or it would wait forever.
std::string readAll(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// What one launch sets up and Game looks into. It lives on runLaunch's stack and Game keeps a
// reference, so it must outlive the Game.
struct Game::Host {
    EglContext egl;
    std::unique_ptr<engine::Renderer> renderer;
    bool drawing = false;
    CheckingAudio* audio = nullptr;  // owned by the engine
    RecordingAds* ads = nullptr;     // the advertising singleton, owned by itself
    FILE* logFile = nullptr;
};

// ---- the child: one launch ----

namespace {

// Runs in the child only. The code is 1 when the game did not start and 0 otherwise, even if
// checks failed in the play: those reach the parent through the pipe.
int runLaunch(const std::string& dataDir, const std::string& logPath, const Play& play, const LaunchOptions& options) {
    Game::Host host;
    host.logFile = std::fopen(logPath.c_str(), "w");
    Game game(host);
    game.mNotesPath = logPath + ".notes";
    // The sink holds references to the local game and host, so it has to be replaced before this
    // function returns. The frame number is the one being worked on: with 11 frames counted so
    // far, a line starts with "[12]".
    engine::LogSink previousSink = engine::setLogSink([&](engine::LogPriority priority, const std::string& line) {
        // Indexed by the priority's number, so the letters must stay in the order of LogPriority.
        static const char* kNames[] = {"D", "I", "W", "E"};
        const std::string full = "[" + std::to_string(engine::Director::getInstance().getTotalFrames() + 1) + "] " +
                                 kNames[static_cast<int>(priority)] + " " + line;
        game.mLog.push_back(full);
        if (host.logFile) {
            std::fprintf(host.logFile, "%s\n", full.c_str());
            // Flushed line by line, so that a launch that crashes still leaves its last lines for
            // the parent to show.
            std::fflush(host.logFile);
        }
    });

    // As the host sets itself up: files, the store, the Java side, sound, the window.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setAssetRoot(RALLOX2_RESOURCES_DIR);
    files.setWritablePath(dataDir + "/");
    engine::KeyValueStore::setShared(engine::openSqliteStore(dataDir + "/store.sqlite3"));
    engine::Platform::setDeviceLanguage(options.deviceLanguage);
    JavaVmHost javaSide;
    javaSide.startForHost(!options.java, true, files.getAssetRoot(), files.getWritablePath(),
                          RALLOX2_BINARY_DIR "/rallox2");
    auto audio = std::make_unique<CheckingAudio>();
    // The pointer is taken before the move, since the unique_ptr is empty afterwards.
    host.audio = audio.get();
    engine::AudioEngine::setShared(std::move(audio));
    engine::Director& director = engine::Director::getInstance();
    director.setWinSize({static_cast<float>(options.width), static_cast<float>(options.height)});

    std::string error;
    if (host.egl.create(options.width, options.height, error)) {
        auto gl = std::make_unique<engine::GLRenderer>();
        gl->setDefaultFramebuffer(host.egl.framebuffer());
        if (gl->init()) {
            host.renderer = std::move(gl);
            host.drawing = true;
        } else {
            // The context is given up here and host.renderer stays empty, which leads to the null
            // renderer below.
            host.egl.destroy();
        }
    }
    // Reached when either EGL or the GL renderer failed. The play still runs, but host.drawing
    // stays false, so screenshot returns false.
    if (!host.renderer) {
        ENGINE_LOG("end-to-end: EGL cannot start (%s); drawing nothing", error.c_str());
        host.renderer = std::make_unique<engine::NullRenderer>();
    }
    director.setRenderer(host.renderer.get());

    // The advertising module the start-up creates, recording what reaches the Java side.
    host.ads = new RecordingAds();
    int code = 0;
    {
        GameApplication app;
        if (!app.applicationDidFinishLaunching()) {
            ADD_FAILURE() << "the game did not start";
            code = 1;
        } else {
            // Seeded after start-up, so the play begins from the chosen seed and not from whatever
            // state start-up left behind.
            RandomEngine::init(options.seed);
            engine::setParticleSeedSource(static_cast<uint64_t>(options.seed));
            // Set only while the play runs; background and foreground do nothing without it.
            game.mApp = &app;
            play(game);
            game.mApp = nullptr;
        }
        // The scene is taken down while the application object still exists, as that goes at the
        // end of this block.
        director.reset();
    }
    // The order matters from here on: textures are released while the GL context is still there,
    // the director lets go of its plain pointer before the renderer is destroyed, and the context
    // goes after the renderer that uses it.
    if (auto* store = engine::KeyValueStore::shared()) store->flush();
    if (host.drawing) engine::TextureCache::getInstance().removeAllTextures();
    director.setRenderer(nullptr);
    host.renderer.reset();
    host.egl.destroy();
    javaSide.stop();
    // Put back only now, so that lines logged during the teardown still reach the file, and before
    // the file is closed.
    engine::setLogSink(previousSink);
    if (host.logFile) std::fclose(host.logFile);
    return code;
}

}  // namespace

LaunchResult launchGame(const std::string& dataDir, const Play& play, const LaunchOptions& options) {
    LaunchResult result;
    // Counted up before the fork, so parent and child agree on the file name. A second launch in
    // the same directory gets a log of its own and does not overwrite the first.
    static int launchNumber = 0;
    const std::string logPath = dataDir + "/launch-" + std::to_string(++launchNumber) + ".log";
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe for the launch";
        return result;
    }
    // Text still in the buffers would be copied into the child by the fork and could be printed
    // twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "cannot fork the launch";
        return result;
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::testing::UnitTest::GetInstance()->listeners().Append(new FailureForwarder(pipeFds[1]));
        const int code = runLaunch(dataDir, logPath, play, options);
        // _exit skips the static destructors and exit handlers inherited from the test process,
        // and it does not flush stdio either, so stdout is flushed by hand.
        std::fflush(stdout);
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    // Read to the end before waiting: a child with more failures than the pipe can hold would
    // block in write, and waitpid would then never return.
    const std::string failures = readAll(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.log = readFile(logPath);
    if (!WIFEXITED(status))
        ADD_FAILURE() << "the launch did not end by itself (signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                      << "); its log ends:\n"
                      << logTail(result.log, 40);

    // The launch's own failed checks, where they were made.
    std::istringstream records(failures);
    std::string record;
    bool anyFailure = false;
    while (std::getline(records, record, '\0')) {
        // For "a.cpp\n12\nmessage", a is 5 and b is 8, so the line is the two characters from 6
        // and the message starts at 9. A record without both newlines, such as one cut off by a
        // crash, is passed over.
        const size_t a = record.find('\n');
        const size_t b = a == std::string::npos ? a : record.find('\n', a + 1);
        if (b == std::string::npos) continue;
        const std::string file = record.substr(0, a);
        const int line = std::atoi(record.substr(a + 1, b - a - 1).c_str());
        // A skip is reported as a skip and leaves anyFailure alone, so the log's end is not
        // printed for it.
        if (line == -1) {
            GTEST_MESSAGE_AT_(file.c_str(), 0, record.substr(b + 1).c_str(), ::testing::TestPartResult::kSkip);
            continue;
        }
        anyFailure = true;
        ADD_FAILURE_AT(file.c_str(), line) << record.substr(b + 1);
    }
    if (anyFailure) ADD_FAILURE() << "in a launch whose log ends:\n" << logTail(result.log, 30);
    expectNoMissingReports(result.log);
    std::istringstream notes(readFile(logPath + ".notes"));
    std::string note;
    while (std::getline(notes, note)) {
        // Split at the first '=', so a value may contain one but a name may not: "a=b=c" gives
        // "b=c" under "a". A name noted twice keeps the later value.
        const size_t eq = note.find('=');
        if (eq != std::string::npos) result.notes[note.substr(0, eq)] = note.substr(eq + 1);
    }
    // This text must match the line that Game::frames logs.
    result.gameEnded = result.log.find("end-to-end: the game ended") != std::string::npos;
    return result;
}

// Fills in only the exit code and the log; gameEnded and notes keep their defaults. The binary's
// stderr is the log, and each run in the same directory overwrites the script and the log of the
// one before.
LaunchResult runBinary(const std::string& dataDir, const std::string& script, long frames,
                       const std::string& extraArgs) {
    LaunchResult result;
    const std::string scriptPath = dataDir + "/script.txt";
    const std::string logPath = dataDir + "/binary.log";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the binary starts.
    std::ofstream(scriptPath) << script;
    // Every part of the command line is this suite's own: temporary paths and numbers.
    const std::string cmd = std::string(RALLOX2_BINARY_DIR) + "/rallox2 --headless --mute --seed 7 --frames " +
                            std::to_string(frames) + " --script " + scriptPath + " --data-dir " + dataDir + " " +
                            extraArgs + " >/dev/null 2>" + logPath;
    const int status = std::system(cmd.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.log = readFile(logPath);
    expectNoMissingReports(result.log);
    return result;
}

// ---- Game ----

void Game::frames(int n) {
    engine::Director& director = engine::Director::getInstance();
    for (int i = 0; i < n && !hasEnded(); ++i) {
        director.drawFrame(1.f / 60.f);
        ++mFrame;
        // Logged at most once, because the loop stops as soon as the game is ending. mFrame is
        // already counted up, so the first frame is 1.
        if (director.isEnding()) ENGINE_LOG("end-to-end: the game ended in frame %ld", mFrame);
    }
}

// At least one frame runs before the first check, even if the condition already holds. If it comes
// true in the very frame in which the game ends, the result is still true.
bool Game::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (hasEnded()) return false;
        frames(1);
        if (done()) return true;
    }
    return false;
}

bool Game::hasEnded() const {
    return engine::Director::getInstance().isEnding();
}

VexaScene* Game::scene() const {
    return VexaScene::isInitialized() ? VexaScene::getInstance() : nullptr;
}

VexaScreenBase* Game::topmost() const {
    VexaScene* s = scene();
    return s ? s->getTopmostVexaScreen() : nullptr;
}

VexaScreenBase* Game::front() const {
    VexaScene* s = scene();
    return s ? s->getChildmostScreen() : nullptr;
}

// Walks from the topmost screen down to the front one. The names are the compiler's own spelling
// of each object's actual class.
std::string Game::describeFront() const {
    std::string chain;
    for (VexaScreenBase* s = topmost(); s; s = s->getChildScreen()) {
        if (!chain.empty()) chain += " > ";
        chain += typeid(*s).name();
        if (s->isClosing()) chain += " (closing)";
    }
    return chain.empty() ? "no screen" : chain;
}

// A parent is visited before its children. With visibleOnly, a hidden node hides its whole
// subtree, even children that are themselves marked visible. A null root visits nothing, which
// frontShows relies on when there is no screen.
void collectNodes(engine::Node* root, const std::function<void(engine::Node*)>& visit, bool visibleOnly) {
    if (!root || (visibleOnly && !root->isVisible())) return;
    visit(root);
    for (engine::Node* child : root->getChildren()) collectNodes(child, visit, visibleOnly);
}

// When several visible buttons share the id, the first one in walk order wins.
VexaButton* Game::findButton(int id) const {
    VexaButton* found = nullptr;
    VexaScreenBase* screen = front();
    if (!screen) return nullptr;
    collectNodes(
        screen,
        [&](engine::Node* n) {
            auto* button = dynamic_cast<VexaButton*>(n);
            // A dialog over this screen is a node below it too; its buttons are not this screen's.
            if (!found && button && button->getIdentifier() == id && button->getVexaScreenBaseFromParentsOrNull() == screen)
                found = button;
        },
        true);
    return found;
}

bool Game::frontShows(const std::string& text) const {
    bool found = false;
    collectNodes(
        front(),
        [&](engine::Node* n) {
            if (auto* label = dynamic_cast<engine::LabelBMFont*>(n)) found = found || label->getString() == text;
        },
        true);
    return found;
}

// World y grows upwards while the fraction counts from the top, hence the flip. In a 1280 by 720
// window, world (640, 180) gives (0.5, 0.75). A missing button gives (-1, -1), which lies outside
// the window.
engine::Vec2 Game::buttonFraction(int id) const {
    VexaButton* button = findButton(id);
    if (!button) return {-1.f, -1.f};
    const engine::Vec2 world = button->convertToWorldSpace(engine::Vec2(0.f, 0.f));
    const engine::Size win = engine::Director::getInstance().getWinSize();
    return {world.x / win.width, 1.f - world.y / win.height};
}

// True means that the touch was sent, not that the button reacted to it. Two frames have passed by
// then.
bool Game::tapButton(int id) {
    if (!findButton(id)) {
        ADD_FAILURE() << "no visible button " << id << " on the front screen: " << describeFront();
        return false;
    }
    const engine::Vec2 at = buttonFraction(id);
    if (at.x < 0.f || at.x > 1.f || at.y < 0.f || at.y > 1.f) {
        ADD_FAILURE() << "button " << id << " has its centre outside the window, at (" << at.x << ", " << at.y
                      << "): " << describeFront();
        return false;
    }
    tapAt(at.x, at.y);
    return true;
}

// No flip here, as touches are given from the top left: (0.5, 0.75) in a 1280 by 720 window
// becomes (640, 540).
engine::Vec2 Game::windowPoint(float fx, float fy) const {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    return {fx * win.width, fy * win.height};
}

// Like touchUp and touchMove, this hands the event over and runs no frame; the caller decides how
// many frames pass between events.
void Game::touchDown(int touchId, float fx, float fy) {
    const engine::Vec2 p = windowPoint(fx, fy);
    engine::Director::getInstance().handleTouchBegin(touchId, p.x, p.y);
}

void Game::touchUp(int touchId, float fx, float fy) {
    const engine::Vec2 p = windowPoint(fx, fy);
    engine::Director::getInstance().handleTouchEnd(touchId, p.x, p.y);
}

void Game::touchMove(int touchId, float fx, float fy) {
    const engine::Vec2 p = windowPoint(fx, fy);
    engine::Director::getInstance().handleTouchMove(touchId, p.x, p.y);
}

// Takes steps + 2 frames. From 0.8 to 0.2 in 12 steps, each move is 0.05 to the left, the first to
// 0.75 and the last exactly to toX, where the finger then lifts.
void Game::swipe(float fromX, float toX, float fy, int steps) {
    touchDown(kTapTouchId, fromX, fy);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
        touchMove(kTapTouchId, fromX + (toX - fromX) * static_cast<float>(i) / static_cast<float>(steps), fy);
        frames(1);
    }
    touchUp(kTapTouchId, toX, fy);
    frames(1);
}

void Game::tapAt(float fx, float fy) {
    touchDown(kTapTouchId, fx, fy);
    frames(1);
    touchUp(kTapTouchId, fx, fy);
    frames(1);
}

void Game::back() {
    engine::Director::getInstance().handleBackKey();
}

void Game::background() {
    if (mApp) mApp->applicationDidEnterBackground();
}

void Game::foreground() {
    if (mApp) mApp->applicationWillEnterForeground();
}

void Game::fullScreenAdDisplayed() {
#ifdef RALLOX2_HAVE_JNI
    // The same native function that the Java side calls, here without a Java environment or class.
    Java_com_vexaworks_common_AdModule_onAdDisplayedNATIVE(nullptr, nullptr);
#else
    JniHelper::runOnMainThread([] { AdInterface::getInstance()->notifyFullScreenAdDisplayed(); });
#endif
}

void Game::fullScreenAdClosed() {
#ifdef RALLOX2_HAVE_JNI
    Java_com_vexaworks_common_AdModule_onAdClosedNATIVE(nullptr, nullptr);
#else
    JniHelper::runOnMainThread([] { AdInterface::getInstance()->notifyFullScreenAdClosed(); });
#endif
}

// A live list: it keeps growing while the play runs, so compare its size before and after an
// action to see what that action requested.
const std::vector<bool>& Game::fullScreenAdRequests() const {
    return mHost.ads->fullScreenRequests;
}

bool Game::isDrawing() const {
    return mHost.drawing;
}

// False as well when the framebuffer cannot be read or the file cannot be written.
bool Game::screenshot(const std::string& path) {
    if (!mHost.drawing) return false;
    engine::Image picture;
    if (!mHost.egl.readFramebuffer(picture)) return false;
    return writeScreenshot(path, picture);
}

std::string Game::musicPlaying() const {
    return mHost.audio->isBackgroundMusicPlaying() ? mHost.audio->music : std::string();
}

const std::vector<std::string>& Game::soundsPlayed() const {
    return mHost.audio->played;
}

// Opened for appending and closed again on every call, so notes made before a crash still reach
// the parent. The parent reads line by line, so name and value must each fit on one line.
void Game::note(const std::string& name, const std::string& value) {
    std::ofstream(mNotesPath, std::ios::app) << name << "=" << value << "\n";
}

// Searches the whole stored line, including its frame and priority letter, so "] E " finds any
// error line.
bool Game::logged(const std::string& part) const {
    for (const std::string& line : mLog)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// ---- TempDir ----

TempDir::TempDir() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/rallox2-e2e-XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    mPath = d ? d : "";
    if (mPath.empty()) ADD_FAILURE() << "no temporary directory";
}

TempDir::~TempDir() {
    // The variable only has to exist, whatever its value, for the directory to be kept. An empty
    // path means that none was created.
    if (mPath.empty() || std::getenv("RALLOX2_E2E_KEEP")) return;
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::filesystem::remove_all(mPath, ignored);
}

}  // namespace e2e
