// The generated bitmap fonts, the particle files and the fragment programs: each loads the way
// the game loads it, holds what the screens draw with it, and looks the way it should.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BitmapFont.h"
#include "Files.h"
#include "Image.h"
#include "ParticleSystem.h"
#include "PropertyList.h"
#include "Render/RenderTestSupport.h"
#include "TextureCache.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The build supplies both directories. The raw file reads put this root before a relative name
// with a slash between, while the fixtures hand it to FileUtils so that engine calls can take the
// relative name alone.
const std::string kRoot = RALLOX2_RESOURCES_DIR;
const std::string kFontGen = std::string(RALLOX2_BINARY_DIR) + "/Tools/FontGen/FontGen";

// Names are relative to the asset root. What a test expects of a font is chosen from its name, and
// the nine output files expected of FontGen count one description and one page per entry here, so
// a change to this list reaches both.
const char* const kFonts[] = {"font_numbers.fnt", "fonts/rallox2font_lang.fnt",
                              "fonts/rallox2font_white_zoririzo_lang.fnt",
                              "fonts/rallox2font_white_zoririzo_lang_small.fnt"};

bool isNumbersFont(const std::string& file) {
    return file == "font_numbers.fnt";
}
// Of the four names only fonts/rallox2font_lang.fnt matches neither condition, which makes it the
// coloured title font in the tests below.
bool isWhiteFont(const std::string& file) {
    return file.find("_white_") != std::string::npos || isNumbersFont(file);
}

// Leaves out 127 to 159, which are control codes. That gives 95 + 96 = 191 code points, with the
// no-break space 0xA0 and the soft hyphen 0xAD among them.
std::vector<uint32_t> latin1Printable() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c <= 126; ++c) cps.push_back(c);
    for (uint32_t c = 160; c <= 255; ++c) cps.push_back(c);
    return cps;
}

// Digits and signs, plus # and *, whose glyphs are the pictures of the coin and the banknote.
std::vector<uint32_t> numberSigns() {
    std::vector<uint32_t> cps;
    for (char c : std::string(" 0123456789+-.,:/%x#*$")) cps.push_back(static_cast<unsigned char>(c));
    return cps;
}

// Binary mode keeps the bytes as they are, which the byte comparison of FontGen's output needs. A
// file that cannot be opened gives an empty string and no error, so callers have to notice that
// themselves.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test reads from the built asset root, with no renderer: textures keep only their size.
class AssetRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // FileUtils is shared by the whole process, so the earlier root is kept before it is
        // replaced and put back in TearDown.
        mPreviousRoot = FileUtils::getInstance().getAssetRoot();
        FileUtils::getInstance().setAssetRoot(kRoot);
    }
    void TearDown() override {
        // The caches are emptied before the pool is drained, so that objects held by both can go
        // here and the next test starts by loading its files anew.
        BitmapFontCache::getInstance().removeAll();
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::instance().drain();
        FileUtils::getInstance().setAssetRoot(mPreviousRoot);
    }
    std::string mPreviousRoot;
};

// The page picture of a font with its description, read straight from the files.
struct FontPage {
    BitmapFontDescription desc;
    Image page;
};

// Goes round BitmapFont because the tests that use it need pixels, and textures keep only their
// size here. A failure is reported on the spot with its cause and the result is false; out may
// then be half filled, so callers stop with ASSERT_TRUE.
bool loadFontPage(const std::string& file, FontPage& out) {
    int line = 0;
    std::string error;
    if (!parseBitmapFontText(readAll(kRoot + "/" + file), out.desc, line, error)) {
        ADD_FAILURE() << file << " line " << line << ": " << error;
        return false;
    }
    // The page name in a description is relative to the description's own directory, not to the
    // asset root: a page named by fonts/x.fnt is looked for in fonts.
    const std::string dir = fs::path(kRoot + "/" + file).parent_path().string();
    // The size test comes first, so the first page name is read only when there is exactly one.
    if (out.desc.pageFiles.size() != 1 || !loadPngFile(dir + "/" + out.desc.pageFiles[0], out.page)) {
        ADD_FAILURE() << file << ": its single page does not load";
        return false;
    }
    return true;
}

