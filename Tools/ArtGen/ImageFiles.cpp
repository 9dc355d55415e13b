/*
 * Saves a finished Cairo surface to disk, with the file name's ending choosing the encoder. Both
 * writers create the folder first and flush the surface, so that pending drawing reaches its
 * pixels. PNG is left to Cairo, while JPEG is converted to RGB one row at a time for libjpeg. A
 * false return comes with a message in 'error', which is left alone on success.
 */
#include "ImageFiles.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <jpeglib.h>

namespace art {
namespace {

// A bare file name has an empty parent and needs no folder. A folder that already exists is not an
// error.
bool makeParent(const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) error = "cannot create " + parent.string() + ": " + ec.message();
    return !ec;
}

// The size test must come first, or the subtraction would wrap around for a short name.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool writePng(cairo_surface_t* surface, const std::string& path, std::string& error) {
    if (!makeParent(path, error)) return false;
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

// The surface must be an image surface with 32-bit pixels, since each row is read as uint32_t.
bool writeJpeg(cairo_surface_t* surface, const std::string& path, int quality, std::string& error) {
    if (!makeParent(path, error)) return false;
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before the compressor is created, because creating it
    // can already report errors.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above and overwrite the quality tables, so
    // this call stays between the two.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        // Premultiplied ARGB in native byte order; a JPEG has no alpha, so this is "over black".
        const uint32_t* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(info.next_scanline) * stride);
        for (int x = 0; x < width; ++x) {
            // A pixel of 0x80402010 becomes the bytes 0x40, 0x20, 0x10; its alpha 0x80 is dropped.
            row[x * 3 + 0] = static_cast<unsigned char>((src[x] >> 16) & 0xFF);
            row[x * 3 + 1] = static_cast<unsigned char>((src[x] >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<unsigned char>(src[x] & 0xFF);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    bool ok = std::fflush(file) == 0;
    // fclose stands first so that the file is closed even when the flush failed.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) error = "cannot write " + path;
    return ok;
}

bool writeImageFile(cairo_surface_t* surface, const std::string& path, std::string& error, int jpegQuality) {
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) return writeJpeg(surface, path, jpegQuality, error);
    return writePng(surface, path, error);
}

}  // namespace art
