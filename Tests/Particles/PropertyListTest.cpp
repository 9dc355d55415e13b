// Property lists: every value type read into the tree, lenient number reading, and damaged
// documents refused with one log line naming the file, never a crash.
#include "ParticleTestSupport.h"
#include "PropertyList.h"

using namespace engine;
using particletest::LogCapture;
using particletest::writeFile;

namespace {

// A refusal is recorded with EXPECT because an ASSERT cannot leave a function that returns a
// value. The test then carries on with whatever v holds.
PlistValue parsed(const std::string& text) {
    PlistValue v;
    std::string error;
    EXPECT_TRUE(parsePropertyList(text, v, error)) << error;
    return v;
}

// Also cut short at each length by the truncation test. The key count appears twice, so 7 replaces
// -42, and the checks on its value and on the key order depend on that.
const char* kEveryType =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\"><dict>\n"
    "  <!-- a comment is skipped -->\n"
    "  <key>name</key><string> fire &amp; smoke </string>\n"
    "  <key>count</key><integer> -42 </integer>\n"
    "  <key>rate</key><real>2.5e1</real>\n"
    "  <key>on</key><true/>\n"
    "  <key>off</key><false/>\n"
    "  <key>bytes</key><data>\n  SGVs\n  bG8=\n</data>\n"
    "  <key>when</key><date>2013-04-01T12:00:00Z</date>\n"
    "  <key>empty</key><string/>\n"
    "  <key>list</key><array><integer>1</integer><dict><key>deep</key><real>0.5</real></dict><array/></array>\n"
    "  <key>count</key><integer>7</integer>\n"
    "</dict></plist>\n";

TEST(PropertyList, ReadsEveryValueType) {
    PlistValue v = parsed(kEveryType);
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v["name"].type(), PlistValue::Type::String);
    EXPECT_EQ(v["name"].asString(), " fire & smoke ");  // whitespace inside strings is kept
    EXPECT_EQ(v["count"].type(), PlistValue::Type::Integer);
    EXPECT_EQ(v["count"].asNumber(0), 7);  // a repeated key keeps its last value
    EXPECT_EQ(v["rate"].type(), PlistValue::Type::Real);
    EXPECT_DOUBLE_EQ(v["rate"].asNumber(0), 25.0);
    EXPECT_EQ(v["on"].type(), PlistValue::Type::Boolean);
    // The fallbacks here are the opposite of the expected answers, so an entry that was missing or
    // had the wrong type would fail instead of passing by default.
    EXPECT_TRUE(v["on"].asBool(false));
    EXPECT_FALSE(v["off"].asBool(true));
    EXPECT_EQ(v["bytes"].type(), PlistValue::Type::Data);
    // The line break and spaces inside the data element are skipped: SGVs gives "Hel" and bG8=
    // gives "lo".
    EXPECT_EQ(std::string(v["bytes"].asData().begin(), v["bytes"].asData().end()), "Hello");
    EXPECT_EQ(v["when"].type(), PlistValue::Type::Date);
    EXPECT_EQ(v["when"].asString(), "2013-04-01T12:00:00Z");
    // An empty string element is still a string, so the fallback "x" must not be used for it.
    EXPECT_EQ(v["empty"].asString("x"), "");
    const PlistValue& list = v["list"];
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0).asNumber(0), 1);
    EXPECT_DOUBLE_EQ(list.at(1)["deep"].asNumber(0), 0.5);
    EXPECT_TRUE(list.at(2).isArray());
    EXPECT_EQ(list.at(2).size(), 0u);
    // An index past the end (9 of 3) answers null, so callers can probe an array without checking
    // its size first.
    EXPECT_TRUE(list.at(9).isNull());
    // Keys come back in document order. The repeated count is listed once, at the place where it
    // first appeared, although its value comes from the later entry.
    const std::vector<std::string> keys = {"name", "count", "rate", "on", "off", "bytes", "when", "empty", "list"};
    EXPECT_EQ(v.keys(), keys);
}