// What the pixels of one glyph hold.
struct InkStats {
    // The three counts below are parts of this one but can overlap: a deep red of (70, 0, 0) is
    // both saturated and dark. White and saturated exclude each other, since a lowest channel of
    // 245 leaves a spread of at most 10.
    int opaque = 0;              // alpha above 200
    int saturated = 0;           // opaque and clearly coloured
    int white = 0;               // opaque and near white
    int dark = 0;                // opaque and dark: the outline
    double r = 0, g = 0, b = 0;  // mean colour of the saturated pixels
};

// Walks the glyph's rectangle on the page and sorts its pixels by colour. A code point without a
// glyph gives all zeros, which the callers catch by asserting that opaque is above 0.
InkStats inkOf(const FontPage& fp, uint32_t cp) {
    InkStats s;
    auto it = fp.desc.glyphs.find(cp);
    if (it == fp.desc.glyphs.end()) return s;
    const Rect& rc = it->second.rect;
    for (int y = static_cast<int>(rc.origin.y); y < static_cast<int>(rc.maxY()); ++y)
        for (int x = static_cast<int>(rc.origin.x); x < static_cast<int>(rc.maxX()); ++x) {
            // Four bytes per pixel, row after row: on a page 512 wide, the pixel at x 3, y 2
            // starts at byte (2 * 512 + 3) * 4 = 4108.
            const uint8_t* p = &fp.page.rgba[(static_cast<size_t>(y) * fp.page.width + x) * 4];
            // Soft edge pixels are left out, as their blended colours would blur the counts.
            if (p[3] <= 200) continue;
            ++s.opaque;
            int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            // The spread between the strongest and weakest channel stands for colourfulness: (255,
            // 200, 40) spreads 215 and counts, (200, 200, 180) spreads 20 and passes for grey.
            if (hi - lo > 60) {
                ++s.saturated;
                s.r += p[0], s.g += p[1], s.b += p[2];
            }
            if (lo >= 245) ++s.white;
            // Weighted brightness, in which green counts most and blue least. Pure blue comes to
            // about 29 and so counts as dark as well as saturated.
            if (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] < 60) ++s.dark;
        }
    // Turns the sums into means; without a saturated pixel they stay 0 and nothing is divided by
    // zero.
    if (s.saturated) s.r /= s.saturated, s.g /= s.saturated, s.b /= s.saturated;
    return s;
}

}  // namespace

// Fonts

class GeneratedFontTest : public AssetRootTest {};

TEST_F(GeneratedFontTest, EachFontLoadsWithItsPageAndHoldsItsLetters) {
    for (const char* file : kFonts) {
        SCOPED_TRACE(file);
        BitmapFont* font = BitmapFont::createFromFile(file);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->getPageCount(), 1u);
        ASSERT_NE(font->getPageTexture(0), nullptr);
        EXPECT_GT(font->getLineHeight(), 0.f);
        EXPECT_GT(font->getBase(), 0.f);
        EXPECT_LT(font->getBase(), font->getLineHeight());
        const std::vector<uint32_t> wanted = isNumbersFont(file) ? numberSigns() : latin1Printable();
        // Gaps are gathered and reported once after the loop, so a font lacking a whole range does
        // not bury the log under one failure per letter.
        std::vector<uint32_t> missing;
        for (uint32_t cp : wanted) {
            const BitmapGlyph* g = font->glyph(cp);
            if (!g) {
                missing.push_back(cp);
                continue;
            }
            EXPECT_GT(g->xAdvance, 0.f) << "U+" << std::hex << cp;
            // Only the spaces may be empty.
            if (cp != ' ' && cp != 0xA0) {
                // The product is 0 as soon as either side is, so one check covers both.
                EXPECT_GT(g->rect.size.width * g->rect.size.height, 0.f) << "U+" << std::hex << cp;
            }
        }
        EXPECT_TRUE(missing.empty()) << missing.size() << " code points without a glyph, the first U+" << std::hex
                                     << (missing.empty() ? 0u : missing.front());
    }
}

TEST_F(GeneratedFontTest, LetterFontsKernTheirPairs) {
    for (const char* file : kFonts) {
        if (isNumbersFont(file)) continue;
        SCOPED_TRACE(file);
        BitmapFont* font = BitmapFont::createFromFile(file);
        ASSERT_NE(font, nullptr);
        // Negative kerning draws the second letter closer to the first. The pair of upright stems
        // further down must stay at 0, which shows that the adjustment is not applied to all pairs
        // alike.
        EXPECT_LT(font->kerning('A', 'V'), 0.f);
        EXPECT_LT(font->kerning('T', 'o'), 0.f);
        EXPECT_EQ(font->kerning('H', 'H'), 0.f);
    }
}

