#pragma once
// Writes rendered Cairo surfaces as PNG or JPEG files, creating the folders on the way.
#include <cairo.h>

#include <string>

namespace art {

// By the file's extension: ".jpg"/".jpeg" as JPEG at the given quality, anything else as PNG.
bool writeImageFile(cairo_surface_t* surface, const std::string& path, std::string& error, int jpegQuality = 90);
bool writePng(cairo_surface_t* surface, const std::string& path, std::string& error);
bool writeJpeg(cairo_surface_t* surface, const std::string& path, int quality, std::string& error);

}  // namespace art
