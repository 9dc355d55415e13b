/*
 * Writes pixels as PNG and text as plain bytes, both by way of a temporary file. Each writer fills
 * path + ".tmp", closes it, and calls replaceWith to rename it over the target only if everything
 * succeeded. On failure the temporary is removed, the old target stays and error says what went
 * wrong.
 */
#include "Png.h"

#include <png.h>

#include <cstdio>

namespace fontgen {
namespace {

// The temporary sits in the target's own folder, so the rename stays within one file system.
bool replaceWith(const std::string& temp, const std::string& path, std::string& error) {
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot move " + temp + " to " + path;
        return false;
    }
    return true;
}

// libpng reports through longjmp; keep that inside one function with no C++ objects alive.
bool encode(FILE* f, int width, int height, const uint8_t* rgba) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error in any call below lands here with a nonzero value. Neither pointer changes
    // after this point, so both are still valid to free.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Widening to size_t before multiplying keeps the row offset from overflowing int on large
    // pictures.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    // encode reads width * height * 4 bytes without checking, so the sizes must agree first.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        error = path + ": picture size and pixels disagree";
        return false;
    }
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + temp;
        return false;
    }
    bool ok = encode(f, width, height, rgba.data());
    // fclose stands first so the file is closed even after a failed encode. Its result counts
    // because buffered bytes may only fail to reach the disk here.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(temp.c_str());
        error = "cannot encode " + path;
        return false;
    }
    return replaceWith(temp, path, error);
}

bool writeTextFile(const std::string& path, const std::string& text, std::string& error) {
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + temp;
        return false;
    }
    // Empty text is fine: zero bytes asked for, zero written.
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return replaceWith(temp, path, error);
}

}  // namespace fontgen
