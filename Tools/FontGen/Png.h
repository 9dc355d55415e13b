#pragma once
// PNG files of straight RGBA8 pixels, rows top first. The bytes depend on the pixels alone
// (no time or text chunks), so the same picture always gives the same file.
#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

// Writes beside the target and renames, so a reader never sees half a file.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);
bool writeTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace fontgen
