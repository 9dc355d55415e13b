// LevelGen itself: the same recipes give the same bytes, --check tells a good level from a broken
// one and says what is wrong, --draw makes a picture of a whole level.
#include <fstream>
#include <nlohmann/json.hpp>

#include "Image.h"
#include "LevelsTestSupport.h"

using namespace leveltests;
using Json = nlohmann::json;

namespace {

// Both tests that go over the whole set loop over this list, so a level numbered above 30 is
// neither compared nor checked until the bound is raised.
std::vector<std::string> allFiles() {
    std::vector<std::string> files;
    for (int n = 1; n <= 30; ++n) files.push_back(levelFile(n));
    files.push_back(kGarageFile);
    return files;
}

class LevelGenToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDir = makeTempDir();
        // The tests build paths by appending to mDir; an empty one would turn "/a" into a
        // directory at the root of the file system.
        ASSERT_FALSE(mDir.empty());
    }
    void TearDown() override { removeDir(mDir); }
    std::string mDir;
};

}  // namespace

TEST_F(LevelGenToolTest, TwoRunsWriteTheSameBytesAsTheBuild) {
    for (const char* run : {"/a", "/b"}) {
        ASSERT_EQ(std::system(("mkdir -p '" + mDir + run + "'").c_str()), 0);
        std::string out;
        ASSERT_EQ(runLevelGen("'" + recipeDir() + "' '" + mDir + run + "'", &out), 0) << out;
    }
    for (const std::string& f : allFiles()) {
        std::string a = readFile(mDir + "/a/" + f), b = readFile(mDir + "/b/" + f);
        // Two empty strings would compare equal below, so a run that wrote nothing must be caught
        // here first.
        ASSERT_FALSE(a.empty()) << f;
        EXPECT_EQ(a, b) << f;
        EXPECT_EQ(a, readFile(std::string(RALLOX2_RESOURCES_DIR) + "/" + f)) << f << " differs from the build's";
    }
}

TEST_F(LevelGenToolTest, CheckPassesEveryBuiltLevel) {
    for (const std::string& f : allFiles()) {
        std::string out;
        // No --sheet is passed, so the tool has to find the sheet document by itself; the last
        // expectation fails if it reports that it has none.
        EXPECT_EQ(runLevelGen("--check '" + std::string(RALLOX2_RESOURCES_DIR) + "/" + f + "'", &out), 0) << out;
        EXPECT_NE(out.find(": ok"), std::string::npos) << out;
        EXPECT_EQ(out.find("no sheet document"), std::string::npos) << "the build's sheet document was not used";
    }
}

// Each case breaks one rule in a copy of level 5 and expects --check to say so.
struct Breakage {
    // Becomes part of the test's name in gtest, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    void (*apply)(Json& level);
    // Looked for anywhere in the tool's output, so a distinctive piece of the message is enough.
    const char* expected;
};

// The pointer leads into the sprites array and holds only until that array grows or shrinks. Null
// if no sprite has the name, so the cases below rely on names that level 5 really has.
Json* spriteNamed(Json& level, const std::string& name) {
    for (Json& s : level["sprites"])
        if (s["name"] == name) return &s;
    return nullptr;
}

// Templates stay, since they are not placed in the level. Going backwards keeps the indices still
// to visit valid, because an erase shifts only the elements after it.
void eraseTagged(Json& level, int tag) {
    Json& sprites = level["sprites"];
    for (size_t i = sprites.size(); i-- > 0;)
        if (sprites[i].value("tag", 0) == tag && !sprites[i].value("template", false)) sprites.erase(i);
}