TEST_F(GeneratedFontTest, CoinAndNoteAreDrawnInColour) {
    for (const char* file : kFonts) {
        SCOPED_TRACE(file);
        FontPage fp;
        ASSERT_TRUE(loadFontPage(file, fp));
        InkStats coin = inkOf(fp, '#'), note = inkOf(fp, '*');
        ASSERT_GT(coin.opaque, 0);
        ASSERT_GT(note.opaque, 0);
        // Mostly colour, and the right colour: gold and green.
        EXPECT_GT(coin.saturated * 2, coin.opaque);
        // Gold means red above green and green well above blue: a mean of (230, 180, 60) passes,
        // since 230 > 180 and 180 > 120.
        EXPECT_GT(coin.r, coin.g);
        EXPECT_GT(coin.g, coin.b + 60);
        EXPECT_GT(note.saturated * 2, note.opaque);
        EXPECT_GT(note.g, note.r + 40);
        EXPECT_GT(note.g, note.b + 40);
        // Wider than tall, as banknotes are; the coin is round.
        const Rect& coinRect = fp.desc.glyphs.at('#').rect;
        const Rect& noteRect = fp.desc.glyphs.at('*').rect;
        EXPECT_NEAR(coinRect.size.width, coinRect.size.height, 3.f);
        // A note 20 pixels high has to be more than 28 wide.
        EXPECT_GT(noteRect.size.width, noteRect.size.height * 1.4f);
    }
}

TEST_F(GeneratedFontTest, WhiteFontsAreWhiteWithADarkOutlineAndTheTitleFontIsWarm) {
    for (const char* file : kFonts) {
        SCOPED_TRACE(file);
        FontPage fp;
        ASSERT_TRUE(loadFontPage(file, fp));
        for (uint32_t cp :
             isNumbersFont(file) ? std::vector<uint32_t>{'0', '8'} : std::vector<uint32_t>{'H', 'e', 0xC4}) {
            InkStats s = inkOf(fp, cp);
            ASSERT_GT(s.opaque, 0) << "U+" << std::hex << cp;
            // The outline keeps the letter readable on light ground as on dark.
            EXPECT_GT(s.dark * 10, s.opaque) << "U+" << std::hex << cp;
            if (isWhiteFont(file)) {
                // Shares are compared by multiplying, which avoids integer division: 30 white of
                // 100 opaque gives 120 > 100, so more than a quarter is white.
                EXPECT_GT(s.white * 4, s.opaque) << "U+" << std::hex << cp;
                // Not one coloured pixel is allowed here, so a tint in the fill or the outline
                // shows up even where the share of white still holds.
                EXPECT_EQ(s.saturated, 0) << "U+" << std::hex << cp;
            } else {
                EXPECT_EQ(s.white, 0) << "U+" << std::hex << cp;
                EXPECT_GT(s.saturated * 3, s.opaque) << "U+" << std::hex << cp;
                EXPECT_GT(s.r, s.b + 100) << "U+" << std::hex << cp;
            }
        }
    }
}

TEST_F(GeneratedFontTest, ContactSheetShowsEveryFont) {
    Image sheet;
    ASSERT_TRUE(loadPngFile(kRoot + "/contact-sheet-fonts.png", sheet));
    float lines = 0;
    for (const char* file : kFonts) {
        BitmapFont* font = BitmapFont::createFromFile(file);
        ASSERT_NE(font, nullptr) << file;
        lines += font->getLineHeight();
    }
    // At least a line of glyphs and three sample lines of each font.
    EXPECT_GT(sheet.height, static_cast<int>(lines * 4));
    EXPECT_GE(sheet.width, 1024);
}

// FontGen itself

