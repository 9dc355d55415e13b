// Bad documents: each fault is one log line naming the file and the JSON path, the caller gets
// the fallback its rule expects, and no bytes make the readers crash.
#include <functional>

#include "LevelTestSupport.h"
#include "SheetDocument.h"
#include "SheetLibrary.h"

using namespace leveltest;

namespace {

// Adds nothing to LevelTest; it gives these tests a suite name of their own.
class DocumentFaultsTest : public LevelTest {};

// Corners in counter-clockwise order around the origin with sides of 2h, so square(4) is a valid 8
// by 8 polygon.
Json square(float h) {
    return Json::array({{-h, -h}, {h, -h}, {h, h}, {-h, h}});
}
// Evenly spaced points on a circle of radius 16. The shape is convex for any count from three up,
// so polygon(9) breaks nothing but the limit of eight vertices.
Json polygon(int corners) {
    Json v = Json::array();
    for (int i = 0; i < corners; ++i)
        v.push_back({16 * std::cos(2 * b2_pi * i / corners), 16 * std::sin(2 * b2_pi * i / corners)});
    return v;
}

// One fault and what must come of it: the bytes to load, the single log line they cause, and what
// the level still offers afterwards.
struct LevelCase {
    const char* what;
    // A function, so the document is built only when its case runs.
    std::function<std::string()> bytes;  // the whole test.plhs
    // The loop puts the file name before it and a colon after it, so the path has to match in
    // full: "$.version" would not pass for "$.versions".
    const char* path;                    // expected after "test.plhs: "
    const char* message;                 // part of the message
    // May be null; then only the log line and the stepping are checked.
    std::function<void(levels::LevelLoader*)> fallback;
};

// Starts from a fresh copy of the good level each time, so a case contains its own fault and
// nothing left over from another.
std::string with(const std::function<void(Json&)>& change) {
    Json level = levelJson();
    change(level);
    return level.dump();
}

// The fallback for faults that spoil the whole document. The loader object still exists and
// answers, but with empty lists and null lookups.
void isEmptyLevel(levels::LevelLoader* loader) {
    EXPECT_FALSE(loader->isLoaded());
    EXPECT_TRUE(loader->allSprites().empty());
    EXPECT_TRUE(loader->allJoints().empty());
    EXPECT_EQ(loader->parallaxWithUniqueName("sky_parallax"), nullptr);
}

}  // namespace

