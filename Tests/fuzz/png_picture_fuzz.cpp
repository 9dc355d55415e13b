// Any bytes as a picture (PNG, or JPEG by its signature): a decoded picture must be within the
// size limit and hold exactly width x height pixels.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    engine::Image image;
    std::string error;
    // A small limit keeps each input fast; the checks against it are the same as for the default.
    if (!engine::decodeImage(data, size, image, error, 512)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 || image.width > 512 || image.height > 512) __builtin_trap();
    if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) __builtin_trap();
    std::vector<uint8_t> again;
    if (!engine::encodePng(image, again)) __builtin_trap();
    return 0;
}