namespace {
// The process number keeps test runs going on at the same time apart, and the word passed in keeps
// tests of one run apart. Leftovers are deleted but the directory is not created; that is left to
// FontGen.
fs::path scratch(const std::string& what) {
    fs::path p = fs::temp_directory_path() / ("fontgen-" + what + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    return p;
}
}  // namespace

TEST(FontGenTool, WritesTheSameBytesAgain) {
    const fs::path out = scratch("again");
    // The quotes let the paths contain spaces. Only normal output is thrown away, so error
    // messages still reach the test log.
    const std::string cmd = "\"" + kFontGen + "\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), out).string());
    // Four descriptions, four pages, the contact sheet.
    EXPECT_EQ(files.size(), 9u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string again = readAll((out / file).string());
        // Since readAll returns an empty string for an unreadable file, two failed reads would
        // otherwise compare as equal.
        ASSERT_FALSE(again.empty());
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary files.
        EXPECT_TRUE(again == readAll(kRoot + "/" + file)) << "differs from the build's copy";
    }
    fs::remove_all(out);
}

TEST(FontGenTool, FailsWithoutTheScalableFontAndWritesNoFont) {
    const fs::path out = scratch("nofont");
    // The second argument names the scalable font to draw from, here a path that does not exist.
    const std::string cmd = "\"" + kFontGen + "\" \"" + out.string() + "\" /nonexistent/NoSuchFont.ttf 2> /dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(fs::exists(out / "font_numbers.fnt"));
    // Not even the directory may appear, so the font has to be found missing before output for it
    // begins.
    EXPECT_FALSE(fs::exists(out / "fonts"));
    fs::remove_all(out);
}

// Particle files

namespace {

// Lets the test see where the particles went.
class ParticleProbe : public ParticleSystem {
public:
    Vec2 meanPosition() const {
        Vec2 sum;
        for (int i = 0; i < mCount; ++i) sum += mParticles[static_cast<size_t>(i)].pos;
        // Without live particles the sum is returned as it is, which avoids dividing by zero.
        return mCount ? sum / static_cast<float>(mCount) : sum;
    }
    // Asks for a particle on either side of zero along both axes, not for one in each quarter: two
    // at (-1, 1) and (1, -1) are enough. A coordinate of exactly 0 counts for neither side.
    bool spreadsBothWays() const {
        bool left = false, right = false, up = false, down = false;
        for (int i = 0; i < mCount; ++i) {
            const Vec2& p = mParticles[static_cast<size_t>(i)].pos;
            left |= p.x<0, right |= p.x> 0, up |= p.y > 0, down |= p.y < 0;
        }
        return left && right && up && down;
    }
};

struct ParticleCase {
    const char* file;
    const char* texture;
    bool additive;
    bool rises;  // the particles head upwards; otherwise they scatter every way
    bool burst;  // emits once, briefly, and dies out
    bool warm;   // fire colours; otherwise grey or cool
};

const ParticleCase kParticles[] = {
    {"misc/hellfire.plist", "fire.png", true, true, false, true},
    {"misc/simplesmoke.plist", "smoke.png", false, true, false, false},
    {"misc/touchtrail.plist", "touch2.png", true, false, true, false},
};

}  // namespace

class ParticleFileTest : public AssetRootTest {};

TEST_F(ParticleFileTest, EachFileMakesAParticleSystemWithoutFaults) {
    for (const ParticleCase& c : kParticles) {
        SCOPED_TRACE(c.file);
        PlistValue dict = readPropertyListDictionary(c.file);
        ASSERT_TRUE(dict.isDict());
        EXPECT_EQ(dict["textureFileName"].asString(), c.texture);
        // Has to be in place before create, whose messages about bad values and missing pictures
        // are counted below.
        rendertest::LogCapture log;
        ParticleSystem* ps = ParticleSystem::create(c.file);
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(log.countContaining("unusable values"), 0u) << "a key the system cannot use";
        EXPECT_EQ(ps->isBlendAdditive(), c.additive);
        EXPECT_GT(ps->getTotalParticles(), 0);
        EXPECT_GT(ps->getEmissionRate(), 0.f);
        EXPECT_GT(ps->getLife(), 0.f);
        // A duration above 0 marks an effect that stops emitting by itself; the lasting effects
        // must have 0 or less.
        EXPECT_EQ(ps->getDuration() > 0.f, c.burst);
        // Every particle ends invisible, so none blinks out.
        EXPECT_EQ(ps->getEndColor().a, 0.f);
        // The variation has to be 0 too, or single particles could end with some alpha left
        // despite the end colour.
        EXPECT_EQ(ps->getEndColorVar().a, 0.f);
        const Color4F& start = ps->getStartColor();
        if (c.warm) {
            EXPECT_GT(start.r, start.g);
            EXPECT_GT(start.g, start.b);
        } else {
            // Equal channels pass, so plain grey counts as not warm.
            EXPECT_GE(start.b, start.r);
        }
        // The picture is found beside the file.
        EXPECT_EQ(log.countContaining("not found"), 0u);
        EXPECT_NE(ps->getTexture(), nullptr);
    }
}

TEST_F(ParticleFileTest, ParticlesMoveAndLiveAsTheEffectWants) {
    for (const ParticleCase& c : kParticles) {
        SCOPED_TRACE(c.file);
        auto* probe = new ParticleProbe();
        // Hands the probe to the autorelease pool, which TearDown drains, so the test must not
        // delete it.
        probe->autorelease();
        // The full path goes along with the values so that the picture can be looked up beside the
        // file.
        ASSERT_TRUE(probe->initWithDictionary(readPropertyListDictionary(c.file), kRoot + "/" + c.file));
        // A fixed seed, set before the first update, makes the random spread the same on every
        // run.
        probe->setRandomSeed(7);
        // Thirty frames of a sixtieth make half a second, early enough for a burst to have
        // particles alive. The 120 frames further down add two seconds.
        for (int frame = 0; frame < 30; ++frame) probe->update(1.f / 60.f);
        ASSERT_GT(probe->getParticleCount(), 0);
        EXPECT_LE(probe->getParticleCount(), probe->getTotalParticles());
        if (c.rises)
            EXPECT_GT(probe->meanPosition().y, 5.f);
        else
            EXPECT_TRUE(probe->spreadsBothWays());
        for (int frame = 0; frame < 120; ++frame) probe->update(1.f / 60.f);
        if (c.burst)
            EXPECT_EQ(probe->getParticleCount(), 0) << "a burst is over within two and a half seconds";
        else
            EXPECT_GT(probe->getParticleCount(), 0) << "a lasting effect keeps going";
    }
}

// Fragment programs

namespace {

const char* const kPrograms[] = {"misc/frag_blur.csh", "misc/frag_blur_hor.csh", "misc/frag_blur_vert.csh",
                                 "misc/frag_bright_pass.csh", "misc/frag_normal.csh"};

class FragmentProgramTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        // The base fixture goes first here and last in TearDown, so the root is swapped only while
        // the render test is set up.
        rendertest::RenderTest::SetUp();
        mPreviousRoot = FileUtils::getInstance().getAssetRoot();
        FileUtils::getInstance().setAssetRoot(kRoot);
    }
    void TearDown() override {
        FileUtils::getInstance().setAssetRoot(mPreviousRoot);
        rendertest::RenderTest::TearDown();
    }

