/*
 * Pins down how the string helpers treat edge cases such as empty text, empty patterns,
 * replacements that contain the pattern, and trailing separators. Larger groups of cases sit in
 * tables whose loops trace the inputs, so a failure names its row. The replace-all table goes
 * through both the in-place and the returning form, which have to agree. No test depends on
 * another, so a case can be added to one table alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Helpers.h"

namespace {

TEST(HelpersTest, CountCharsCountsEveryOccurrence) {
    EXPECT_EQ(Helpers::countChars("", 'a'), 0);
    EXPECT_EQ(Helpers::countChars("banana", 'a'), 3);
    EXPECT_EQ(Helpers::countChars("banana", 'x'), 0);
    EXPECT_EQ(Helpers::countChars("a\nb\n\n", '\n'), 3);
}

struct ReplaceCase {
    std::string text, from, to, expected;
};

TEST(HelpersTest, ReplaceAllNeverRescansInsertedText) {
    // The search goes on behind the inserted text: each "a" of "aaa" becomes "aa", giving six
    // letters and not an endless loop. Likewise "aaaa" with "aa" to "a" stops at "aa". An empty
    // pattern matches nothing and leaves the text alone.
    const ReplaceCase cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"%d coins for %d", "%d", "1500", "1500 coins for 1500"},
        {"aaaa", "aa", "a", "aa"},
        {"x%dx", "%d", "%d%d", "x%d%dx"},
        {"abab", "ab", "", ""},
        {"abc", "x", "y", "abc"},
        {"", "a", "b", ""},
        {"abc", "", "z", "abc"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.from + " -> " + c.to);
        // A copy, because the in-place form changes its argument and c.text is needed again for
        // the returning form.
        std::string text = c.text;
        Helpers::replaceAllInPlace(text, c.from, c.to);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(Helpers::replaceAllReturn(c.text, c.from, c.to), c.expected);
    }
}

TEST(HelpersTest, ReplaceAllReturnLeavesSourceAlone) {
    const std::string source = "a-b-c";
    EXPECT_EQ(Helpers::replaceAllReturn(source, "-", "+"), "a+b+c");
    EXPECT_EQ(source, "a-b-c");
}

TEST(HelpersTest, ReplaceAmountStopsAfterCount) {
    // A count above the number of matches replaces them all, and zero or below replaces none. In
    // "aaa" with count 2 the first two letters double and the third stays, giving five.
    const struct {
        ReplaceCase base;
        int count;
    } cases[] = {
        {{"a.b.c.d", ".", "-", "a-b-c.d"}, 2},
        {{"a.b.c.d", ".", "-", "a-b-c-d"}, 10},
        {{"a.b.c.d", ".", "-", "a.b.c.d"}, 0},
        {{"a.b.c.d", ".", "-", "a.b.c.d"}, -1},
        {{"aaa", "a", "aa", "aaaaa"}, 2},
        {{"abc", "", "z", "abc"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base.text + " x" + std::to_string(c.count));
        std::string text = c.base.text;
        Helpers::replaceAmountInPlace(text, c.base.from, c.base.to, c.count);
        EXPECT_EQ(text, c.base.expected);
    }
}

TEST(HelpersTest, RemoveCharsAppliesTextsInOrder) {
    std::string one = "a-b-c";
    Helpers::removeCharsInPlace(one, "-");
    EXPECT_EQ(one, "abc");

    // Removing "X" first joins "a" and "b" so the second pass can remove "ab".
    std::string two = "aXbXc";
    Helpers::removeCharsInPlace(two, "X", "ab");
    EXPECT_EQ(two, "c");
    // In the reverse order "ab" is not yet in the text, so the first pass finds nothing. Removing
    // "X" then forms "ab" too late for it to go.
    std::string twoReversed = "aXbXc";
    Helpers::removeCharsInPlace(twoReversed, "ab", "X");
    EXPECT_EQ(twoReversed, "abc");

    std::string three = "a-b_c d";
    Helpers::removeCharsInPlace(three, "-", "_", " ");
    EXPECT_EQ(three, "abcd");

    std::string list = "line\tone\n###x###";
    // The empty entry must be skipped, as it would match at every position.
    Helpers::removeCharsInPlace(list, std::vector<std::string>{"\t", "\n", "###", ""});
    EXPECT_EQ(list, "lineonex");
}

TEST(HelpersTest, IntToStringIsDecimal) {
    EXPECT_EQ(Helpers::intToString(0), "0");
    EXPECT_EQ(Helpers::intToString(1500), "1500");
    EXPECT_EQ(Helpers::intToString(-42), "-42");
    EXPECT_EQ(Helpers::intToString(INT_MAX), "2147483647");
    // INT_MIN has no positive counterpart in an int, so a conversion that negated the number first
    // would overflow.
    EXPECT_EQ(Helpers::intToString(INT_MIN), "-2147483648");
}

TEST(HelpersTest, SplitKeepsInnerEmptyPiecesButNotTrailingOne) {
    using Pieces = std::vector<std::string>;
    // A separator closes the piece before it, and what follows the last one counts only if it is
    // not empty. So "a;;" gives "a" and "", and ";" gives one empty piece. "task=" gives a single
    // piece, so callers must check the size before reading a value.
    const struct {
        std::string text;
        char separator;
        Pieces expected;
    } cases[] = {
        {"", ';', {}},
        {"a", ';', {"a"}},
        {"a;b;c", ';', {"a", "b", "c"}},
        {"a;;b", ';', {"a", "", "b"}},
        {"a;b;", ';', {"a", "b"}},
        {"a;;", ';', {"a", ""}},
        {";a", ';', {"", "a"}},
        {";", ';', {""}},
        {"task=3", '=', {"task", "3"}},
        {"task=", '=', {"task"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(Helpers::split(c.text, c.separator), c.expected);
    }
}

}  // namespace
