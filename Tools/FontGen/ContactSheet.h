#pragma once
// One picture for review: every glyph of every font on a checkerboard, and a line of sample
// text on sky, sand and a dark panel, so the outline can be judged where the game shows text.
#include <string>
#include <vector>

#include "FontBuilder.h"

namespace fontgen {

bool writeContactSheet(const std::vector<BuiltFont>& fonts, const std::string& path, std::string& error);

// UTF-8 to code points; bytes that are not UTF-8 are taken as Latin-1.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace fontgen