    // The empty first argument stands for the standard vertex program, and the file name goes
    // along as a label. Callers take a handle of 0 as failure.
    ProgramHandle program(const std::string& file) {
        std::string source;
        EXPECT_TRUE(FileUtils::getInstance().getStringFromFile(file, source)) << file;
        return mRenderer->createProgram("", source, file);
    }

    // Draws the picture 1:1 in the middle of the window through the program; a negative
    // blurSize leaves the uniform unset, for programs without one.
    Image drawThrough(ProgramHandle p, const Image& picture, float blurSize) {
        Sprite* s = Sprite::createWithTexture(texture(picture));
        s->setShaderProgram(p);
        s->setPosition(rendertest::kWidth / 2.f, rendertest::kHeight / 2.f);
        mScene->addChild(s);
        // Uniforms belong to the program, not the sprite, and this one must be set before the
        // drawing below.
        if (blurSize >= 0.f) mRenderer->setUniform(p, "blurSize", &blurSize, 1);
        return drawAndRead();
    }

    std::string mPreviousRoot;
};

}  // namespace

TEST_F(FragmentProgramTest, EachCompilesAndLinksWithTheStandardVertexProgram) {
    for (const char* file : kPrograms) {
        SCOPED_TRACE(file);
        rendertest::LogCapture log;
        EXPECT_NE(program(file), 0u);
        // Whatever is logged counts as a failure, so a program that links but draws a warning does
        // not pass.
        for (const std::string& line : log.lines()) ADD_FAILURE() << line;
    }
}

