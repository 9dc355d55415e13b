// PNG reading and writing: every colour type becomes straight RGBA8, bad bytes are refused with
// one log line naming the file, never a crash.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "Image.h"
#include "RenderTestSupport.h"

using namespace engine;
using rendertest::LogCapture;

namespace {

// Checks PNG decoding and encoding both in memory and through files. PngLayout describes a picture
// that writeLayout turns into PNG bytes with libpng directly, so decodePng is tested on formats
// encodePng does not produce. The other helpers forge header sizes, make varied pixels and write
// temporary files. The tests cover the round trip, the conversion to RGBA8, the wording and
// logging of refusals, and single-byte damage; a refused decode must leave an error text and an
// empty image.
struct PngLayout {
    int width = 1, height = 1;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    bool interlace = false;
    std::vector<uint8_t> pixels;  // packed rows as libpng wants them
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;
    bool grayKey = false;
    uint16_t grayKeyValue = 0;
};

// libpng calls this for each piece of output; the io pointer is the vector that writeLayout handed
// to png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Writes PNGs in formats our encoder never makes, so the decoder's conversions get exercised.
std::vector<uint8_t> writeLayout(const PngLayout& layout) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<size_t>(layout.height));
    // Rows are taken to be equally long and already packed, so height must not be zero. The
    // interlaced case has 24 bytes for 2 rows, which gives a stride of 12.
    size_t stride = layout.pixels.size() / layout.height;
    for (int y = 0; y < layout.height; ++y) rows[y] = const_cast<png_bytep>(layout.pixels.data() + y * stride);
    // libpng reports errors by jumping back here. The vectors are built before this point so that
    // the jump does not skip their construction, and the caller sees an empty result as failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
                 layout.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // PNG requires the palette ahead of its transparency chunk. The alpha list may be shorter than
    // the palette, in which case the remaining entries are opaque.
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    if (!layout.paletteAlpha.empty())
        png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()), nullptr);
    if (layout.grayKey) {
        // For grey pictures the transparency chunk holds one grey value instead of an alpha list;
        // pixels equal to it become fully transparent.
        png_color_16 key{};
        key.gray = layout.grayKeyValue;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The bitwise form of the CRC that PNG chunks use. Subtracting the low bit from zero gives a mask
// of all ones or all zeros, so the polynomial is applied only when a one is shifted out.
uint32_t crc32Of(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

// A valid PNG whose header claims another size (with a correct checksum).
std::vector<uint8_t> withHeaderSize(uint32_t w, uint32_t h) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(encodePng(rendertest::solidImage(1, 1, {1, 2, 3, 255}), bytes));
    // PNG integers are big-endian: 9000 is 0x2328 and is stored as 00 00 23 28.
    auto put32 = [&](size_t at, uint32_t v) {
        bytes[at] = uint8_t(v >> 24), bytes[at + 1] = uint8_t(v >> 16), bytes[at + 2] = uint8_t(v >> 8),
        bytes[at + 3] = uint8_t(v);
    };
    // The signature takes 8 bytes, then the chunk length and type take 4 each, so width starts at
    // 16 and height at 20. The checksum must be recomputed last, or the decoder could refuse the
    // file for its checksum and not for its size.
    put32(16, w);
    put32(20, h);
    put32(29, crc32Of(&bytes[12], 17));  // over "IHDR" and its 13 data bytes
    return bytes;
}

// Each channel follows its own formula, so swapped channels, rows or columns show up in a
// comparison. Alpha varies too: it is 255 at x = 0 and 201 at x = 6, which would expose
// premultiplied colours.
Image patternImage(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.rgba.insert(img.rgba.end(), {uint8_t(x * 37), uint8_t(y * 53), uint8_t(x * y), uint8_t(255 - x * 9)});
    return img;
}

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "pngtest_" + name;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty vector may have a null data pointer, so fwrite is skipped for it. Buffered bytes
    // can still fail to reach the disk at close, so the result of fclose counts as well, and the
    // file is closed even after a short write.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

TEST(PngTest, EncodeThenDecodeGivesThePixelsBack) {
    Image img = patternImage(7, 5);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(encodePng(img, bytes));
    Image back;
    std::string error;
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.rgba, img.rgba);

    std::string path = tempPath("roundtrip.png");
    ASSERT_TRUE(writePngFile(path, img));
    Image fromFile;
    ASSERT_TRUE(loadPngFile(path, fromFile));
    EXPECT_EQ(fromFile.rgba, img.rgba);
    std::remove(path.c_str());

    // A 3 x 3 picture needs 36 bytes; with only 5 the encoder must refuse and not read past the
    // end.
    Image broken;
    broken.width = 3;
    broken.height = 3;
    broken.rgba.resize(5);
    EXPECT_FALSE(encodePng(broken, bytes));
}