TEST_F(DocumentFaultsTest, BadLevelDocumentsGiveOneLineAndTheirFallback) {
    // The truncated case captures this string by reference, so it has to outlive the table.
    const std::string good = levelJson().dump();
    const LevelCase cases[] = {
        {"truncated", [&] { return good.substr(0, good.size() / 2); }, "$", "not JSON", isEmptyLevel},
        {"not JSON", [] { return std::string("this is no level"); }, "$", "not JSON", isEmptyLevel},
        {"empty", [] { return std::string(); }, "$", "empty", isEmptyLevel},
        {"bad UTF-8", [] { return std::string("{\"format\": \"rallox2-level\", \"x\": \"\xff\xfe\"}"); }, "$",
         "not JSON", isEmptyLevel},
        {"deep nesting", [] { return std::string(5000, '['); }, "$", "nested deeper", isEmptyLevel},
        {"wrong version", [] { return with([](Json& j) { j["version"] = 2; }); }, "$.version", "version 2",
         isEmptyLevel},
        {"version as text", [] { return with([](Json& j) { j["version"] = "1"; }); }, "$.version", "whole number",
         isEmptyLevel},
        {"wrong format", [] { return with([](Json& j) { j["format"] = "rallox2-sheets"; }); }, "$.format", "expected",
         isEmptyLevel},
        {"sprites not a list", [] { return with([](Json& j) { j["sprites"] = Json::object(); }); }, "$.sprites",
         "expected an array", isEmptyLevel},
        {"position of the wrong type", [] { return with([](Json& j) { j["sprites"][1]["position"] = "here"; }); },
         "$.sprites[1].position", "expected [x, y]",
         [](levels::LevelLoader* l) {
             // Only the faulty sprite is dropped. Whatever depends on it goes quietly with it,
             // while the other sprites and joints load as usual.
             EXPECT_EQ(l->spriteWithUniqueName("box1"), nullptr);
             EXPECT_NE(l->spriteWithUniqueName("box2"), nullptr);
             EXPECT_EQ(l->jointWithUniqueName("weld1"), nullptr);  // it needed box1; no second line
             EXPECT_NE(l->jointWithUniqueName("prism1"), nullptr);
             // The parallax itself survives with one sprite, so a missing member does not take the
             // whole parallax away.
             EXPECT_EQ(l->parallaxWithUniqueName("sky_parallax")->getSpriteCount(), 1u);
         }},
        {"tag as text", [] { return with([](Json& j) { j["sprites"][7]["tag"] = "eleven"; }); }, "$.sprites[7].tag",
         "whole number",
         [](levels::LevelLoader* l) { EXPECT_EQ(l->createSpriteWithUniqueName("coinTemplate", nullptr), nullptr); }},
        {"negative scale", [] { return with([](Json& j) {
                                    // Only the y factor is negative: one bad component is enough
                                    // to reject the sprite.
                                    j["sprites"][7]["scale"] = {1, -1};
                                }); },
         "$.sprites[7].scale", "flip",
         [](levels::LevelLoader* l) { EXPECT_EQ(l->createSpriteWithUniqueName("coinTemplate", nullptr), nullptr); }},
        {"unknown sheet", [] { return with([](Json& j) { j["sprites"][7]["sheet"] = "NoSuchSheet"; }); },
         "$.sprites[7].sheet", "no sheet \"NoSuchSheet\"",
         [](levels::LevelLoader* l) { EXPECT_EQ(l->createSpriteWithUniqueName("coinTemplate", nullptr), nullptr); }},
        {"unknown sheet sprite", [] { return with([](Json& j) { j["sprites"][2]["sprite"] = "unicorn"; }); },
         "$.sprites[2].sprite", "no sprite \"unicorn\"",
         [](levels::LevelLoader* l) {
             // An unknown picture costs the sprite and the joint that needs it, but rev1 must
             // still be made.
             EXPECT_EQ(l->spriteWithUniqueName("box2"), nullptr);
             EXPECT_EQ(l->jointWithUniqueName("wheel1"), nullptr);
             EXPECT_NE(l->jointWithUniqueName("rev1"), nullptr);
         }},
        {"joint naming a missing sprite", [] { return with([](Json& j) { j["joints"][4]["spriteB"] = "ghost"; }); },
         "$.joints[4].spriteB", "no placed sprite named \"ghost\"",
         [](levels::LevelLoader* l) {
             // The fault lies in the joint, so no sprite is lost, and the other four joints stay.
             EXPECT_EQ(l->jointWithUniqueName("dist1"), nullptr);
             EXPECT_EQ(l->allJoints().size(), 4u);
         }},
        {"polygon with 9 vertices",
         [] {
             return with([](Json& j) {
                 // The bad fixture comes first and a good square second, which shows that reading
                 // goes on after a rejected fixture.
                 j["sprites"][1]["body"] = {{"fixtures", {{{"vertices", polygon(9)}}, {{"vertices", square(4)}}}}};
             });
         },
         "$.sprites[1].body.fixtures[0].vertices", "9 vertices, at most 8",
         [](levels::LevelLoader* l) {
             // The sprite keeps its body. The asserts stop the check before a null body or an
             // empty fixture list would be dereferenced.
             b2Body* body = l->spriteWithUniqueName("box1")->getBody();
             ASSERT_NE(body, nullptr);
             ASSERT_NE(body->GetFixtureList(), nullptr);
             EXPECT_EQ(body->GetFixtureList()->GetNext(), nullptr);  // the good fixture alone
         }},
        {"degenerate polygon",
         [] {
             return with([](Json& j) {
                 // All three points lie on the line y = x, so the triangle has no area although
                 // its vertex count is fine.
                 j["sprites"][1]["body"] = {{"fixtures", {{{"vertices", {{0, 0}, {5, 5}, {10, 10}}}}}}};
             });
         },
         "$.sprites[1].body.fixtures[0].vertices", "degenerate",
         [](levels::LevelLoader* l) {
             // With its only fixture rejected, the body still exists and simply has no shape.
             EXPECT_EQ(l->spriteWithUniqueName("box1")->getBody()->GetFixtureList(), nullptr);
         }},
        {"repeated polygon vertices",
         [] {
             return with([](Json& j) {
                 // Three vertices are listed but only two differ, so what remains is a line.
                 // Counting the entries alone would let it through.
                 j["sprites"][1]["body"] = {{"fixtures", {{{"vertices", {{0, 0}, {0, 0}, {10, 0}}}}}}};
             });
         },
         "$.sprites[1].body.fixtures[0].vertices", "degenerate", nullptr},
        {"concave polygon",
         [] {
             return with([](Json& j) {
                 // The point (10, 2) dents the top edge. The turn at (20, 0) has a cross product
                 // of 400, the one at (10, 2) has -360, and a convex outline never changes sign.
                 j["sprites"][1]["body"] = {
                     {"fixtures", {{{"vertices", {{0, 0}, {20, 0}, {20, 20}, {10, 2}, {0, 20}}}}}}};
             });
         },
         "$.sprites[1].body.fixtures[0].vertices", "not convex", nullptr},
        {"unknown body type", [] { return with([](Json& j) {
                                       // An unknown body type rejects the whole sprite, whereas a
                                       // bad fixture costs only that fixture.
                                       j["sprites"][1]["body"] = {{"type", "floppy"}};
                                   }); },
         "$.sprites[1].body.type", "\"floppy\"",
         [](levels::LevelLoader* l) { EXPECT_EQ(l->spriteWithUniqueName("box1"), nullptr); }},
        {"terrain with doubled points",
         [] {
             return with([](Json& j) {
                 // The point (400, 0) appears twice in a row. Dropping one copy leaves four
                 // corners, which still make a usable outline, so the line is logged and the
                 // terrain kept.
                 j["sprites"][0]["terrain"]["points"] = {{0, 0}, {400, 0}, {400, 0}, {400, 40}, {0, 40}};
             });
         },
         "$.sprites[0].terrain.points", "1 points too close",
         [](levels::LevelLoader* l) {
             b2Body* floor = l->spriteWithUniqueName("floor")->getBody();
             ASSERT_NE(floor, nullptr);
             // A closed Box2D chain stores its first vertex again at the end, so four remaining
             // corners give a count of 5.
             EXPECT_EQ(static_cast<b2ChainShape*>(floor->GetFixtureList()->GetShape())->m_count, 5);
         }},
        {"terrain on a line",
         [] { return with([](Json& j) {
                  // All points have y = 0 and enclose nothing. Unlike the doubled points this
                  // cannot be repaired, so the floor is left out.
                  j["sprites"][0]["terrain"]["points"] = {{0, 0}, {100, 0}, {200, 0}};
              }); },
         "$.sprites[0].terrain.points", "degenerate",
         [](levels::LevelLoader* l) { EXPECT_EQ(l->spriteWithUniqueName("floor"), nullptr); }},
        {"terrain picture outside the assets",
         [] { return with([](Json& j) { j["sprites"][0]["terrain"]["fill"] = "../../etc/passwd"; }); },
         "$.sprites[0].terrain.fill", "leaves the assets",
         [](levels::LevelLoader* l) { EXPECT_EQ(l->spriteWithUniqueName("floor"), nullptr); }},
        {"name used twice", [] { return with([](Json& j) { j["sprites"][7]["name"] = "box1"; }); }, "$.sprites[7].name",
         "used twice",
         [](levels::LevelLoader* l) { EXPECT_EQ(l->spriteWithUniqueName("box1")->getSheetSpriteName(), "box"); }},
        {"path naming a missing path",
         [] { return with([](Json& j) {
                  // The named path does not exist in the level. The case checks the log line only.
                  j["sprites"][1]["path"] = {{"name", "nowhere"}};
              }); },
         "$.sprites[1].path.name", "no path", nullptr},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeStandardAssets();
        // Written after the standard assets, so the faulty bytes are what the loader finds under
        // this name and everything they refer to is in place.
        writeFile("test.plhs", c.bytes());
        // Created for each case after the files are written, so it holds the errors of this load
        // alone.
        LogCatcher log;
        levels::LevelLoader* loader = loadFileWithWorld(true);
        // The errors are read after these steps, so a complaint raised while stepping would also
        // break the count of one.
        for (int i = 0; i < 3; ++i) loader->stepWorld(1.f / 60.f, 7, 2);  // the world still steps
        std::vector<std::string> errors = log.errors();
        // An assert, because the next checks read errors[0]. It ends the whole test, so the cases
        // after a failing one do not run.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0] + " | " + errors.back());
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix such as "test.plhs: $.version: ".
        EXPECT_EQ(errors[0].rfind(std::string("test.plhs: ") + c.path + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        if (c.fallback) c.fallback(loader);
    }
}

TEST_F(DocumentFaultsTest, AMissingLevelFileIsAnEmptyLevel) {
    LogCatcher log;
    engine::RefPtr<levels::LevelLoader> loader(levels::LevelLoader::create("Rallox2_arizona_level_99.plhs"));
    // There is no world to fill, and the call must cope with that: a level that was not loaded has
    // nothing to put into it.
    loader->addObjectsToWorld(nullptr, mLayer.get());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "Rallox2_arizona_level_99.plhs: $: no such file, or it cannot be read");
    EXPECT_FALSE(loader->isLoaded());
    EXPECT_TRUE(loader->allSprites().empty());
    EXPECT_EQ(loader->createSpriteWithUniqueName("dollar01", mLayer.get()), nullptr);
}

TEST_F(DocumentFaultsTest, BadSheetDocumentsGiveOneLineAndLeaveOutWhatIsBad) {
    // The same idea as LevelCase, but the fallback looks at the document that was read, as no
    // level or world is involved here.
    struct SheetCase {
        const char* what;
        std::function<std::string()> bytes;
        const char* path;
        const char* message;
        std::function<void(const levels::SheetDocument&)> fallback;
    };
    auto sheetWith = [](const std::function<void(Json&)>& change) {
        Json sheet = sheetJson();
        change(sheet);
        return sheet.dump();
    };
    // Used when the fault leaves no usable sheet at all.
    auto noSheets = [](const levels::SheetDocument& d) { EXPECT_TRUE(d.sheets().empty()); };
    // Used when one sprite is rejected: box is gone, while its neighbour wedge and the sheet
    // itself remain.
    auto withoutBox = [](const levels::SheetDocument& d) {
        ASSERT_NE(d.findSheet("CarsSheet"), nullptr);
        EXPECT_EQ(d.findSheet("CarsSheet")->findSprite("box"), nullptr);
        EXPECT_NE(d.findSheet("CarsSheet")->findSprite("wedge"), nullptr);
    };
    const std::string good = sheetJson().dump();
    const SheetCase cases[] = {
        {"truncated", [&] { return good.substr(0, good.size() - 3); }, "$", "not JSON", noSheets},
        {"not JSON", [] { return std::string("\x89PNG\r\n"); }, "$", "not JSON", noSheets},
        {"wrong version", [&] { return sheetWith([](Json& j) { j["version"] = 7; }); }, "$.version", "version 7",
         noSheets},
        {"sheets of the wrong type", [&] { return sheetWith([](Json& j) { j["sheets"] = 3; }); }, "$.sheets",
         "expected an array", noSheets},
        {"rect outside the sheet",
         [&] { return sheetWith([](Json& j) {
                   // Starting at 40 with a size of 32, the rectangle reaches 72 in both
                   // directions, past the sheet's 64.
                   j["sheets"][0]["sprites"][0]["rect"] = {40, 40, 32, 32};
               }); },
         "$.sheets[0].sprites[0].rect", "inside the 64x64 sheet", withoutBox},
        {"polygon with 9 vertices",
         [&] {
             return sheetWith(
                 [](Json& j) { j["sheets"][0]["sprites"][0]["body"]["fixtures"][0]["vertices"] = polygon(9); });
         },
         "$.sheets[0].sprites[0].body.fixtures[0].vertices", "9 vertices, at most 8",
         [](const levels::SheetDocument& d) {
             const levels::SheetSprite* box = d.findSheet("CarsSheet")->findSprite("box");
             ASSERT_NE(box, nullptr);
             // The sprite still counts as having a body, only one without fixtures.
             EXPECT_TRUE(box->hasBody);
             EXPECT_TRUE(box->body.fixtures.empty());
         }},
        {"degenerate polygon",
         [&] {
             return sheetWith([](Json& j) {
                 // The points are distinct and not on one line, but the area is only 16 * 0.001 /
                 // 2 = 0.008. A test for exact zero would miss this sliver.
                 j["sheets"][0]["sprites"][1]["body"]["fixtures"][0]["vertices"] = {{0, 0}, {0, 0.001}, {16, 0}};
             });
         },
         "$.sheets[0].sprites[1].body.fixtures[0].vertices", "degenerate", nullptr},
        {"vertex of the wrong type",
         [&] {
             // The wrong type sits in a single vertex, so the reported path goes one level deeper
             // and ends in its index.
             return sheetWith(
                 [](Json& j) { j["sheets"][0]["sprites"][1]["body"]["fixtures"][0]["vertices"][1] = "x"; });
         },
         "$.sheets[0].sprites[1].body.fixtures[0].vertices[1]", "expected [x, y]", nullptr},
        {"unknown body type",
         [&] { return sheetWith([](Json& j) { j["sheets"][0]["sprites"][0]["body"]["type"] = 5; }); },
         "$.sheets[0].sprites[0].body.type", "expected a string", withoutBox},
        {"filter out of range",
         [&] {
             return sheetWith(
                 [](Json& j) { j["sheets"][0]["sprites"][0]["body"]["fixtures"][0]["filter"]["category"] = 70000; });
         },
         "$.sheets[0].sprites[0].body.fixtures[0].filter.category", "out of range", nullptr},
        {"negative radius",
         [&] { return sheetWith([](Json& j) { j["sheets"][0]["sprites"][2]["body"]["fixtures"][0]["radius"] = -1; }); },
         "$.sheets[0].sprites[2].body.fixtures[0].radius", "out of range", nullptr},
        {"animation frame unknown",
         [&] { return sheetWith([](Json& j) { j["sheets"][0]["animations"][0]["frames"][1] = "coin9"; }); },
         "$.sheets[0].animations[0].frames[1]", "no sprite \"coin9\"",
         [](const levels::SheetDocument& d) {
             // One unknown frame costs the whole animation rather than just the frame; the other
             // animation on the sheet is kept.
             EXPECT_EQ(d.findSheet("CarsSheet")->findAnimation("spin"), nullptr);
             EXPECT_NE(d.findSheet("CarsSheet")->findAnimation("spinloop"), nullptr);
         }},
        {"picture outside the assets",
         [&] { return sheetWith([](Json& j) { j["sheets"][0]["file"] = "/etc/passwd"; }); }, "$.sheets[0].file",
         "absolute", noSheets},
        {"sprite defined twice",
         [&] { return sheetWith([](Json& j) { j["sheets"][0]["sprites"][1]["name"] = "box"; }); },
         "$.sheets[0].sprites[1].name", "defined twice",
         [](const levels::SheetDocument& d) { EXPECT_EQ(d.findSheet("CarsSheet")->sprites.size(), 7u); }},
    };
    // The picture has to exist for all cases, as a missing one logs an error of its own and would
    // spoil the count of one.
    writePng("cars.png", 64, 64);
    int n = 0;
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case its own file: the library reads a file once.
        std::string file = "bad" + std::to_string(n++) + ".pshs";
        std::string bytes = c.bytes();
        writeFile(file, bytes);
        LogCatcher log;
        const levels::LoadedSheetDocument& loaded = levels::SheetLibrary::getInstance().document(file);
        // The log is read only after this second request, so a repeated error would show up as a
        // count of two.
        levels::SheetLibrary::getInstance().document(file);  // asked again: nothing new to say
        std::vector<std::string> errors = log.errors();
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0] + " | " + errors.back());
        EXPECT_EQ(errors[0].rfind(file + ": " + c.path + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        if (c.fallback) c.fallback(loaded.document);
    }
}