TEST_F(FragmentProgramTest, BlursSpreadALitPixelAlongTheirOwnAxes) {
    struct Case {
        const char* file;
        bool takesBlurSize;
        int minWidth, maxWidth, minHeight, maxHeight;  // of the lit pixels
    } cases[] = {
        {"misc/frag_normal.csh", false, 1, 1, 1, 1},
        {"misc/frag_blur_hor.csh", true, 7, 9, 1, 1},
        {"misc/frag_blur_vert.csh", true, 1, 1, 7, 9},
        {"misc/frag_blur.csh", true, 3, 3, 3, 3},
    };
    constexpr int kSide = 64;
    Image picture = rendertest::solidImage(kSide, kSide, {0, 0, 0, 255});
    // The pixel at (32, 32), byte (32 * 64 + 32) * 4 = 8320. Its alpha is already 255, so only the
    // three colours are raised.
    uint8_t* lit = &picture.rgba[(static_cast<size_t>(kSide / 2) * kSide + kSide / 2) * 4];
    lit[0] = lit[1] = lit[2] = 255;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Otherwise the sprite of the case before would still be in the scene and be drawn along
        // with the new one.
        mScene->removeAllChildren();
        ProgramHandle p = program(c.file);
        ASSERT_NE(p, 0u);
        // Texture coordinates run from 0 to 1 across the picture, so 1/64 is a step of one pixel.
        Image out = drawThrough(p, picture, c.takesBlurSize ? 1.f / kSide : -1.f);
        rendertest::PixelBox box;
        long energy = 0;
        const int x0 = rendertest::kWidth / 2 - kSide / 2, y0 = rendertest::kHeight / 2 - kSide / 2;
        for (int y = y0; y < y0 + kSide; ++y)
            for (int x = x0; x < x0 + kSide; ++x) {
                int v = rendertest::pixelAt(out, x, y).r;
                // Added before the threshold, so the faint tails of a blur count towards the total
                // light although they do not widen the box.
                energy += v;
                if (v <= 10) continue;
                // The first lit pixel sets all four edges; later ones can only push them outwards.
                if (box.count++ == 0) {
                    box.minX = box.maxX = x;
                    box.minY = box.maxY = y;
                }
                box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
            }
        ASSERT_FALSE(box.empty());
        // Both edges are lit pixels themselves, hence the 1: a box from 40 to 46 is 7 wide.
        const int w = box.maxX - box.minX + 1, h = box.maxY - box.minY + 1;
        EXPECT_GE(w, c.minWidth);
        EXPECT_LE(w, c.maxWidth);
        EXPECT_GE(h, c.minHeight);
        EXPECT_LE(h, c.maxHeight);
        // Blurring moves light about without making or losing it.
        EXPECT_NEAR(static_cast<double>(energy), 255.0, 255.0 * 0.1);
    }
}

TEST_F(FragmentProgramTest, BrightPassKeepsTheBrightPartsOnly) {
    // Three upright stripes: dark, middle and bright grey.
    constexpr int kSide = 60;
    const int greys[] = {70, 153, 235};
    Image picture = rendertest::solidImage(kSide, kSide, {0, 0, 0, 255});
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * kSide + x) * 4];
            // Stripes are 20 pixels wide, so x / 20 runs from 0 to 2 over the 60 columns and picks
            // the grey.
            p[0] = p[1] = p[2] = static_cast<uint8_t>(greys[x / 20]);
        }
    ProgramHandle p = program("misc/frag_bright_pass.csh");
    ASSERT_NE(p, 0u);
    Image out = drawThrough(p, picture, -1.f);
    const int left = rendertest::kWidth / 2 - kSide / 2, cy = rendertest::kHeight / 2;
    // Samples the middle of a stripe, at 10, 30 or 50 pixels from the picture's left edge, clear
    // of the borders between greys.
    auto stripe = [&](int i) { return rendertest::pixelAt(out, left + 10 + 20 * i, cy).r; };
    EXPECT_LE(stripe(0), 3) << "dark parts are dropped";
    // In whole numbers the two limits are 30 and 122, so the middle grey must come out from 31 to
    // 121: dimmed, but neither dropped nor kept.
    EXPECT_GT(stripe(1), 153 / 5) << "the middle fades, no hard cut";
    EXPECT_LT(stripe(1), 153 * 4 / 5);
    EXPECT_NEAR(stripe(2), 235, 4) << "bright parts are kept as they are";
}