TEST(PngTest, EveryColourTypeBecomesStraightRgba8) {
    struct Case {
        const char* name;
        PngLayout layout;
        std::vector<uint8_t> expected;  // RGBA of each pixel
    };
    PngLayout gray8;
    gray8.width = 2, gray8.colorType = PNG_COLOR_TYPE_GRAY, gray8.pixels = {100, 200};
    PngLayout gray1;
    gray1.width = 3, gray1.colorType = PNG_COLOR_TYPE_GRAY, gray1.bitDepth = 1, gray1.pixels = {0xa0};  // 1,0,1
    PngLayout grayAlpha;
    grayAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA, grayAlpha.pixels = {50, 128};
    // The first pixel equals the key and gets alpha 0 but keeps its grey of 100; the second stays
    // opaque.
    PngLayout grayKeyed;
    grayKeyed.width = 2, grayKeyed.colorType = PNG_COLOR_TYPE_GRAY, grayKeyed.pixels = {100, 7};
    grayKeyed.grayKey = true, grayKeyed.grayKeyValue = 100;
    PngLayout palette8;
    palette8.width = 2, palette8.colorType = PNG_COLOR_TYPE_PALETTE, palette8.pixels = {0, 1};
    palette8.palette = {{255, 0, 0}, {10, 20, 30}}, palette8.paletteAlpha = {255, 40};
    // Two 4-bit indices share a byte with the high half first, so 0x10 means entry 1, then entry
    // 0.
    PngLayout palette4;
    palette4.width = 2, palette4.colorType = PNG_COLOR_TYPE_PALETTE, palette4.bitDepth = 4, palette4.pixels = {0x10};
    palette4.palette = {{1, 2, 3}, {4, 5, 6}};
    PngLayout rgb8;
    rgb8.colorType = PNG_COLOR_TYPE_RGB, rgb8.pixels = {9, 8, 7};
    // 16-bit samples are stored high byte first, and the expected result is that high byte: 0xabcd
    // becomes 0xab.
    PngLayout rgb16;
    rgb16.colorType = PNG_COLOR_TYPE_RGB, rgb16.bitDepth = 16, rgb16.pixels = {0xab, 0xcd, 0x12, 0x34, 0xff, 0x00};
    PngLayout rgba16;
    rgba16.colorType = PNG_COLOR_TYPE_RGBA, rgba16.bitDepth = 16,
    rgba16.pixels = {0x80, 0x00, 0x40, 0x00, 0x20, 0x00, 0x10, 0x00};
    // Pixels are given in ordinary row order; libpng spreads them over the interlace passes when
    // writing, so decoding must return the same bytes.
    PngLayout interlaced;
    interlaced.width = 3, interlaced.height = 2, interlaced.interlace = true;
    interlaced.colorType = PNG_COLOR_TYPE_RGBA;
    for (int i = 0; i < 6; ++i)
        interlaced.pixels.insert(interlaced.pixels.end(), {uint8_t(i), uint8_t(10 * i), 3, 200});

    std::vector<uint8_t> interlacedExpected = interlaced.pixels;
    Case cases[] = {
        {"gray 8-bit", gray8, {100, 100, 100, 255, 200, 200, 200, 255}},
        {"gray 1-bit", gray1, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"gray with alpha", grayAlpha, {50, 50, 50, 128}},
        {"gray with a transparent key", grayKeyed, {100, 100, 100, 0, 7, 7, 7, 255}},
        {"palette with alpha", palette8, {255, 0, 0, 255, 10, 20, 30, 40}},
        {"palette 4-bit", palette4, {4, 5, 6, 255, 1, 2, 3, 255}},
        {"rgb 8-bit", rgb8, {9, 8, 7, 255}},
        {"rgb 16-bit", rgb16, {0xab, 0x12, 0xff, 255}},
        {"rgba 16-bit", rgba16, {0x80, 0x40, 0x20, 0x10}},
        {"interlaced", interlaced, interlacedExpected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = writeLayout(c.layout);
        ASSERT_FALSE(bytes.empty());
        Image img;
        std::string error;
        ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), img, error)) << error;
        EXPECT_EQ(img.width, c.layout.width);
        EXPECT_EQ(img.height, c.layout.height);
        EXPECT_EQ(img.rgba, c.expected);
    }
}

