#pragma once
// House-ad pictures come from a server we do not control: they are decoded within fixed limits,
// and one that fails or exceeds them counts as no picture. Their files live in the data
// directory under names the caller builds from digits only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"
#include "Texture2D.h"

class VexaAdPicture {
public:
    static constexpr int MAX_SIDE = 4096;
    static constexpr size_t MAX_BYTES = 8u * 1024u * 1024u;

    // PNG or JPEG bytes; false and the reason when they do not decode within the limits.
    static bool decode(const std::vector<uint8_t>& bytes, engine::Image& out, std::string& error);
    // A picture file, read and decoded within the same limits.
    static bool loadFile(const std::string& path, engine::Image& out, std::string& error);
    // Writes a PNG through a temporary file, so a crash never leaves half a picture behind.
    static bool writeFile(const std::string& path, const engine::Image& image);
    // The full path of a file in the data directory.
    static std::string dataPath(const std::string& fileName);
    // A texture of the picture that can restore itself after a lost GL context: from sourceFile
    // when given, otherwise from a kept copy of its pixels. Autoreleased; null on failure.
    static engine::Texture2D* createTexture(const engine::Image& image, const std::string& sourceFile);
};
