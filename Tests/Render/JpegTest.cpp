// JPEG pictures decode through the same entry as PNG; bad bytes never crash.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <vector>

#include "Image.h"

namespace {
// Builds one-colour JPEGs in memory with libjpeg and passes their bytes to decodeImage. One test
// checks the size and a centre pixel of a whole picture; the other feeds cut, altered and
// over-limit data and checks how a refusal is reported. No files are touched.
std::vector<uint8_t> encodeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &mem, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&info, &rp, 1);
    }
    jpeg_finish_compress(&info);
    // jpeg_finish_compress sets the final mem and size, so the copy has to come after it. The
    // buffer was allocated by jpeg_mem_dest, and destroying the compressor does not release it.
    std::vector<uint8_t> out(mem, mem + size);
    jpeg_destroy_compress(&info);
    free(mem);
    return out;
}
}  // namespace

TEST(JpegDecode, DecodesToOpaqueRgba) {
    std::vector<uint8_t> bytes = encodeJpeg(40, 24, 200, 60, 30);
    engine::Image img;
    std::string error;
    ASSERT_TRUE(engine::decodeImage(bytes.data(), bytes.size(), img, error)) << error;
    EXPECT_EQ(img.width, 40);
    EXPECT_EQ(img.height, 24);
    // Row 12, column 20 gives byte offset (12 * 40 + 20) * 4 = 2000. JPEG is lossy, so colours get
    // a tolerance of 6, while alpha must be exact.
    const uint8_t* px = &img.rgba[(12 * 40 + 20) * 4];
    EXPECT_NEAR(px[0], 200, 6);
    EXPECT_NEAR(px[1], 60, 6);
    EXPECT_NEAR(px[2], 30, 6);
    EXPECT_EQ(px[3], 255);
}

TEST(JpegDecode, BadBytesAreRefusedWithoutACrash) {
    std::vector<uint8_t> bytes = encodeJpeg(64, 64, 10, 20, 30);
    engine::Image img;
    std::string error;
    for (size_t cut : {size_t(2), size_t(3), size_t(20), bytes.size() / 2}) {
        EXPECT_FALSE(engine::decodeImage(bytes.data(), cut, img, error)) << cut;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(img.empty());
    }
    std::vector<uint8_t> flipped = bytes;
    // Starting at 10 leaves the opening marker intact, so the data still looks like a JPEG.
    for (size_t i = 10; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
    engine::decodeImage(flipped.data(), flipped.size(), img, error);  // may or may not decode; must not crash
    std::vector<uint8_t> huge = encodeJpeg(16, 16, 0, 0, 0);
    // The limit of 8 is below the picture's 16-pixel sides.
    EXPECT_FALSE(engine::decodeImage(huge.data(), huge.size(), img, error, 8));
    EXPECT_NE(error.find("too large"), std::string::npos);
}
