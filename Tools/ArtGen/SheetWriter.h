#pragma once
// Writes the sheet document: every atlas with its sprites' rectangles and bodies, and the frame
// animations, in the loader's JSON format.
#include <string>
#include <vector>

#include "Art.h"

namespace art {

struct WrittenSprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas, from its top-left corner
    const Body* body = nullptr;               // none when the sprite has no body
};

struct WrittenSheet {
    std::string name;
    std::string file;  // asset name of the atlas
    int width = 0, height = 0;
    std::vector<WrittenSprite> sprites;
    std::vector<const Animation*> animations;
};

// The document's text; the same input gives the same bytes.
std::string sheetDocumentText(const std::vector<WrittenSheet>& sheets);

}  // namespace art
