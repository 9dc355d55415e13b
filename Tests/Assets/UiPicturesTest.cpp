// The interface pictures: every button, bar, icon, panel and backdrop the screens open by name
// is in the asset root, decodes, has a sensible size and real content, and the pictures the
// screens lay over one another fit each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Image.h"

namespace {

const std::string kRoot = RALLOX2_RESOURCES_DIR;

bool startsWith(const std::string& s, const char* head) {
    return s.rfind(head, 0) == 0;
}
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The standalone pictures of the screens; the world's own pictures and the sheets live elsewhere.
bool isInterfacePicture(const std::string& file) {
    if (!endsWith(file, ".png") && !endsWith(file, ".jpg")) return false;
    for (const char* dir : {"common/", "mainmenu/", "menu/", "shop/", "ui/"})
        if (startsWith(file, dir)) return true;
    return file == "black.png" || file == "cars/charger2.png" || file == "misc/clock.png";
}

bool isPlainFill(const std::string& file) {
    return file == "black.png" || file == "common/black.png";
}

// The shared list wins when it sits beside the checkout; the copy in this folder keeps the
// test working anywhere else.
std::vector<std::string> interfacePictures() {
    const std::string candidates[] = {std::string(RALLOX2_SOURCE_DIR) + "/../shared/asset-files.txt",
                                      std::string(RALLOX2_SOURCE_DIR) + "/Tests/Assets/asset-files.txt"};
    for (const std::string& path : candidates) {
        std::ifstream in(path);
        if (!in) continue;
        std::vector<std::string> files;
        std::string line;
        while (std::getline(in, line)) {
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
            if (isInterfacePicture(line)) files.push_back(line);
        }
        return files;
    }
    return {};
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Decoded pictures are shared between the tests; a failure is remembered as an empty image.
const engine::Image& picture(const std::string& file) {
    static std::map<std::string, engine::Image> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    engine::Image image;
    std::vector<uint8_t> bytes = readBytes(kRoot + "/" + file);
    std::string error;
    if (bytes.empty() || !engine::decodeImage(bytes.data(), bytes.size(), image, error)) image = engine::Image{};
    return cache.emplace(file, std::move(image)).first->second;
}

uint32_t pixelAt(const engine::Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool isFlat(const engine::Image& image) {
    const uint32_t first = pixelAt(image, 0, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (pixelAt(image, x, y) != first) return false;
    return true;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

TEST(UiPictureList, NamesTheInterfacePictures) {
    std::vector<std::string> files = interfacePictures();
    ASSERT_FALSE(files.empty()) << "no asset list found";
    for (const char* expected : {"ui/button1.png", "mainmenu/Tausta.jpg", "shop/eng1.png", "cars/charger2.png"})
        EXPECT_NE(std::find(files.begin(), files.end(), expected), files.end()) << expected;
}

class UiPictureFile : public ::testing::TestWithParam<std::string> {};

TEST_P(UiPictureFile, ExistsDecodesAndHasContent) {
    const std::string& file = GetParam();
    std::vector<uint8_t> bytes = readBytes(kRoot + "/" + file);
    ASSERT_FALSE(bytes.empty()) << file << " is missing from " << kRoot;
    if (endsWith(file, ".jpg")) {
        // A JPEG starts with the start-of-image marker and ends with the end-of-image marker.
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_TRUE(bytes[0] == 0xFF && bytes[1] == 0xD8) << file << ": no JPEG start marker";
        EXPECT_TRUE(bytes[bytes.size() - 2] == 0xFF && bytes.back() == 0xD9) << file << ": no JPEG end marker";
    } else {
        const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        ASSERT_GE(bytes.size(), sizeof(signature));
        EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin())) << file << ": not a PNG";
    }
    const engine::Image& image = picture(file);
    ASSERT_FALSE(image.empty()) << file << " does not decode";
    EXPECT_LE(std::max(image.width, image.height), 2048) << file;
    if (isPlainFill(file)) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                ASSERT_EQ(pixelAt(image, x, y), 0xFF000000u) << file << " is not opaque black";
        return;
    }
    // Anything the screens scale up needs real pixels to look crisp; thin strips are fine.
    EXPECT_GE(std::max(image.width, image.height), 64) << file;
    EXPECT_GE(std::min(image.width, image.height), 16) << file;
    EXPECT_FALSE(isFlat(image)) << file << " is a single flat colour";
}

INSTANTIATE_TEST_SUITE_P(Listed, UiPictureFile, ::testing::ValuesIn(interfacePictures()), testName);

// Sprites drawn over the game or over panels must be cut out, not boxes.
TEST(UiPictureLook, CutOutPicturesHaveTransparentCorners) {
    const char* cutOuts[] = {"ui/button1.png",
                             "ui/x_button.png",
                             "ui/pause.png",
                             "ui/nosbtn.png",
                             "ui/star_ingame.png",
                             "ui/star_map_shadow.png",
                             "ui/lock.png",
                             "ui/cash2.png",
                             "ui/stopwatch.png",
                             "shop/eng3.png",
                             "cars/charger2.png",
                             "mainmenu/Logo1.png",
                             "mainmenu/MonsterTruck2.png",
                             "ui/puhekupla2.png",
                             "ui/tytto_1024.png",
                             "ui/background.png"};
    for (const char* file : cutOuts) {
        const engine::Image& image = picture(file);
        ASSERT_FALSE(image.empty()) << file;
        for (auto [x, y] : {std::pair<int, int>{0, 0},
                            {image.width - 1, 0},
                            {0, image.height - 1},
                            {image.width - 1, image.height - 1}})
            EXPECT_EQ(pixelAt(image, x, y) >> 24, 0u)
                << file << " corner (" << x << ", " << y << ") is not transparent";
    }
}

// Backdrops fill the screen; a hole would show whatever lies behind them.
TEST(UiPictureLook, BackdropsAreOpaque) {
    for (const char* file : {"mainmenu/Tausta.jpg", "ui/garage5_1024.jpg", "ui/lowbar_dark.jpg", "ui/lowbar5.png"}) {
        const engine::Image& image = picture(file);
        ASSERT_FALSE(image.empty()) << file;
        size_t holes = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) holes += (pixelAt(image, x, y) >> 24) != 0xFF;
        EXPECT_EQ(holes, 0u) << file;
    }
}

// Pictures that the screens stack on one another at the same scale must share their size, and
// a bar's fill is fitted to its background's height.
TEST(UiPictureLook, StackedPicturesMatch) {
    struct Pair {
        const char* a;
        const char* b;
        bool sameWidth;
    };
    const Pair pairs[] = {
        {"ui/nosbtn.png", "ui/noslevel.png", true},
        {"ui/nosbtn.png", "ui/noslevel_frame.png", true},
        {"ui/map_arizona.png", "ui/map_arizona_glow.png", true},
        {"ui/slot.png", "ui/slottap.png", true},
        {"ui/star_indicator.png", "ui/star_indicator_empty.png", true},
        {"ui/star_ingame.png", "ui/star_ingame_shadow.png", true},
        {"ui/star_map.png", "ui/star_map_shadow.png", true},
        {"ui/palkki_empty.png", "ui/palkki_filled.png", true},
        {"ui/palkki_empty3.png", "ui/palkki_filled3.png", true},
        {"ui/rotateleftbtn.png", "ui/rotaterightbtn.png", true},
        {"ui/arrow_left.png", "ui/arrow_right.png", true},
        {"ui/barbg.png", "ui/bar_white.png", false},
    };
    for (const Pair& p : pairs) {
        const engine::Image& a = picture(p.a);
        const engine::Image& b = picture(p.b);
        ASSERT_FALSE(a.empty()) << p.a;
        ASSERT_FALSE(b.empty()) << p.b;
        EXPECT_EQ(a.height, b.height) << p.a << " / " << p.b;
        if (p.sameWidth)
            EXPECT_EQ(a.width, b.width) << p.a << " / " << p.b;
        else
            EXPECT_LT(b.width, a.width) << p.b << " must leave room for the icon of " << p.a;
    }
}

// The fill of a full bar covers its background's trough and nothing left of it: the icon sits there.
TEST(UiPictureLook, BarFillLeavesTheIconSeatFree) {
    const engine::Image& bg = picture("ui/barbg.png");
    const engine::Image& fill = picture("ui/bar_white.png");
    ASSERT_FALSE(bg.empty());
    ASSERT_FALSE(fill.empty());
    ASSERT_EQ(bg.height, fill.height);
    const int offset = bg.width - fill.width;  // the fill is right-aligned on the background
    const int y = fill.height / 2 - fill.height / 8;
    int first = -1, last = -1;
    for (int x = 0; x < fill.width; ++x)
        if ((pixelAt(fill, x, y) >> 24) > 128) {
            if (first < 0) first = x;
            last = x;
        }
    ASSERT_GE(first, 0) << "the fill is empty";
    EXPECT_GT(last - first, fill.width / 2) << "the fill covers too little of its bar";
    // Under the fill the background is its dark trough, not its light rim.
    for (int x : {first + offset + 4, (first + last) / 2 + offset, last + offset - 4}) {
        uint32_t p = pixelAt(bg, x, y);
        int luminance = (int(p & 0xFF) + int(p >> 8 & 0xFF) + int(p >> 16 & 0xFF)) / 3;
        EXPECT_LT(luminance, 80) << "barbg at x " << x << " is not the trough";
    }
}

}  // namespace
