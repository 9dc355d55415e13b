// The real rallox2 binary in a real X window (on a private Xvfb server), played with real X input
// through xdotool as a player plays it: the keyboard drives level 1 of the first launch to its
// game-over screen, the mouse clicks the garage button into the shop (after the window was
// resized, so the click lands through the letterboxed picture), and a second launch clicks Play,
// goes back with Esc and quits through the exit dialog.
//
// Nothing here waits for a time: every step waits for a log line of the game (the desktop host
// logs the front screen and where its buttons are once they settle), with generous limits only
// against a game that never gets there. Skips when Xvfb or xdotool is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kStepLimit = std::chrono::seconds(300);

bool installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string makeTempDir() {
    char pattern[] = "/tmp/rallox2-desktop-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    return dir ? dir : "";
}

// A private X server: Xvfb picks a free display number and tells it through a pipe.
class XServer {
public:
    XServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        mPid = ::fork();
        if (mPid == 0) {
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) mDisplay = ":" + number;
    }
    ~XServer() {
        if (mPid > 0) {
            ::kill(mPid, SIGTERM);
            ::waitpid(mPid, nullptr, 0);
        }
    }
    const std::string& display() const { return mDisplay; }

private:
    pid_t mPid = -1;
    std::string mDisplay;
};

// One launch of the binary on the X server, its log in a file that the test reads as it grows.
class GameWindow {
public:
    GameWindow(const std::string& display, const std::string& dataDir, const std::string& args) : mDisplay(display) {
        mLogPath = dataDir + "-launch" + std::to_string(++sLaunches) + ".log";
        std::string binary = std::string(RALLOX2_BINARY_DIR) + "/rallox2";
        mPid = ::fork();
        if (mPid == 0) {
            ::setenv("DISPLAY", display.c_str(), 1);
            ::unsetenv("WAYLAND_DISPLAY");
            std::string cmd = "exec '" + binary + "' --data-dir '" + dataDir + "' " + args + " >'" + mLogPath +
                              "' 2>&1";
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~GameWindow() {
        if (mPid > 0 && !mExited) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
    }

    std::string log() const {
        std::ifstream in(mLogPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The first log line from 'from' on that contains 'text'; "" when the game does not write
    // one before it exits or the limit passes. 'from' moves past the line.
    std::string waitForLine(const std::string& text, size_t& from) {
        auto until = std::chrono::steady_clock::now() + kStepLimit;
        for (;;) {
            std::string all = log();
            size_t at = all.find(text, from);
            size_t end = at == std::string::npos ? std::string::npos : all.find('\n', at);
            if (end != std::string::npos) {
                size_t begin = all.rfind('\n', at);
                begin = begin == std::string::npos ? 0 : begin + 1;
                from = end + 1;
                return all.substr(begin, end - begin);
            }
            if (hasExited() || std::chrono::steady_clock::now() > until) return "";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    bool hasExited() {
        if (mExited) return true;
        int status = 0;
        if (::waitpid(mPid, &status, WNOHANG) == mPid) {
            mExited = true;
            mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return mExited;
    }
    // The exit code once the game ended by itself; -1 for a crash, -2 when it did not end.
    int waitForExit() {
        auto until = std::chrono::steady_clock::now() + kStepLimit;
        while (!hasExited() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return mExited ? mExitCode : -2;
    }
    void signal(int sig) { ::kill(mPid, sig); }

    // xdotool on this display; its output.
    std::string xdotool(const std::string& args) const {
        std::string cmd = "DISPLAY=" + mDisplay + " xdotool " + args + " 2>&1";
        std::string out;
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[256];
            while (std::fgets(buf, sizeof buf, p)) out += buf;
            ::pclose(p);
        }
        return out;
    }
    // The game's window, found by its process, given the keyboard focus.
    bool focus() {
        std::string out = xdotool("search --sync --pid " + std::to_string(mPid));
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) mWindow = line;
        if (mWindow.empty()) return false;
        xdotool("windowfocus --sync " + mWindow);
        return true;
    }
    const std::string& window() const { return mWindow; }
    void click(int x, int y) const {
        xdotool("mousemove --window " + mWindow + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }

private:
    static inline int sLaunches = 0;
    std::string mDisplay;
    std::string mLogPath;
    std::string mWindow;
    pid_t mPid = -1;
    bool mExited = false;
    int mExitCode = -1;
};

struct Point {
    int x = -1;
    int y = -1;
};

// Where a button of a "buttons of SCREEN at window pixels: ID (X,Y) ..." line is.
Point buttonIn(const std::string& line, int id) {
    std::smatch m;
    std::regex item("(^|[ :])" + std::to_string(id) + " \\((-?[0-9]+),(-?[0-9]+)\\)");
    if (!std::regex_search(line, m, item)) return {};
    return {std::stoi(m[2]), std::stoi(m[3])};
}

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        if (!installed("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
        mServer = std::make_unique<XServer>();
        ASSERT_FALSE(mServer->display().empty()) << "Xvfb did not start";
        mRoot = makeTempDir();
        ASSERT_FALSE(mRoot.empty());
        mData = mRoot + "/data";
    }
    void TearDown() override {
        if (!mRoot.empty() && !HasFailure()) std::system(("rm -rf '" + mRoot + "'").c_str());
        else if (!mRoot.empty()) std::printf("the launches' logs and data are kept in %s\n", mRoot.c_str());
    }
    std::unique_ptr<XServer> mServer;
    std::string mRoot;
    std::string mData;
};

TEST_F(DesktopWindow, KeysPlayLevelOneAndTheMouseOpensTheGarageAfterAResize) {
    GameWindow game(mServer->display(), mData, "--size 1024x768");
    size_t at = 0;
    ASSERT_NE(game.waitForLine("GameUI: a run of level 1 begins", at), "") << game.log();
    ASSERT_NE(game.waitForLine("screen: GameUI", at), "") << game.log();
    ASSERT_TRUE(game.focus()) << "no window of the game on " << mServer->display() << "\n" << game.log();

    // Backspace and Esc are the back key: the pause menu, and back into the run.
    game.xdotool("key BackSpace");
    ASSERT_NE(game.waitForLine("screen: PauseMenu", at), "") << game.log();
    game.xdotool("key Escape");
    ASSERT_NE(game.waitForLine("screen: GameUI", at), "") << game.log();

    // Gas held down until the run is over (at the finish, or wherever the car gives out).
    game.xdotool("keydown Right");
    std::string over = game.waitForLine("screen: GameOverScreen", at);
    game.xdotool("keyup Right");
    ASSERT_NE(over, "") << "the run did not end with gas held\n" << game.log();
    std::string buttons = game.waitForLine("buttons of GameOverScreen at window pixels:", at);
    Point garage = buttonIn(buttons, -2);  // GameOverScreen::GARAGE_BUTTON_ID
    ASSERT_GE(garage.x, 0) << buttons;
    EXPECT_LT(garage.x, 1024) << buttons;
    EXPECT_LT(garage.y, 768) << buttons;

    // Wider than the game's shape: the picture is as high as the window, with bars left and right.
    game.xdotool("windowsize --sync " + game.window() + " 1200 700");
    std::string resized = game.waitForLine("window 1200x700, the game shown at 933x700", at);
    ASSERT_NE(resized, "") << game.log();
    buttons = game.waitForLine("buttons of GameOverScreen at window pixels:", at);
    Point moved = buttonIn(buttons, -2);
    ASSERT_GE(moved.x, 0) << buttons;
    // The button keeps its place in the picture: scaled by 700/768 and shifted by the left bar.
    EXPECT_NEAR(moved.x, 133 + garage.x * 700.0 / 768, 2) << buttons;
    EXPECT_NEAR(moved.y, garage.y * 700.0 / 768, 2) << buttons;

    game.click(moved.x, moved.y);
    EXPECT_NE(game.waitForLine("Shop: the garage opens for level 1", at), "") << game.log();
    EXPECT_NE(game.waitForLine("screen: Shop", at), "") << game.log();

    // A session that ends the game (Ctrl-C, logging out) ends it as the close button does.
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(), 0) << game.log();
    EXPECT_NE(game.log().find("window closed after"), std::string::npos) << game.log();
}

TEST_F(DesktopWindow, TheSecondLaunchPlaysFromTheMenuAndQuitsThroughTheExitDialog) {
    {
        // The first launch goes straight into level 1; the second one opens the menu.
        GameWindow first(mServer->display(), mData, "");
        size_t at = 0;
        ASSERT_NE(first.waitForLine("screen: GameUI", at), "") << first.log();
        first.signal(SIGTERM);
        ASSERT_EQ(first.waitForExit(), 0) << first.log();
    }
    GameWindow game(mServer->display(), mData, "");
    size_t at = 0;
    std::string menu = game.waitForLine("buttons of MainMenu at window pixels:", at);
    ASSERT_NE(menu, "") << game.log();
    ASSERT_TRUE(game.focus()) << game.log();
    Point play = buttonIn(menu, -1);  // MainMenu::PLAY_BUTTON_ID
    ASSERT_GE(play.x, 0) << menu;
    game.click(play.x, play.y);
    std::string next = game.waitForLine("screen: ", at);
    EXPECT_EQ(next.find("MainMenu"), std::string::npos) << "Play opened nothing: " << next;

    // Esc is the back key: back to the menu, and on the menu it asks whether to quit.
    std::string front = next;
    for (int i = 0; i < 4 && front.find("screen: MainMenu") == std::string::npos; ++i) {
        game.xdotool("key Escape");
        front = game.waitForLine("screen: ", at);
    }
    ASSERT_NE(front.find("screen: MainMenu"), std::string::npos) << game.log();
    game.xdotool("key Escape");
    ASSERT_NE(game.waitForLine("screen: ExitDialog", at), "") << game.log();
    std::string dialog = game.waitForLine("buttons of ExitDialog at window pixels:", at);
    Point yes = buttonIn(dialog, 3);  // ExitDialog::YES_BUTTON_ID
    ASSERT_GE(yes.x, 0) << dialog;
    game.click(yes.x, yes.y);
    EXPECT_EQ(game.waitForExit(), 0) << game.log();
    EXPECT_NE(game.log().find("window closed after"), std::string::npos) << game.log();
}

}  // namespace
