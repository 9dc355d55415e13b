/*
 * Picks a free file name for a screenshot, turns pictures the right way up and writes them out;
 * the pixel work changes the caller's picture in place, at four bytes per pixel.
 */
#include "HostScreenshot.h"

#include <unistd.h>

#include <algorithm>

#include "Log.h"

std::string nextScreenshotPath(const std::string& dataDir) {
    for (int n = 1;; ++n) {
        std::string path = dataDir + "screenshot-" + std::to_string(n) + ".png";
        // Nothing is created here, so the same path comes back until a file exists there.
        if (::access(path.c_str(), F_OK) != 0) return path;
    }
}

bool writeScreenshot(const std::string& path, engine::Image& picture) {
    for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
    if (!engine::writePngFile(path, picture)) {
        ENGINE_LOG_ERROR("cannot write the screenshot %s", path.c_str());
        return false;
    }
    ENGINE_LOG("screenshot %dx%d written to %s", picture.width, picture.height, path.c_str());
    return true;
}

void flipRows(engine::Image& picture) {
    size_t row = static_cast<size_t>(picture.width) * 4;
    // The middle row of an odd height stays put: height 5 swaps rows 0 and 4, then 1 and 3.
    for (int top = 0, bottom = picture.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(picture.rgba.begin() + top * row, picture.rgba.begin() + (top + 1) * row,
                         picture.rgba.begin() + bottom * row);
}
