#pragma once
// Decoded RGBA8 pictures and PNG reading/writing. Rows are stored top row first.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first, straight (not premultiplied) alpha
    bool empty() const { return width == 0 || height == 0; }
};

// Largest side a picture may have; bigger ones are refused.
constexpr int kMaxImageSide = 8192;

// Decodes PNG bytes. On failure returns false and sets 'error' (e.g. "not a PNG", "truncated",
// "too large: 9000x10"); never crashes on bad bytes.
bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& error, int maxSide = kMaxImageSide);
// Decodes PNG or JPEG bytes, told apart by their signature (not by a file name), with the same
// guarantees as decodePng.
bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string& error, int maxSide = kMaxImageSide);
// Reads and decodes a picture file (PNG or JPEG) by asset name or path; logs one line naming the file on failure.
bool loadPngFile(const std::string& nameOrPath, Image& out);
// Encodes to PNG bytes / writes a PNG file. 'rgba' top row first.
bool encodePng(const Image& image, std::vector<uint8_t>& out);
bool writePngFile(const std::string& path, const Image& image);

}  // namespace engine
