#pragma once
// Small text helpers shared by localization, text layout and task storage.
#include <string>
#include <vector>

namespace Helpers {

int countChars(const std::string& text, char c);

// Replacement scans on after each inserted text, so a replacement that contains the search
// text is never expanded again. An empty search text leaves the text unchanged.
void replaceAllInPlace(std::string& text, const std::string& from, const std::string& to);
// Stops after count replacements; count <= 0 replaces nothing.
void replaceAmountInPlace(std::string& text, const std::string& from, const std::string& to, int count);
std::string replaceAllReturn(const std::string& text, const std::string& from, const std::string& to);

// Removes every occurrence of each given text, in the order given.
void removeCharsInPlace(std::string& text, const std::string& s);
void removeCharsInPlace(std::string& text, const std::string& s1, const std::string& s2);
void removeCharsInPlace(std::string& text, const std::string& s1, const std::string& s2,
                        const std::string& s3);
void removeCharsInPlace(std::string& text, const std::vector<std::string>& list);

std::string intToString(int n);

// Pieces between separators in order; empty pieces are kept except a trailing one, so ""
// gives no pieces and "a;;b;" gives "a", "", "b".
std::vector<std::string> split(const std::string& text, char separator);

}  // namespace Helpers