TEST_F(DocumentFaultsTest, AMissingPictureStillGivesFramesAndBodies) {
    writeJson("test.pshs", sheetJson());  // cars.png is not there
    LogCatcher log;
    const levels::LoadedSheetDocument& doc = levels::SheetLibrary::getInstance().document("test.pshs");
    EXPECT_EQ(log.errors().size(), 1u);  // the texture cache names the picture
    // Frames and bodies come from the document and need no pixels, so the sheet is usable even
    // though its texture is null.
    const levels::LoadedSheet* sheet = doc.findSheet("CarsSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->texture.get(), nullptr);
    ASSERT_NE(sheet->frame("box"), nullptr);
    // The frame must also be in the shared cache, where it is looked up by name without the sheet.
    EXPECT_NE(engine::SpriteFrameCache::getInstance().spriteFrameByName("box"), nullptr);
    EXPECT_TRUE(sheet->definition->findSprite("box")->hasBody);
}

// Every prefix and thousands of damaged copies of good documents go through both readers.
TEST_F(DocumentFaultsTest, NoBytesMakeTheReadersCrash) {
    // Gathers the errors of all the reads below; the last check needs at least one.
    LogCatcher quiet;
    const std::string documents[] = {levelJson().dump(), sheetJson().dump()};
    // A fixed seed gives the same sequence of damage on every run, so a crash can be repeated.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after very few steps, the lowest one simply
        // alternates, so they are dropped before the callers take remainders.
        return seed >> 8;
    };
    size_t accepted = 0;
    for (const std::string& doc : documents) {
        // Both readers get the same bytes, so each also meets documents of the other kind. Fresh
        // objects for each call keep one read from affecting the next.
        auto readBoth = [&](const std::string& bytes) {
            levels::LevelDocument level;
            levels::SheetDocument sheet;
            auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
            accepted += level.read(data, bytes.size(), "fuzz.plhs");
            accepted += sheet.read(data, bytes.size(), "fuzz.pshs");
        };
        // Lengths go 0, 7, 14 and so on, starting with no bytes at all.
        for (size_t len = 0; len <= doc.size(); len += 7) readBoth(doc.substr(0, len));
        for (int i = 0; i < 3000; ++i) {
            std::string bytes = doc;
            // One to four edits, so some copies are barely damaged and get deep into the readers
            // before they fail.
            int edits = 1 + static_cast<int>(next() % 4);
            for (int e = 0; e < edits; ++e) {
                size_t at = next() % bytes.size();
                switch (next() % 3) {
                    case 0:
                        // The cast keeps the low eight bits, so any byte value can turn up,
                        // including ones that are not valid UTF-8.
                        bytes[at] = static_cast<char>(next());
                        break;
                    case 1:
                        // Removes one to eight bytes. Near the end erase takes only what is there,
                        // so the length needs no check.
                        bytes.erase(at, 1 + next() % 8);
                        break;
                    default:
                        // Copies up to 16 bytes from elsewhere in the document, which tends to
                        // double brackets, keys or commas. The piece is a separate string, made
                        // before the insertion moves anything.
                        bytes.insert(at, bytes.substr(next() % bytes.size(), 1 + next() % 16));
                        break;
                }
                // The next edit takes a remainder by the size, which must not be zero.
                if (bytes.empty()) bytes = "{";
            }
            readBoth(bytes);
        }
    }
    // Both outcomes must have occurred, or the damage was so heavy or so light that only one side
    // of the readers was exercised.
    EXPECT_GT(accepted, 0u);  // some damaged copies are still documents
    EXPECT_FALSE(quiet.errors().empty());
}
