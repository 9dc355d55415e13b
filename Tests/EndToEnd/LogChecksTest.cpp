// The log check that every launch goes through: each kind of missing-thing report is caught,
// and the ordinary lines of a healthy launch are not.
#include <gtest/gtest.h>

#include "LogChecks.h"

using namespace e2e;

// Feeds made-up logs to missingReports and logTail as plain strings, so no game is launched. The
// first test mixes reports with ordinary lines and expects the reports back whole and in log
// order; the second checks where the tail is cut.
TEST(LogChecks, CatchesEveryKindOfMissingReportAndNothingElse) {
    const char* const reported[] = {
        "[3] E Could not find value from languagemap! key: totalbonuscoins",
        "[2] I Could not create Sprite for file, ui/nosuch.png doesnt exist?",
        "[2] E image 'ui/gone.png': missing or unreadable",
        "[5] E sprite frame 'exp_center': not registered",
        "[9] I VexaLoadableSprite: shop/car.png could not be loaded",
        "[2] E audio: cannot read the sound file ogg/click1.ogg",
        "[2] E audio: cannot read the music file music/Vevava_Zeva.mp3",
        "[2] E Rallox2_arizona_level_31.plhs $: no such file, or it cannot be read",
        "[4] E particle file 'fire.plist': texture 'fire.png' not found, drawing without one",
        "[1] E shader: cannot read 'misc/blur.csh'",
        "[1] E scalable font 'verdana': cannot be opened",
        "[1] E bitmap font 'fonts/x.fnt': missing or unreadable",
    };
    std::string log = "[1] I asset root /r, data dir /d/\n";
    for (const char* line : reported) log += std::string(line) + "\n";
    log += "[2] I Closing VexaScreen\n[3] I Settings: version label (v0.1.0)\n";
    const std::vector<std::string> found = missingReports(log);
    // The bitmap font line matches two patterns but counts once, as the search stops at a line's
    // first match. A wrong count ends the test here, before found is indexed below.
    ASSERT_EQ(found.size(), std::size(reported));
    for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], reported[i]);
    EXPECT_TRUE(missingReports("[1] I MainMenu::createMainMenuAndLoadEverything\n[2] I first launch\n").empty());
}

TEST(LogChecks, TheTailIsTheLastLines) {
    // The final newline uses up one backward search, so two lines take three: positions 7, 5, then
    // 3, and the tail starts at 4.
    EXPECT_EQ(logTail("a\nb\nc\nd\n", 2), "c\nd\n");
    EXPECT_EQ(logTail("one line", 5), "one line");
}
