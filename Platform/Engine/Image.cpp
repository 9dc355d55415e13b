/*
 * Decodes PNG and JPEG bytes into RGBA8 pictures and encodes such pictures as PNG, in memory or
 * through files. decodeImage picks a decoder by the leading bytes, and loadPngFile feeds it with
 * what FileUtils read. Both libraries report fatal errors by longjmp, so each job is split: an
 * inner function holds the setjmp and the library calls, while an outer one owns the state, hands
 * it in and clears the result on failure. Nothing is kept between calls; each decode or encode has
 * its own state on the stack.
 */
#include "Image.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "Files.h"
#include "Log.h"

namespace engine {

namespace {

// Everything libpng's callbacks need; plain data so a longjmp past it is harmless.
struct ReadState {
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Bytes already handed to libpng. Never exceeds size, because readBytes checks before it
    // advances, so size - offset cannot wrap.
    size_t offset = 0;
    // Kept beside the message so that decodePng can report a short input with one fixed word.
    bool truncated = false;
    char message[160] = {0};
};

// libpng wants exactly 'length' bytes or an error. With size 100 and offset 96, a request for 8
// finds 4 left and fails; png_error does not return, so the copy below is not reached.
void readBytes(png_structp png, png_bytep dst, png_size_t length) {
    auto* st = static_cast<ReadState*>(png_get_io_ptr(png));
    if (st->size - st->offset < length) {
        st->truncated = true;
        png_error(png, "truncated");
    }
    std::memcpy(dst, st->data + st->offset, length);
    st->offset += length;
}

// libpng requires that an error handler never return. The text is copied into the state, cut to
// fit, and control resumes at the setjmp in decodeInto.
void onReadError(png_structp png, png_const_charp msg) {
    auto* st = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(st->message, sizeof st->message, "%s", msg ? msg : "unknown error");
    png_longjmp(png, 1);
}

// Passing an empty handler keeps libpng's default one from printing to stderr.
void onWarning(png_structp, png_const_charp) {}

struct WriteState {
    std::vector<uint8_t>* out = nullptr;
    char message[160] = {0};
};

void writeBytes(png_structp png, png_bytep src, png_size_t length) {
    auto* st = static_cast<WriteState*>(png_get_io_ptr(png));
    st->out->insert(st->out->end(), src, src + length);
}

// Bytes reach the vector at once, so there is nothing to flush. It still has to be supplied: given
// null, libpng would use its default, which treats the io pointer as a FILE*.
void flushNothing(png_structp) {}

void onWriteError(png_structp png, png_const_charp msg) {
    auto* st = static_cast<WriteState*>(png_get_error_ptr(png));
    std::snprintf(st->message, sizeof st->message, "%s", msg ? msg : "unknown error");
    png_longjmp(png, 1);
}

// The libpng part of decoding; returns false with 'st.message' set. Only trivially destructible
// locals live here because libpng leaves through longjmp.
bool decodeInto(ReadState& st, Image& out, int maxSide, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, onReadError, onWarning);
    if (!png) {
        std::snprintf(st.message, sizeof st.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(st.message, sizeof st.message, "out of memory");
        return false;
    }
    // Zero on the first pass, nonzero when onReadError jumps back with the message already filled
    // in. png and info are set before this point and not changed after it, so both can still be
    // used to free the structures.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &st, readBytes);
    // Our own side limit is checked below; keep libpng's from refusing first with its own words.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC is still checked, which catches a damaged stream; the second checksum
    // inside the compressed data costs a few per cent of a big sheet's decoding.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);

    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    // Checked before any pixel memory is reserved, so a header alone cannot demand a huge buffer.
    // At the default limit of 8192 the largest picture takes 8192 * 8192 * 4 bytes, 256 MiB.
    if (w == 0 || h == 0 || w > static_cast<png_uint_32>(maxSide) || h > static_cast<png_uint_32>(maxSide)) {
        std::snprintf(st.message, sizeof st.message, "%s: %ux%u", (w == 0 || h == 0) ? "empty" : "too large",
                      static_cast<unsigned>(w), static_cast<unsigned>(h));
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    // The requests below bring each PNG variety to 8-bit RGBA. A 4-bit grey file without tRNS, for
    // example, is widened to 8 bits, spread to RGB and given alpha 255.
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Opaque alpha is added only when neither the colour type nor a tRNS chunk supplies it; a
    // palette file with tRNS keeps its own transparency.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Has to come before png_read_update_info, so that png_read_image runs all passes of an
    // interlaced file over the same rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // png_get_rowbytes reflects the conversions only after the update above. Each row below has
    // room for exactly w * 4 bytes, so any other layout would not fit the buffer.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
        std::snprintf(st.message, sizeof st.message, "unsupported pixel format");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    rows.resize(h);
    // These point into out.rgba, which must not be resized until reading ends. With w = 10, row 2
    // starts at byte 80.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.rgba.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its last pixel fails as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    return true;
}

// 'rows' is filled by the caller, so no local with a destructor sits in the frame that a libpng
// error jumps back to.
bool encodeInto(WriteState& st, const Image& image, std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st, onWriteError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &st, writeBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& error, int maxSide) {
    out = Image{};
    error.clear();
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        // A short input that matches the signature so far counts as cut off: the four bytes 89 50
        // 4E 47 give "truncated", while null or empty input gives "not a PNG".
        error = (data && size > 0 && size < 8 && png_sig_cmp(data, 0, size) == 0) ? "truncated" : "not a PNG";
        return false;
    }
    ReadState st;
    st.data = data;
    st.size = size;
    // Lives here and not in decodeInto, so it is freed normally even after a jump.
    std::vector<png_bytep> rows;
    if (!decodeInto(st, out, maxSide, rows)) {
        // Pixels may already be sized or partly filled when an error strikes; callers get an empty
        // picture instead.
        out = Image{};
        error = st.truncated ? "truncated" : st.message;
        if (error.empty()) error = "corrupt";
        return false;
    }
    return true;
}

namespace {
struct JpegError {
    // Must stay the first member: onJpegError casts the library's pointer to it back to the whole
    // JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. format_message turns the library's
// error code into text before the jump back into decodeJpegInto.
void onJpegError(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    longjmp(err->jump, 1);
}

void onJpegMessage(j_common_ptr, int) {}  // warnings about odd but readable files stay quiet

// Kept out of the function that calls setjmp, so no local there is live across the jump.
bool decodeJpegInto(jpeg_decompress_struct& info, JpegError& err, const uint8_t* data, size_t size, Image& out,
                    std::string& error, int maxSide) {
    if (setjmp(err.jump)) {
        error = err.message[0] ? err.message : "corrupt JPEG";
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        error = "not a JPEG";
        return false;
    }
    if (info.image_width == 0 || info.image_height == 0) {
        error = "empty: " + std::to_string(info.image_width) + "x" + std::to_string(info.image_height);
        return false;
    }
    if (static_cast<int>(info.image_width) > maxSide || static_cast<int>(info.image_height) > maxSide) {
        error = "too large: " + std::to_string(info.image_width) + "x" + std::to_string(info.image_height);
        return false;
    }
    // jpeg_read_header sets the default output format, so this goes after it and before
    // decompression starts. Grey files also come out as three bytes a pixel, which the row buffer
    // and the copy loop rely on.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    out.width = w;
    out.height = h;
    // JPEG has no alpha; filling with 255 makes each pixel opaque, and the loop below writes only
    // the three colours.
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rp = row.data();
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, &rp, 1) != 1) {
            error = "truncated";
            return false;
        }
        uint8_t* dst = &out.rgba[static_cast<size_t>(y) * w * 4];
        // Widens three bytes to four: x = 2 reads row[6] to row[8] and writes dst[8] to dst[10],
        // leaving dst[11] at 255.
        for (int x = 0; x < w; ++x) {
            dst[x * 4 + 0] = row[x * 3 + 0];
            dst[x * 4 + 1] = row[x * 3 + 1];
            dst[x * 4 + 2] = row[x * 3 + 2];
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

bool decodeJpeg(const uint8_t* data, size_t size, Image& out, std::string& error, int maxSide) {
    jpeg_decompress_struct info;
    JpegError err;
    err.message[0] = 0;
    // jpeg_std_error fills the whole handler table, so the two overrides must follow it.
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    err.mgr.emit_message = onJpegMessage;
    bool ok = decodeJpegInto(info, err, data, size, out, error, maxSide);
    // Reached on success and after a jump alike, so decodeJpegInto can return early without
    // freeing anything.
    jpeg_destroy_decompress(&info);
    if (!ok) out = Image{};
    return ok;
}
}  // namespace

bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string& error, int maxSide) {
    if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return decodeJpeg(data, size, out, error, maxSide);
    // Input that ends right after the two-byte JPEG start marker is reported as cut off rather
    // than as "not a PNG".
    if (data && size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        out = Image{};
        error = "truncated";
        return false;
    }
    // Everything else lands here, null and empty input included; decodePng rejects what lacks its
    // signature.
    return decodePng(data, size, out, error, maxSide);
}

bool loadPngFile(const std::string& nameOrPath, Image& out) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance().getFileData(nameOrPath, bytes)) {
        out = Image{};
        ENGINE_LOG_ERROR("image '%s': missing or unreadable", nameOrPath.c_str());
        return false;
    }
    std::string error;
    if (!decodeImage(bytes.data(), bytes.size(), out, error)) {
        ENGINE_LOG_ERROR("image '%s': %s", nameOrPath.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool encodePng(const Image& image, std::vector<uint8_t>& out) {
    out.clear();
    // The row pointers below span the full height, so the buffer must match exactly: a 2x3 picture
    // needs 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return false;
    WriteState st;
    st.out = &out;
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.rgba.data() + static_cast<size_t>(y) * image.width * 4);
    if (!encodeInto(st, image, rows)) {
        // writeBytes may have appended part of a file before the error.
        out.clear();
        return false;
    }
    return true;
}

bool writePngFile(const std::string& path, const Image& image) {
    std::vector<uint8_t> bytes;
    // Encoding comes before opening, since "wb" empties an existing file; a picture that cannot be
    // encoded leaves it untouched.
    if (!encodePng(image, bytes)) {
        ENGINE_LOG_ERROR("image '%s': nothing to write (%dx%d)", path.c_str(), image.width, image.height);
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        ENGINE_LOG_ERROR("image '%s': cannot open for writing", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write. It can fail too, when buffered
    // bytes do not reach the disk.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) ENGINE_LOG_ERROR("image '%s': write failed", path.c_str());
    return ok;
}

}  // namespace engine