TEST(PropertyList, ReadsNumbersLenientlyAndFallsBackOnWrongTypes) {
    PlistValue v = parsed(
        "<plist><dict><key>s</key><string> 1.5 </string><key>word</key><string>soon</string>"
        "<key>d</key><dict/><key>t</key><true/></dict></plist>");
    EXPECT_DOUBLE_EQ(v["s"].asNumber(0), 1.5);
    // The fallback of -3 is a number that no entry holds, so getting it back proves that nothing
    // was read. Text without a number, a dictionary and a missing key all end this way.
    EXPECT_EQ(v["word"].asNumber(-3), -3);
    EXPECT_EQ(v["d"].asNumber(-3), -3);
    // A boolean does convert to a number, true being 1, so the fallback is not used.
    EXPECT_EQ(v["t"].asNumber(-3), 1);
    EXPECT_EQ(v["missing"].asNumber(-3), -3);
    EXPECT_TRUE(v["missing"].isNull());
    EXPECT_EQ(v["d"].asString("fallback"), "fallback");
    // Looking into something that is not a dictionary answers null.
    EXPECT_TRUE(v["s"]["x"].isNull());
}

TEST(PropertyList, AcceptsABareRootValue) {
    // The plist wrapper may be left out: the outermost element is then the value itself.
    PlistValue v = parsed("<array><string>a</string></array>");
    ASSERT_TRUE(v.isArray());
    EXPECT_EQ(v.at(0).asString(), "a");
}

// The field bytes is compared only when ok is true. For a refused text the test makes no demand on
// what is left in the output.
struct Base64Case {
    const char* text;
    bool ok;
    const char* bytes;
};

TEST(PropertyList, DecodesBase64) {
    // Four characters carry three bytes, so SGVs is "Hel" and the remaining bG8 is "lo" with or
    // without its padding. In SGVsb the fifth character has just six bits, too few for a byte, and
    // the whole text is refused.
    const Base64Case cases[] = {
        {"SGVsbG8=", true, "Hello"},
        {"SGVsbG8", true, "Hello"},  // padding may be left out
        {" SG\nVs\tbG8 = ", true, "Hello"},
        {"", true, ""},
        {"SGVs*G8=", false, ""},
        {"SGVsbG8=QQ==", false, ""},  // data after the padding
        {"SGVsb", false, ""},          // a lone trailing character holds no byte
    };
    for (const Base64Case& c : cases) {
        // A fresh vector for each case keeps bytes from an earlier case out of the comparison.
        std::vector<uint8_t> out;
        EXPECT_EQ(decodeBase64(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
        }
    }
}

// Builds depth arrays inside one another within a plist: nested(2) is two opening tags followed by
// two closing ones. The innermost array is empty.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return "<plist>" + s + "</plist>";
}

struct BadDocument {
    // Becomes the last part of the generated test's name, so it must be unique in the list and use
    // only letters, digits or underscores.
    const char* name;
    std::string text;
    // A fragment to be found somewhere in the error, so the rest of the message may change without
    // breaking the case.
    const char* says;
};

class PropertyListBad : public ::testing::TestWithParam<BadDocument> {};

TEST_P(PropertyListBad, IsRefusedSayingWhy) {
    const BadDocument& c = GetParam();
    // Starts as a string so that the null check below proves the parser cleared the old value on
    // failure, and did not merely leave an untouched null.
    PlistValue v = PlistValue::makeString("left over");
    std::string error;
    EXPECT_FALSE(parsePropertyList(c.text, v, error));
    EXPECT_TRUE(v.isNull());
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
}

// The two depth cases expect different messages. Two levels past kMaxPlistDepth gets the depth
// message, while 5000 levels is reported as malformed XML.
INSTANTIATE_TEST_SUITE_P(
    Faults, PropertyListBad,
    ::testing::Values(
        BadDocument{"Empty", "", "malformed XML"},
        BadDocument{"Unclosed", "<plist><dict><key>a</key><real>1</real></plist>", "malformed XML"},
        BadDocument{"NotXml", "\x89PNG\r\n\x1a\n\x00\x01", "malformed XML"},
        BadDocument{"UnknownElement", "<plist><dict><key>a</key><float>1</float></dict></plist>", "unknown element <float>"},
        BadDocument{"ValueWithoutKey", "<plist><dict><real>1</real></dict></plist>", "where a <key> belongs"},
        BadDocument{"KeyWithoutValue", "<plist><dict><key>a</key></dict></plist>", "key 'a' has no value"},
        BadDocument{"KeyAfterKey", "<plist><dict><key>a</key><key>b</key><real>1</real></dict></plist>", "key 'a' has no value"},
        BadDocument{"IntegerText", "<plist><integer>12abc</integer></plist>", "not an integer"},
        BadDocument{"IntegerOverflow", "<plist><integer>99999999999999999999</integer></plist>", "not an integer"},
        BadDocument{"RealText", "<plist><real>1.2.3</real></plist>", "not a number"},
        BadDocument{"EmptyReal", "<plist><real/></plist>", "not a number"},
        BadDocument{"BadData", "<plist><data>!!!</data></plist>", "not base64"},
        BadDocument{"ElementInString", "<plist><string>a<b/></string></plist>", "holds elements"},
        BadDocument{"EmptyPlist", "<plist version=\"1.0\"></plist>", "holds no value"},
        BadDocument{"TwoValues", "<plist><dict/><dict/></plist>", "more than one value"},
        BadDocument{"TooDeep", nested(kMaxPlistDepth + 2), "nested deeper"},
        BadDocument{"FarTooDeep", nested(5000), "malformed XML"}),
    [](const ::testing::TestParamInfo<BadDocument>& i) { return std::string(i.param.name); });

