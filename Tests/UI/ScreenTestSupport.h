#pragma once
// Shared pieces of the screen framework tests: a running scene, screens that write what happens
// to them into one journal, captured assertion reports and log lines, and a settable clock.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Director.h"
#include "Log.h"
#include "VexaTimer.h"
#include "moga/VexaMoga.h"
#include "ui/VexaScene.h"
#include "ui/VexaScreenBase.h"

namespace uitest {

using Journal = std::vector<std::string>;

inline bool contains(const Journal& j, const std::string& line) {
    return std::find(j.begin(), j.end(), line) != j.end();
}

inline long indexOf(const Journal& j, const std::string& line) {
    auto it = std::find(j.begin(), j.end(), line);
    return it == j.end() ? -1 : static_cast<long>(it - j.begin());
}

inline long countOf(const Journal& j, const std::string& line) {
    return std::count(j.begin(), j.end(), line);
}

// A screen that writes each hook it hears into the journal as "name:hook".
class JournalScreen : public VexaScreenBase {
public:
    JournalScreen(std::string name, Journal* journal) : name(std::move(name)), journal(journal) {}
    ~JournalScreen() override { note("destroyed"); }

    const std::string name;
    Journal* const journal;
    int updates = 0;
    std::vector<engine::Acceleration> samples;

    void note(const std::string& what) { journal->push_back(name + ":" + what); }

    void init_OverrideThis() override { note("init"); }
    void update_OverrideThis(float) override { ++updates; }
    void keyBackClicked_OverrideThis() override {
        note("back");
        VexaScreenBase::keyBackClicked_OverrideThis();
    }
    void vexaButtonPressed_OverrideThis(int id) override { note("button " + std::to_string(id)); }
    void ccTouchesBegan_OverrideThis(const engine::TouchSet&, engine::Event*) override { note("touchBegan"); }
    void ccTouchesMoved_OverrideThis(const engine::TouchSet&, engine::Event*) override { note("touchMoved"); }
    void ccTouchesEnded_OverrideThis(const engine::TouchSet&, engine::Event*) override { note("touchEnded"); }
    void childScreenClosing() override {
        note("childClosing");
        VexaScreenBase::childScreenClosing();
    }
    void childScreenClosed_OverrideThis(VexaScreenBase* screen) override {
        auto* closed = dynamic_cast<JournalScreen*>(screen);
        // The closed screen must still be a live, closed, detached object here.
        bool alive = closed && screen->referenceCount() > 0 && screen->isClosing() && !screen->getParent();
        note("childClosed " + (closed ? closed->name : std::string("?")) + (alive ? " alive" : " dead"));
    }
    void closeScreen_OverrideThis_ONLY_IF_NEEDED() override {
        note("close");
        VexaScreenBase::closeScreen_OverrideThis_ONLY_IF_NEEDED();
    }
    void enterBackground() override { note("background"); }
    void enterForeground() override { note("foreground"); }
    void addedAsChildScreen() override { note("addedAsTopmost"); }
    void didAccelerate_overrideThis(engine::Acceleration* sample) override { samples.push_back(*sample); }
};

// The controller singleton for one test; gone again when the test ends.
class TestMoga : public VexaMoga {
public:
    TestMoga() = default;
};

// A settable wall clock for VexaTimer, in microseconds.
struct FakeClock {
    static long long& now() {
        static long long us = 1'000'000'000'000LL;
        return us;
    }
    static int read(struct timeval* tv) {
        tv->tv_sec = static_cast<time_t>(now() / 1'000'000);
        tv->tv_usec = static_cast<suseconds_t>(now() % 1'000'000);
        return 0;
    }
    static void advance(double seconds) { now() += static_cast<long long>(seconds * 1e6 + 0.5); }
};

// A running VexaScene on a 1280 x 720 window, with reports and log lines captured.
class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director& d = engine::Director::getInstance();
        d.reset();
        d.setRenderer(nullptr);
        d.setWinSize({1280, 720});
        ASSERT_FALSE(VexaScene::isInitialized());
        previousListener =
            engine::setReportListener([this](const engine::AssertionReport& r) { reports.push_back(r.message); });
        previousSink =
            engine::setLogSink([this](engine::LogPriority, const std::string& line) { logLines.push_back(line); });
        VexaTimer::setClockFunction(&FakeClock::read);
        scene = VexaScene::create();
        ASSERT_NE(scene, nullptr);
        d.runWithScene(scene);
    }

    void TearDown() override {
        engine::Director::getInstance().reset();
        VexaScreenBase::MOGA_BUTTONS_ENABLED_BY_DEFAULT = false;
        VexaTimer::setClockFunction(nullptr);
        engine::setLogSink(previousSink);
        engine::setReportListener(previousListener);
    }

    // A screen that writes into this test's journal; not initialised yet.
    JournalScreen* makeScreen(const std::string& name) { return new JournalScreen(name, &journal); }

    JournalScreen* addTopmost(const std::string& name) {
        JournalScreen* s = makeScreen(name);
        scene->addTopmostVexaScreen(s, true);
        return s;
    }

    JournalScreen* openDialog(VexaScreenBase* over, const std::string& name) {
        JournalScreen* s = makeScreen(name);
        over->addChildScreen(s);
        return s;
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().drawFrame(1 / 60.f);
    }

    // Touches in window coordinates (origin top-left).
    static void tap(float x, float y) {
        engine::Director::getInstance().handleTouchBegin(1, x, y);
        engine::Director::getInstance().handleTouchEnd(1, x, y);
    }

    VexaScene* scene = nullptr;
    Journal journal;
    std::vector<std::string> reports;
    std::vector<std::string> logLines;

private:
    engine::ReportListener previousListener;
    engine::LogSink previousSink;
};

}  // namespace uitest