// The lambdas capture nothing, which lets them convert to plain function pointers. Each gets a
// freshly parsed level, so breakages do not add up.
const Breakage kBreakages[] = {
    {"NoFinish", [](Json& l) { eraseTagged(l, 12); }, "0 finish lines"},
    {"NoCoins", [](Json& l) { eraseTagged(l, 11); }, "0 coins"},
    {"NoJumps", [](Json& l) { eraseTagged(l, 5); }, "no jump (tag 5)"},
    {"NoShadow", [](Json& l) { spriteNamed(l, "dodge_shadow")->operator[]("name") = "shadow"; }, "dodge_shadow"},
    {"NoNearLayer", [](Json& l) { l["parallaxes"].erase(l["parallaxes"].size() - 1); }, "close_parallax"},
    {"NoFog",
     [](Json& l) {
         // Takes the last parallax by position and not by name, as NoNearLayer does, so both cases
         // depend on the order in the document.
         Json& sprites = l["parallaxes"].back()["sprites"];
         for (size_t i = sprites.size(); i-- > 0;)
             if (sprites[i]["sprite"].get<std::string>().rfind("fog_", 0) == 0) sprites.erase(i);
     },
     "fog2"},
    {"BoxOnTheStart",
     [](Json& l) {
         Json box = {{"name", "box_start"},
                     {"tag", 15},
                     {"sheet", "Rallox2Sheet1"},
                     {"sprite", "boxi_scaled_light"},
                     {"position", {200, 130}}};
         l["sprites"].push_back(box);
     },
     "in the way of the start drop"},
    {"CoinBeyondTheFinish",
     [](Json& l) {
         // A copy, so the push below cannot disturb it. It keeps the original's tag and picture,
         // and only the name and the x change, to 100 units past the finish sprite.
         Json coin = *spriteNamed(l, "coin_001");
         coin["name"] = "coin_late";
         coin["position"][0] = (*spriteNamed(l, "finish2_512"))["position"][0].get<double>() + 100;
         l["sprites"].push_back(coin);
     },
     "beyond the finish"},
    {"BumpOnTheStart",
     [](Json& l) {
         Json& ground = *spriteNamed(l, "ground_01");
         // Terrain points are relative to the sprite's position: the origin is added to compare
         // with 192, which is 6 m at 32 units a metre, and subtracted again for the new point.
         const double origin = ground["position"][0].get<double>();
         Json& points = ground["terrain"]["points"];
         // A point 6 m into the start run lifts it into a hump.
         for (size_t i = 0; i < points.size(); ++i)
             if (points[i][0].get<double>() + origin > 192) {
                 // Inserted before the first point beyond 192. The break has to follow: the old
                 // point moves to i + 1 and would match again on every round, so the loop would
                 // never end.
                 points.insert(points.begin() + static_cast<long>(i), Json::array({192 - origin, 150}));
                 break;
             }
     },
     "not level ground"},
    {"WreckNamedWrongly",
     [](Json& l) {
         // Tag and picture belong together here; only the name differs from the sprite's, and that
         // is the rule under test.
         Json w = {{"name", "old_car"},
                   {"tag", 47},
                   {"sheet", "Rallox2Sheet1"},
                   {"sprite", "cadillac1_scaled"},
                   {"position", {2000, 200}}};
         l["sprites"].push_back(w);
     },
     "must be named cadillac1_scaled"},
    {"FireOnTheOpenRoad",
     [](Json& l) {
         // 30 m on from the kicker it lies behind, where every car drives through it.
         Json& fire = *spriteNamed(l, "fire_01");
         // 960 units are 30 m at 32 units a metre.
         fire["position"][0] = fire["position"][0].get<double>() + 960;
     },
     "the fire pit \"fire_01\""},
    {"UnknownPicture", [](Json& l) { (*spriteNamed(l, "coin_001"))["sprite"] = "dollar99"; }, "does not have"},
    {"NotALevel", [](Json& l) { l["format"] = "something-else"; }, "not a level document"},
};

class CheckBreakageTest : public ::testing::TestWithParam<Breakage> {};

TEST_P(CheckBreakageTest, SaysWhatIsWrong) {
    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    Json level = Json::parse(readFile(std::string(RALLOX2_RESOURCES_DIR) + "/" + levelFile(5)));
    GetParam().apply(level);
    const std::string file = dir + "/broken.plhs";
    {
        // The inner scope closes the stream, so the whole document is on disk before the tool
        // reads it.
        std::ofstream out(file);
        out << level.dump();
    }
    std::string out;
    // The broken copy lies alone in a temporary directory, so the sheet document has to be named
    // explicitly.
    int status = runLevelGen(
        "--check '" + file + "' --sheet '" + std::string(RALLOX2_RESOURCES_DIR) + "/Rallox2Miami.pshs'", &out);
    // Exactly 1 is expected, so a tool that ends with some other failing status does not pass as
    // having found the fault.
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(GetParam().expected), std::string::npos) << out;
    removeDir(dir);
}

// Uses the case's name in place of a number, so a failure reads
// Rules/CheckBreakageTest.SaysWhatIsWrong/NoFinish.
INSTANTIATE_TEST_SUITE_P(Rules, CheckBreakageTest, ::testing::ValuesIn(kBreakages),
                         [](const ::testing::TestParamInfo<Breakage>& info) { return info.param.name; });

TEST_F(LevelGenToolTest, DrawsAWholeLevelAsOnePicture) {
    const std::string png = mDir + "/level.png";
    std::string out;
    ASSERT_EQ(
        runLevelGen("--draw '" + std::string(RALLOX2_RESOURCES_DIR) + "/" + levelFile(30) + "' '" + png + "'", &out), 0)
        << out;
    std::string bytes = readFile(png);
    engine::Image image;
    std::string error;
    // Decoding the file proves that it is a complete picture and gives the size for the checks
    // below.
    ASSERT_TRUE(engine::decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, error)) << error;
    // The longest level needs several strips, stacked into one tall picture.
    EXPECT_GT(image.height, image.width / 2);
    EXPECT_GT(image.width, 1000);
}

TEST_F(LevelGenToolTest, RefusesARecipeWithAnUnknownSection) {
    // The star stands outside the quotes so that the shell expands it, while the quoted
    // directories may contain spaces.
    ASSERT_EQ(std::system(("cp '" + recipeDir() + "'/*.recipe '" + mDir + "'").c_str()), 0);
    {
        // Replaces the good copy of one recipe; the others stay valid. The bad section is on the
        // third line, which the message must name.
        std::ofstream out(mDir + "/level_03.recipe", std::ios::trunc);
        out << "level 3\nstart 20\nloop 20\nfinish\n";
    }
    std::string out;
    // Recipes and output share one directory here. The status is 1 even though the remaining
    // levels get written.
    EXPECT_EQ(runLevelGen("'" + mDir + "' '" + mDir + "'", &out), 1);
    EXPECT_NE(out.find("level_03.recipe:3: unknown section 'loop'"), std::string::npos) << out;
    // The other levels are still written.
    EXPECT_FALSE(readFile(mDir + "/" + levelFile(4)).empty());
}
