#pragma once
// The sheet document (.pshs): picture atlases, the sprites cut from them with their bodies, and
// named frame animations. Reading only checks and keeps the data; SheetLibrary loads the pictures.
#include <cstdint>
#include <string>
#include <vector>

#include "BodyDefinition.h"
#include "Types.h"

namespace levels {

struct SheetSprite {
    std::string name;
    engine::Rect rect;  // art pixels in the atlas, origin top-left
    bool hasBody = false;
    BodyDefinition body;
    std::string path;
};

struct FrameAnimationDefinition {
    std::string name;
    std::vector<std::string> frames;  // sprite names of the same sheet
    float delay = 0.1f;               // seconds per frame
    bool loop = false;
};

struct Sheet {
    std::string name;
    std::string file;   // PNG asset name
    engine::Size size;  // pixels
    std::vector<SheetSprite> sprites;
    std::vector<FrameAnimationDefinition> animations;
    std::string path;

    const SheetSprite* findSprite(const std::string& spriteName) const;
    const FrameAnimationDefinition* findAnimation(const std::string& animationName) const;
};

constexpr const char* kSheetFormat = "rallox2-sheets";
constexpr int kSheetVersion = 1;
constexpr size_t kMaxSheets = 256;
constexpr size_t kMaxSheetSprites = 20000;
constexpr size_t kMaxAnimationFrames = 1024;

class SheetDocument {
public:
    // Reads a document. A document that cannot be used at all gives one fault and false; faulty
    // sheets, sprites and animations are reported and left out of an otherwise good document.
    bool read(const uint8_t* data, size_t size, const std::string& fileName);

    const std::string& fileName() const { return mFileName; }
    const std::vector<Sheet>& sheets() const { return mSheets; }
    const Sheet* findSheet(const std::string& sheetName) const;

private:
    std::string mFileName;
    std::vector<Sheet> mSheets;
};

}  // namespace levels