// Together with the TooDeep case this fixes the boundary exactly: kMaxPlistDepth + 1 arrays are
// read, and one more is refused.
TEST(PropertyList, NestingUpToTheLimitIsRead) {
    PlistValue v = parsed(nested(kMaxPlistDepth + 1));  // the root plus the limit below it
    EXPECT_TRUE(v.isArray());
}

TEST(PropertyList, EveryTruncationOfADocumentIsHandled) {
    const std::string text = kEveryType;
    // The prefixes run from empty text to the whole document without its final newline. That last
    // one is still complete, so the loop cannot simply demand failure.
    for (size_t n = 0; n < text.size(); ++n) {
        PlistValue v;
        std::string error;
        bool ok = parsePropertyList(text.substr(0, n), v, error);
        if (!ok) {
            EXPECT_FALSE(error.empty()) << n;
        }
        // Success and a non-null value must go together for every prefix: no half-built tree after
        // a failure, and no null after a success.
        EXPECT_EQ(ok, !v.isNull()) << n;
    }
}

struct FileCase {
    const char* name;
    const char* file;      // written under the scratch directory; nullptr: left missing
    const char* contents;
    // Selects the stricter reader, which also refuses a readable file whose root is not a
    // dictionary.
    bool dictionaryOnly;   // read with readPropertyListDictionary
    bool readable;
};

TEST(PropertyListFile, FaultsGiveNullAndOneLineNamingTheFile) {
    // GoodArray and RootNotDict hold the same contents and differ in the reader used, so the
    // opposite results come from the root check alone.
    const FileCase cases[] = {
        {"Good", "good.plist", "<plist><dict><key>a</key><real>1</real></dict></plist>", true, true},
        {"GoodArray", "list.plist", "<plist><array/></plist>", false, true},
        {"RootNotDict", "rootarray.plist", "<plist><array/></plist>", true, false},
        {"Malformed", "broken.plist", "<plist><dict><key>a</key>", false, false},
        {"Missing", "nowhere.plist", nullptr, false, false},
    };
    for (const FileCase& c : cases) {
        // The names are joined without a separator, so scratchDir() has to end with one.
        std::string path = particletest::scratchDir() + c.file;
        if (c.contents) writeFile(c.file, c.contents);
        // Starts after the file is written and just before the read, so the lines counted belong
        // to this case.
        LogCapture log;
        PlistValue v = c.dictionaryOnly ? readPropertyListDictionary(path) : readPropertyListFile(path);
        EXPECT_EQ(!v.isNull(), c.readable) << c.name;
        if (c.readable) {
            EXPECT_TRUE(log.lines().empty()) << c.name << ": " << log.all();
        } else {
            // Has to be an ASSERT, since the next check indexes the first line. A failure here
            // also ends the remaining cases.
            ASSERT_EQ(log.lines().size(), 1u) << c.name << ": " << log.all();
            EXPECT_NE(log.lines()[0].find(c.file), std::string::npos) << log.lines()[0];
        }
    }
}

TEST(PropertyListFile, FindsFilesThroughTheAssetRoot) {
    writeFile("assets/misc/root.plist", "<plist><dict><key>k</key><string>v</string></dict></plist>");
    // The asset root belongs to a shared instance, so it is saved here and put back before the
    // result is checked. Otherwise later tests would look for their files under the scratch
    // directory.
    std::string saved = FileUtils::getInstance().getAssetRoot();
    FileUtils::getInstance().setAssetRoot(particletest::scratchDir() + "assets");
    // The relative path is joined to the root set above, which leads to assets/misc/root.plist in
    // the scratch directory.
    PlistValue v = readPropertyListDictionary("misc/root.plist");
    FileUtils::getInstance().setAssetRoot(saved);
    EXPECT_EQ(v["k"].asString(), "v");
}

}  // namespace
