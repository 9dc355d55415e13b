// Runs the rallox2 binary as a player or CI would and reads what it prints.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "Image.h"

namespace {
// The exit code stays -1 when the command could not be started, which keeps that case apart from
// the 0, 1 and 2 the tests expect of the game.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// 'prefix' runs the game under another command (env, xvfb-run).
RunResult runGame(const std::string& args, const std::string& prefix = "") {
    RunResult r;
    // The string goes through a shell, so a prefix must end in a space and paths must not need
    // quoting. Joining stderr to stdout lets the tests find log lines and usage text in one place.
    std::string cmd = prefix + std::string(RALLOX2_BINARY_DIR) + "/rallox2 " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // The pipe has been read to its end by now. Closing it earlier would lose output and could
    // stop a game that is still writing with SIGPIPE.
    int status = pclose(p);
    // pclose returns a wait status, not the exit code: on Linux an exit code of 2 arrives as 512.
    // A binary that cannot be found shows up as the shell's 127.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string tempDir() {
    char tmpl[] = "/tmp/rallox2-host-XXXXXX";
    const char* d = mkdtemp(tmpl);
    // Without a directory of its own a test falls back to /tmp itself. The result is copied into a
    // string, as d points into the local array.
    return d ? d : "/tmp";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string writeFile(const std::string& path, const std::string& text) {
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before a game started next reads it.
    std::ofstream(path) << text;
    return path;
}

bool fileExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// Drawing runs need EGL; a machine without it is told so rather than failed.
#define SKIP_WITHOUT_EGL(result)                                                      \
    do {                                                                              \
        if (contains((result).output, "EGL cannot start"))                            \
            GTEST_SKIP() << "EGL cannot start on this machine:\n" << (result).output; \
    } while (0)
}  // namespace

TEST(HostRun, HeadlessRunReplacesTheLoadingScreenOnTheSecondFrame) {
    RunResult r = runGame("--headless --no-render --frames 3 --seed 7 --no-java --data-dir " + tempDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The callback that builds the first real screen runs in frame 2, and the loading screen
    // closes right after; nothing of the kind happens in frame 1.
    EXPECT_NE(r.output.find("[2]: MainMenu::createMainMenuAndLoadEverything"), std::string::npos) << r.output;
    // The number in brackets is the frame the log line was written in, so matching it together
    // with the text checks the timing as well as the event.
    EXPECT_NE(r.output.find("[2]: Closing VexaScreen"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[1]: Closing VexaScreen"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[1]: MainMenu::createMainMenuAndLoadEverything"), std::string::npos) << r.output;
}

TEST(HostRun, BadOptionsAreRefusedWithUsage) {
    // The last entry is refused because it stands alone; the other tests pass --no-render together
    // with --headless. Frame 0 is refused too, since frames are counted from 1.
    for (const char* args :
         {"--size 12", "--frames -3", "--screenshot nope", "--screenshot 0:a.png", "--bogus", "--no-render"}) {
        RunResult r = runGame(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.output.find("usage: rallox2"), std::string::npos) << args;
    }
    // Asking for help is a success and exits with 0, unlike the refusals above, which exit with 2.
    RunResult help = runGame("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--autoplay"), std::string::npos);
}

TEST(HeadlessHost, ScreenshotOfTheSecondFrameDecodesAtTheWindowSize) {
    // The loading screen's own pictures are not made by the asset tools yet, so the picture may
    // well be one colour; what is checked here is the file, its decoding and its size.
    struct Case {
        const char* size;
        int width, height;
    };
    // The empty size option checks the default of 1280 x 720, the second case an explicit size.
    for (const Case& c : {Case{"", 1280, 720}, Case{"--size 1024x768", 1024, 768}}) {
        std::string dir = tempDir();
        std::string shot = dir + "/out.png";
        RunResult r = runGame(std::string("--headless --frames 2 --no-java ") + c.size + " --screenshot 2:" + shot +
                              " --data-dir " + dir);
        // Comes before the exit code check, so a machine without EGL is skipped whatever code the
        // game returned. The macro returns from the whole test, not just from this round of the
        // loop.
        SKIP_WITHOUT_EGL(r);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(contains(r.output, "written to " + shot)) << r.output;
        engine::Image picture;
        ASSERT_TRUE(engine::loadPngFile(shot, picture)) << r.output;
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        // Four bytes per pixel without row padding: 1280 * 720 * 4 = 3686400 for the default size.
        EXPECT_EQ(picture.rgba.size(), static_cast<size_t>(c.width) * c.height * 4);
    }
}

TEST(HeadlessHost, ScriptScreenshotsAndTheF12KeyWritePictures) {
    std::string dir = tempDir();
    std::string script = writeFile(dir + "/script.txt",
                                   "# the F12 key writes into the data dir, a screenshot line where it says\n"
                                   "1 key down f12\n"
                                   "1 key up f12\n"
                                   "3 screenshot " +
                                       dir + "/third.png\n");
    // The test never creates the data directory named here, so finding a picture in it also shows
    // that the game makes the directory itself.
    RunResult r = runGame("--headless --frames 3 --no-java --script " + script + " --data-dir " + dir + "/data");
    SKIP_WITHOUT_EGL(r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    engine::Image picture;
    // Pictures from the key are numbered from 1, and one press with its release gives the first.
    EXPECT_TRUE(engine::loadPngFile(dir + "/data/screenshot-1.png", picture)) << r.output;
    // Loading into the same image replaces the F12 picture, so the width below is that of
    // third.png.
    EXPECT_TRUE(engine::loadPngFile(dir + "/third.png", picture)) << r.output;
    EXPECT_EQ(picture.width, 1280);
}

TEST(HeadlessHost, WithoutRenderingAScreenshotIsLoggedAndTheRunStillSucceeds) {
    std::string dir = tempDir();
    // The two requests fail differently: frame 2 is reached but nothing is drawn, so it is "not
    // written", while frame 9 lies beyond the two frames of the run and is "not taken". Neither
    // changes the exit code.
    RunResult r = runGame("--headless --no-render --frames 2 --no-java --screenshot 2:" + dir +
                          "/none.png --screenshot 9:" + dir + "/late.png --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "screenshot of frame 2 (" + dir + "/none.png) not written")) << r.output;
    EXPECT_TRUE(contains(r.output, "screenshot of frame 9 (" + dir + "/late.png) not taken")) << r.output;
    EXPECT_FALSE(fileExists(dir + "/none.png"));
    EXPECT_TRUE(contains(r.output, "after 2 frames")) << r.output;
}

TEST(HeadlessHost, AScriptWithBadLinesStopsBeforeTheGameStarts) {
    std::string dir = tempDir();
    std::string script = writeFile(dir + "/bad.txt", "1 back\n2 touch begin 0 0.5\n3 fly away\n");
    RunResult r = runGame("--headless --no-render --frames 5 --no-java --script " + script + " --data-dir " + dir);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_TRUE(contains(r.output, script + ": line 2: ")) << r.output;
    EXPECT_TRUE(contains(r.output, script + ": line 3: ")) << r.output;
    // Any menu line in the output would mean that the game had started in spite of the bad script.
    EXPECT_FALSE(contains(r.output, "MainMenu")) << r.output;

    // A script that cannot be read is refused with the same exit code as one with bad lines.
    RunResult missing = runGame("--headless --no-render --script " + dir + "/nothing.txt --data-dir " + dir);
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_TRUE(contains(missing.output, dir + "/nothing.txt: cannot read")) << missing.output;
}

TEST(HeadlessHost, NoFramesAreDrawnBetweenBackgroundAndForeground) {
    std::string dir = tempDir();
    std::string script = writeFile(dir + "/away.txt", "1 background\n5 foreground\n");
    // The loading screen hands over on its second drawn frame: frames 5 and 6 here, as 1 to 4 are
    // spent in the background.
    struct Case {
        long frames;
        bool menuBuilt;
    };
    // The frame limit also counts frames spent in the background. A limit of 5 therefore leaves
    // one drawn frame, too few for the menu, and a limit of 6 leaves two.
    for (const Case& c : {Case{5, false}, Case{6, true}}) {
        RunResult r = runGame("--headless --no-render --no-java --frames " + std::to_string(c.frames) + " --script " +
                              script + " --data-dir " + dir);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // Both cases reach frame 5, so both changes are logged even where the menu is not built.
        EXPECT_TRUE(contains(r.output, "applicationDidEnterBackground")) << r.output;
        EXPECT_TRUE(contains(r.output, "applicationWillEnterForeground")) << r.output;
        EXPECT_EQ(contains(r.output, "MainMenu::createMainMenuAndLoadEverything"), c.menuBuilt) << r.output;
    }
}

TEST(DesktopHost, RunsAHundredAndTwentyFramesUnderXvfb) {
    // The shell's command -v exits with 0 only if it finds the program, so any other result skips
    // the test.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb); the desktop window cannot be tried";
    std::string dir = tempDir();
    // The -a option picks a free display number, so runs side by side do not collide.
    RunResult r = runGame("--frames 120 --no-java --data-dir " + dir, "xvfb-run -a -s '-screen 0 1920x1080x24' ");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "window closed after 120 frames")) << r.output;
    EXPECT_TRUE(contains(r.output, "MainMenu::createMainMenuAndLoadEverything")) << r.output;
}

TEST(DesktopHost, WithoutADisplayItSuggestsTheHeadlessHost) {
    std::string dir = tempDir();
    // Unsetting both variables hides the X and Wayland displays. A Wayland client would still try
    // the default socket in the runtime directory, so that is pointed at the test's own directory,
    // which has none.
    RunResult r = runGame("--frames 1 --no-java --data-dir " + dir,
                          "env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=" + dir + " ");
    // Both conditions are needed: a window that opened through some other driver is not excused
    // and fails the exit code check below.
    if (r.exitCode == 0 && contains(r.output, " on kmsdrm"))
        GTEST_SKIP() << "this machine has a console display, so the window opened there";
    // Exit code 1 marks a host that could not open, as against 2 for options or scripts that were
    // refused.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(contains(r.output, "cannot open a display")) << r.output;
    EXPECT_TRUE(contains(r.output, "--headless")) << r.output;
}
