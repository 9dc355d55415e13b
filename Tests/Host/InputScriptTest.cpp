// The headless host's input scripts: what each line means, and how bad lines are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "InputScript.h"

namespace {
using Kind = ScriptInput::Kind;

// One row of the good-line table: the text and what the parser must make of it. id, x and y are
// compared for touch rows alone and key for key rows alone, so elsewhere they are fillers. file is
// compared on every row, so "" also demands that no text is left over.
struct GoodLine {
    const char* text;
    long frame;
    Kind kind;
    int id;
    float x, y;
    HostKey key;
    const char* file;
};

// The rows sit on the limits: frame 1000000000, touch id 999 and coordinates 0 and 1 are all still
// allowed. A # starts a comment when it begins a word, as in "space # nitro now", but inside a
// word it is plain text, as in "shots/a#1.png". Tabs, repeated spaces and a trailing \r count as
// blanks.
const GoodLine kGoodLines[] = {
    {"1 touch begin 0 0.5 0.25", 1, Kind::TouchBegin, 0, 0.5f, 0.25f, HostKey::Escape, ""},
    {"  12\ttouch move 3 1 0  ", 12, Kind::TouchMove, 3, 1.f, 0.f, HostKey::Escape, ""},
    {"7 touch end 999 0 1\r", 7, Kind::TouchEnd, 999, 0.f, 1.f, HostKey::Escape, ""},
    {"2 key down right", 2, Kind::KeyDown, 0, 0, 0, HostKey::Right, ""},
    {"2 key up LEFT", 2, Kind::KeyUp, 0, 0, 0, HostKey::Left, ""},
    {"3 key down space # nitro now", 3, Kind::KeyDown, 0, 0, 0, HostKey::Space, ""},
    {"3 key down f12", 3, Kind::KeyDown, 0, 0, 0, HostKey::F12, ""},
    {"4 back", 4, Kind::Back, 0, 0, 0, HostKey::Escape, ""},
    {"5 background", 5, Kind::Background, 0, 0, 0, HostKey::Escape, ""},
    {"6 foreground", 6, Kind::Foreground, 0, 0, 0, HostKey::Escape, ""},
    {"1000000000 screenshot shots/a#1.png", 1000000000L, Kind::Screenshot, 0, 0, 0, HostKey::Escape, "shots/a#1.png"},
    // A wait's text is its words, one space apart, up to a comment.
    {"8 wait result: level=1", 8, Kind::Wait, 0, 0, 0, HostKey::Escape, "result: level=1"},
    {"9 wait  GameUI:\ta   run # of level 2", 9, Kind::Wait, 0, 0, 0, HostKey::Escape, "GameUI: a run"},
    {"10 quit", 10, Kind::Quit, 0, 0, 0, HostKey::Escape, ""},
};

TEST(InputScriptLine, GoodLinesGiveTheirInput) {
    for (const GoodLine& g : kGoodLines) {
        SCOPED_TRACE(g.text);
        ScriptInput in;
        // Starts as the wrong answer, so true must come from the parser.
        bool isInput = false;
        std::string error;
        ASSERT_TRUE(parseScriptLine(g.text, in, isInput, error)) << error;
        ASSERT_TRUE(isInput);
        EXPECT_EQ(in.frame, g.frame);
        EXPECT_EQ(in.kind, g.kind);
        if (g.kind == Kind::TouchBegin || g.kind == Kind::TouchMove || g.kind == Kind::TouchEnd) {
            EXPECT_EQ(in.touchId, g.id);
            EXPECT_FLOAT_EQ(in.x, g.x);
            EXPECT_FLOAT_EQ(in.y, g.y);
        }
        if (g.kind == Kind::KeyDown || g.kind == Kind::KeyUp) {
            EXPECT_EQ(in.key, g.key);
        }
        // The same field carries a screenshot's path and a wait's text.
        EXPECT_EQ(in.file, g.file);
    }
}

// A line without input is a success, not an error: the parser returns true and tells the two apart
// through isInput. "# indented 5 back" shows that words behind the # are not read, even when they
// would make a valid line.
TEST(InputScriptLine, BlankAndCommentLinesAreNoInput) {
    for (const char* text : {"", "   ", "\t\r", "# a comment", "   # indented 5 back"}) {
        ScriptInput in;
        // Starts true here, so the parser has to clear it itself.
        bool isInput = true;
        std::string error;
        EXPECT_TRUE(parseScriptLine(text, in, isInput, error)) << text;
        EXPECT_FALSE(isInput) << text;
    }
}

// A row needs just a fragment of the message, so the wording around it may change without breaking
// the table.
struct BadLine {
    const char* text;
    const char* says;  // part of the message
};

// Near misses of the good lines. Two kinds of bad frame are told apart: 0, -4 and 1000000001 are
// numbers but out of range, while the 23-digit one cannot be read as a number at all. nan needs
// its own row because comparisons with it are false, so a test for "below 0 or above 1" would let
// it through. Input words keep their case ("Back" is refused) although key names do not ("LEFT" is
// accepted).
const BadLine kBadLines[] = {
    {"touch begin 0 0.5 0.5", "frame number"},
    {"0 back", "out of range"},
    {"-4 back", "out of range"},
    {"1000000001 back", "out of range"},
    {"99999999999999999999999 back", "frame number"},
    {"1.5 back", "frame number"},
    {"3", "missing input"},
    {"3 jump", "unknown input"},
    {"3 Back", "unknown input"},
    {"3 back now", "too many"},
    {"3 touch begin 0 0.5", "too few"},
    {"3 touch begin 0 0.5 0.5 0.5", "too many"},
    {"3 touch press 0 0.5 0.5", "begin, move or end"},
    {"3 touch begin 1000 0.5 0.5", "touch id"},
    {"3 touch begin -1 0.5 0.5", "touch id"},
    {"3 touch begin x 0.5 0.5", "touch id"},
    {"3 touch begin 0 1.01 0.5", "fractions"},
    {"3 touch begin 0 0.5 -0.1", "fractions"},
    {"3 touch begin 0 nan 0.5", "fractions"},
    {"3 touch begin 0 inf 0.5", "fractions"},
    {"3 touch begin 0 0.5x 0.5", "fractions"},
    {"3 key press right", "down or up"},
    {"3 key down up", "unknown key"},
    {"3 key down", "too few"},
    {"3 screenshot", "too few"},
    {"3 screenshot a.png b.png", "too many"},
    {"3 wait", "too few"},
    {"3 wait # only a comment", "too few"},
    {"3 quit now", "too many"},
};

TEST(InputScriptLine, BadLinesAreRefusedWithAReason) {
    for (const BadLine& b : kBadLines) {
        ScriptInput in;
        bool isInput = true;
        std::string error;
        EXPECT_FALSE(parseScriptLine(b.text, in, isInput, error)) << b.text;
        // A refused line must also clear isInput, so a caller looking at that flag alone takes no
        // input from it.
        EXPECT_FALSE(isInput) << b.text;
        EXPECT_NE(error.find(b.says), std::string::npos) << b.text << " -> " << error;
    }
}

TEST(InputScriptLine, NulBytesAndOverlongLinesAreRefused) {
    ScriptInput in;
    bool isInput = false;
    std::string error;
    // The length 7 counts the six characters of "3 back" and the NUL. Without it the string would
    // stop at the NUL and be a valid line.
    EXPECT_FALSE(parseScriptLine(std::string("3 back\0", 7), in, isInput, error));
    // The prefix is 13 characters long, so the line is over the limit by 13 whatever the limit is.
    EXPECT_FALSE(parseScriptLine("3 screenshot " + std::string(InputScript::kMaxLineLength, 'a'), in, isInput, error));
    EXPECT_NE(error.find("too long"), std::string::npos);
}

TEST(InputScript, InputsAreOrderedByFrameKeepingFileOrderWithinAFrame) {
    InputScript script;
    std::vector<std::string> errors;
    ASSERT_TRUE(
        script.parse("# warm-up\n5 key down right\n2 touch begin 1 0.1 0.2\n\n2 touch end 1 0.1 0.2\n"
                     "5 key up right",
                     errors));
    EXPECT_TRUE(errors.empty());
    const auto& in = script.inputs();
    ASSERT_EQ(in.size(), 4u);
    EXPECT_EQ(in[0].kind, Kind::TouchBegin);
    // Line numbers start at 1 and count comments and blank lines, so they match what an editor
    // shows.
    EXPECT_EQ(in[0].line, 3);
    EXPECT_EQ(in[1].kind, Kind::TouchEnd);
    EXPECT_EQ(in[1].line, 5);
    EXPECT_EQ(in[2].kind, Kind::KeyDown);
    EXPECT_EQ(in[2].line, 2);
    EXPECT_EQ(in[3].kind, Kind::KeyUp);
}

TEST(InputScript, EveryBadLineIsReportedByNumberAndNothingIsKept) {
    InputScript script;
    std::vector<std::string> errors;
    EXPECT_FALSE(script.parse("1 back\n2 fly\n3 back\n4 touch begin 0 2 2\n", errors));
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 can match at the start alone, which makes this a "starts with" test.
    EXPECT_EQ(errors[0].rfind("line 2: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("line 4: ", 0), 0u) << errors[1];
    EXPECT_TRUE(script.empty());
}

TEST(InputScript, AFileOfGarbageGivesBoundedErrors) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "nonsense\n";
    InputScript script;
    std::vector<std::string> errors;
    EXPECT_FALSE(script.parse(text, errors));
    // The extra entry is the summary. With 100 bad lines and "80 more" in it, 20 are reported one
    // by one, so changing kMaxErrors means changing the 80 too.
    ASSERT_EQ(errors.size(), InputScript::kMaxErrors + 1);
    EXPECT_NE(errors.back().find("80 more"), std::string::npos) << errors.back();
}

TEST(InputScript, RandomBytesNeverCrashTheParser) {
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    // Letters and signs of real scripts, so that some texts get past the first word. About a
    // quarter of the bytes are drawn from all 256 values instead, NUL among them.
    const std::string alphabet =
        "0123456789 .-+#\t\r\n\x01\xff"
        "touchbeginmoveendkeydownupbackgroundscreenshot";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        size_t n = rng() % 200;
        for (size_t i = 0; i < n; ++i)
            text += (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        InputScript script;
        std::vector<std::string> errors;
        bool ok = script.parse(text, errors);
        // Either it is all good, or something was reported and nothing kept.
        EXPECT_EQ(ok, errors.empty());
        if (!ok) {
            EXPECT_TRUE(script.empty());
        }
    }
}

TEST(InputScript, LoadNamesTheFileInItsMessages) {
    InputScript script;
    std::vector<std::string> errors;
    EXPECT_FALSE(script.load("/nonexistent/script.txt", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/script.txt"), std::string::npos);

    // mkstemp writes the chosen name over the X's, so this must be a writable array.
    char path[] = "/tmp/rallox2-script-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char text[] = "1 back\n2 key down sideways\n";
    // sizeof counts the closing NUL of the array, which does not belong in the file.
    ASSERT_EQ(write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
    close(fd);
    // Drops the first load's error, so the count below is of this load alone.
    errors.clear();
    EXPECT_FALSE(script.load(path, errors));
    ASSERT_EQ(errors.size(), 1u);
    // load puts the path in front of the "line N: " that parse gives.
    EXPECT_EQ(errors[0].rfind(std::string(path) + ": line 2: ", 0), 0u) << errors[0];
    unlink(path);
}

}  // namespace