TEST(PngTest, BadFilesAreRefusedWithOneLineNamingTheFile) {
    std::vector<uint8_t> good;
    ASSERT_TRUE(encodePng(patternImage(16, 16), good));
    std::vector<uint8_t> wide;
    // A picture exactly at the side limit must still decode, which pins the limit as inclusive.
    ASSERT_TRUE(encodePng(rendertest::solidImage(kMaxImageSide, 1, {0, 0, 0, 255}), wide));
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        const char* error;  // null: decodes
    } cases[] = {
        {"truncated.png", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "truncated"},
        {"cut-in-signature.png", std::vector<uint8_t>(good.begin(), good.begin() + 5), "truncated"},
        {"not-a-png.png", std::vector<uint8_t>{'<', 'h', 't', 'm', 'l', '>', 'h', 'i', '!', '\n'}, "not a PNG"},
        {"empty.png", {}, "not a PNG"},
        {"too-wide.png", withHeaderSize(9000, 10), "too large: 9000x10"},
        {"too-tall.png", withHeaderSize(10, 8193), "too large: 10x8193"},
        {"widest-allowed.png", wide, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Image img;
        std::string error;
        bool ok = decodePng(c.bytes.data(), c.bytes.size(), img, error);
        EXPECT_EQ(ok, c.error == nullptr);
        if (c.error) {
            // The decoder's own error is compared exactly. The log line below only has to contain
            // it, next to the path.
            EXPECT_EQ(error, c.error);
            EXPECT_TRUE(img.empty());
        }

        std::string path = tempPath(c.file);
        ASSERT_TRUE(writeBytes(path, c.bytes));
        // A new capture for each case keeps the count of one line free of messages from earlier
        // cases.
        LogCapture log;
        EXPECT_EQ(loadPngFile(path, img), c.error == nullptr);
        if (c.error) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
            EXPECT_NE(log.lines()[0].find(c.error), std::string::npos) << log.lines()[0];
        } else {
            EXPECT_TRUE(log.lines().empty());
            EXPECT_EQ(img.width, kMaxImageSide);
        }
        std::remove(path.c_str());
    }

    LogCapture log;
    Image img;
    EXPECT_FALSE(loadPngFile(tempPath("no-such-file.png"), img));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no-such-file.png"), std::string::npos);
}

TEST(PngTest, DamagedBytesAnywhereNeverCrashTheDecoder) {
    std::vector<uint8_t> good;
    ASSERT_TRUE(encodePng(patternImage(12, 9), good));
    int refused = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        // One mask flips the whole byte and the other only its lowest bit, so both gross and
        // slight damage are tried at each position.
        for (uint8_t mask : {uint8_t(0xff), uint8_t(0x01)}) {
            std::vector<uint8_t> bad = good;
            bad[i] ^= mask;
            Image img;
            std::string error;
            if (!decodePng(bad.data(), bad.size(), img, error)) {
                ++refused;
                EXPECT_FALSE(error.empty());
                EXPECT_TRUE(img.empty());
            } else {
                // Some changes may still decode; then the pixel buffer must match the size the
                // image reports.
                EXPECT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
            }
        }
        Image img;
        std::string error;
        // Each proper prefix must be refused. Length zero is left out here because the empty file
        // has its own case above.
        if (i > 0) {
            EXPECT_FALSE(decodePng(good.data(), i, img, error)) << "cut at " << i;
        }
    }
    // Checksums catch nearly every change.
    EXPECT_GT(refused, static_cast<int>(good.size()));
}
