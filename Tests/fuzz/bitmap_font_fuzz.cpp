// Any bytes as .fnt text; an accepted description must hold together (pages listed, glyphs on a
// page that exists).
#include <cstddef>
#include <cstdint>
#include <string>

#include "BitmapFont.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    engine::BitmapFontDescription font;
    int errorLine = 0;
    std::string error;
    if (!engine::parseBitmapFontText(std::string(reinterpret_cast<const char*>(data), size), font, errorLine, error))
        return 0;
    if (font.pageFiles.size() != font.pageLines.size()) __builtin_trap();
    for (const auto& entry : font.glyphs) {
        const engine::BitmapGlyph& g = entry.second;
        if (g.page < 0 || static_cast<size_t>(g.page) >= font.pageFiles.size()) __builtin_trap();
    }
    return 0;
}
