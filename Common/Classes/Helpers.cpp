/*
 * Plain byte-wise text helpers without shared state. Replacing and removing both end in
 * replaceUpTo, which edits the string in one left-to-right scan under a limit; removal is
 * replacement by an empty string. Counting, number formatting and splitting stand alone.
 */
#include "Helpers.h"

#include <algorithm>
#include <cstdio>

namespace Helpers {

int countChars(const std::string& text, char c) {
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}

namespace {
void replaceUpTo(std::string& text, const std::string& from, const std::string& to, long long limit) {
    // An empty search text matches everywhere and would never finish.
    if (from.empty()) return;
    size_t pos = 0;
    for (long long done = 0; done < limit; ++done) {
        pos = text.find(from, pos);
        if (pos == std::string::npos) return;
        text.replace(pos, from.size(), to);
        // Skips the inserted text. Replacing "a" by "aa" in "aaa" thus takes three steps and gives
        // six letters.
        pos += to.size();
    }
}
}  // namespace

void replaceAllInPlace(std::string& text, const std::string& from, const std::string& to) {
    // Each replacement consumes at least one character of the original, so this bounds the loop.
    replaceUpTo(text, from, to, static_cast<long long>(text.size()));
}

void replaceAmountInPlace(std::string& text, const std::string& from, const std::string& to, int count) {
    replaceUpTo(text, from, to, count);
}

std::string replaceAllReturn(const std::string& text, const std::string& from, const std::string& to) {
    std::string copy = text;
    replaceAllInPlace(copy, from, to);
    return copy;
}

void removeCharsInPlace(std::string& text, const std::string& s) { replaceAllInPlace(text, s, std::string()); }

void removeCharsInPlace(std::string& text, const std::string& s1, const std::string& s2) {
    // Order matters: from "abc", removing "b" and then "ac" leaves nothing, while removing "ac"
    // first and then "b" leaves "ac".
    removeCharsInPlace(text, s1);
    removeCharsInPlace(text, s2);
}

void removeCharsInPlace(std::string& text, const std::string& s1, const std::string& s2,
                        const std::string& s3) {
    removeCharsInPlace(text, s1);
    removeCharsInPlace(text, s2);
    removeCharsInPlace(text, s3);
}

void removeCharsInPlace(std::string& text, const std::vector<std::string>& list) {
    for (const std::string& s : list) removeCharsInPlace(text, s);
}

std::string intToString(int n) {
    // A 32-bit int needs at most 12 bytes: 11 for -2147483648 and the closing zero.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    return buf;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // Ends when start reaches the size, which drops a trailing empty piece: for "a;" start moves
    // to 2 after "a" is stored.
    while (start < text.size()) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

}  // namespace Helpers
