/*
 * Checks how Localization picks a language, loads its XML table, alters and looks up texts, and
 * converts them for Java, and that the shipped language files agree with each other. The table,
 * the key-value store, the asset root, the device language and the log sink are shared by the
 * whole process, so the fixture swaps them in before each test and puts them back or resets them
 * afterwards. A loaded table stays until it is destroyed or another language is asked for, so
 * tests that need a fresh read force one. Tests with their own files must call useTempAssetRoot()
 * before writing them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Files.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "Platform.h"
#include "localization/Localization.h"
#include "localization/LocalizationJni.h"

namespace {

const char* const kShippedResources = RALLOX2_SOURCE_DIR "/Resources";
const char* const kSevenCodes[] = {"en", "fr", "es", "it", "de", "pt", "fi"};

// The entries go in as raw XML without escaping, so a test can write entities, line breaks and
// repeated keys exactly as the parser should meet them.
std::string wrapEntries(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n" + entries + "</strings>\n";
}

// Every test starts with no table loaded, an empty store, the shipped language files, an English
// device, and with reports and log lines captured.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A table left from an earlier test would answer lookups without reading the files or the
        // store set up here.
        Localization::destroyInstanceHAX();
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        engine::FileUtils& files = engine::FileUtils::getInstance();
        mOldRoot = files.getAssetRoot();
        mOldSearchPaths = files.getSearchPaths();
        files.setAssetRoot(kShippedResources);
        files.setSearchPaths({});
        engine::Platform::setDeviceLanguage("en");
        // This listener and the sink below capture the fixture itself, so TearDown must replace
        // both before the object is destroyed.
        mOldListener = engine::setReportListener(
            [this](const engine::AssertionReport& report) { mReports.push_back(report.message); });
        mOldSink =
            engine::setLogSink([this](engine::LogPriority, const std::string& line) { mLogLines.push_back(line); });
    }

    void TearDown() override {
        Localization::destroyInstanceHAX();
        engine::setReportListener(std::move(mOldListener));
        engine::setLogSink(std::move(mOldSink));
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setAssetRoot(mOldRoot);
        files.setSearchPaths(mOldSearchPaths);
        engine::Platform::setDeviceLanguage("");
        engine::KeyValueStore::setShared(nullptr);
        // With an error code remove_all does not throw, so a failed clean-up cannot break the
        // test. mTempRoot is empty in tests that use the shipped files, and then nothing is
        // deleted.
        std::error_code ignored;
        if (!mTempRoot.empty()) std::filesystem::remove_all(mTempRoot, ignored);
    }

    // Makes an empty asset root of our own, so only the files a test writes exist.
    void useTempAssetRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "l10n-XXXXXX").string();
        // mkdtemp overwrites the six X in place, so pattern holds the real path afterwards. A
        // failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Set only once the directory exists, so TearDown deletes nothing that was not made here.
        mTempRoot = pattern;
        ASSERT_TRUE(engine::makeDirectories(mTempRoot + "/languages"));
        engine::FileUtils::getInstance().setAssetRoot(mTempRoot);
    }

    void writeLanguageFile(const std::string& code, const std::string& bytes) {
        // Binary mode keeps carriage returns and junk bytes as given, and trunc lets a test
        // replace a file it wrote earlier.
        std::ofstream out(mTempRoot + "/languages/language-" + code + ".xml", std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    void storeCode(const std::string& code) {
        // Writes the store directly, behind Localization's back. Unlike setLanguage(), this leaves
        // a loaded table as it is.
        engine::KeyValueStore::shared()->setString("localization_language", code);
    }

    bool reported(const std::string& message) const {
        // The whole message has to match, so the exact wording of each report is part of what is
        // tested.
        for (const std::string& m : mReports)
            if (m == message) return true;
        return false;
    }
    bool logged(const std::string& line) const {
        for (const std::string& l : mLogLines)
            if (l == line) return true;
        return false;
    }

    std::vector<std::string> mReports;
    std::vector<std::string> mLogLines;
    std::string mTempRoot;

private:
    std::string mOldRoot;
    std::vector<std::string> mOldSearchPaths;
    engine::ReportListener mOldListener;
    engine::LogSink mOldSink;
};

struct ChoiceCase {
    const char* stored;  // null: nothing stored
    const char* device;
    LanguageId expected;
    const char* yes;  // the text of "yes" in the language that gets loaded
};

TEST_F(LocalizationTest, LanguageComesFromStoredCodeElseFromDevice) {
    // A stored code beats the device, even an unknown one: "xx" on a German device gives English.
    // The same device with "d" gives German, so that answer comes from the stored text and not
    // from the device.
    const ChoiceCase cases[] = {
        {"fi", "en", LanguageIds::FINNISH, "Kyll\xC3\xA4"},
        {"es", "fr", LanguageIds::SPANISH, "S\xC3\xAD"},
        {"xx", "de", LanguageIds::ENGLISH, "Yes"},
        {"d", "de", LanguageIds::GERMAN, "Ja"},
        {"", "it", LanguageIds::ITALIAN, "S\xC3\xAC"},
        {nullptr, "pt", LanguageIds::PORTUGUESE, "Sim"},
        {nullptr, "fr", LanguageIds::FRENCH, "Oui"},
        {nullptr, "pl", LanguageIds::ENGLISH, "Yes"},
        {nullptr, "ru", LanguageIds::ENGLISH, "Yes"},
        {nullptr, "zh", LanguageIds::ENGLISH, "Yes"},
        // Finnish has no number in the device numbering, so only a stored choice reaches it.
        {nullptr, "fi", LanguageIds::ENGLISH, "Yes"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(std::string("stored ") + (c.stored ? c.stored : "(none)") + ", device " + c.device);
        // Both the table and the store must go, or the language of the previous case would answer
        // for this one.
        Localization::destroyInstanceHAX();
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        if (c.stored) storeCode(c.stored);
        engine::Platform::setDeviceLanguage(c.device);

        // Asked once before the lookup, when the language is worked out from store and device, and
        // again after it, when a table is loaded. Both answers must agree.
        EXPECT_EQ(Localization::getLanguage(), c.expected);
        EXPECT_EQ(Localization::getStr("yes"), c.yes);
        EXPECT_EQ(Localization::getLanguage(), c.expected);
        EXPECT_EQ(Localization::getLanguageAsString(), Localization::getCodeForLanguage(c.expected));
    }
    // Falling back to English for an unknown stored or device language is normal and raises no
    // report.
    EXPECT_TRUE(mReports.empty());
}

TEST_F(LocalizationTest, GetLanguageLoadsNothingUntilALookup) {
    storeCode("de");
    EXPECT_EQ(Localization::getLanguage(), LanguageIds::GERMAN);
    // Nothing was loaded, so a new choice is seen at once.
    storeCode("fr");
    EXPECT_EQ(Localization::getLanguage(), LanguageIds::FRENCH);

    // From here on the loaded table decides the language, so storing "it" changes nothing and "no"
    // still reads "Non".
    Localization::loadIfNeeded();
    storeCode("it");
    EXPECT_EQ(Localization::getLanguage(), LanguageIds::FRENCH);
    EXPECT_EQ(Localization::getStr("no"), "Non");
}

struct BrokenFileCase {
    const char* name;
    bool present;
    // A std::string rather than a C string, because the junk case contains a zero byte; its length
    // of 9 is given explicitly so that the bytes after the zero are kept.
    std::string bytes;
    const char* expectedLog;
};

TEST_F(LocalizationTest, MissingOrRootlessFileLeavesEnglish) {
    useTempAssetRoot();
    // The fallback table. Its "Hello" differs from the "Hallo" in the unclosed German file, which
    // shows that no text from a half-read file is used.
    writeLanguageFile("en", wrapEntries("<s name=\"hello\">Hello</s>\n"));
    const BrokenFileCase cases[] = {
        {"missing", false, "", "can not read xml file"},
        {"empty", true, "", "read root node error"},
        {"comment only", true, "<?xml version=\"1.0\"?><!-- nothing here -->", "read root node error"},
        {"unclosed root", true, "<strings><s name=\"hello\">Hallo</s>", "read root node error"},
        {"binary junk", true, std::string("\xFF\xFE\x00<<&&\x01\x80", 9), "read root node error"},
    };
    for (const BrokenFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Localization::destroyInstanceHAX();
        // Several cases expect the same line, so one left from an earlier case would make logged()
        // pass wrongly.
        mLogLines.clear();
        // Clears away the file of the case before; removing a file that is not there is no error.
        std::filesystem::remove(mTempRoot + "/languages/language-de.xml");
        if (c.present) writeLanguageFile("de", c.bytes);
        storeCode("de");

        EXPECT_EQ(Localization::getStr("hello"), "Hello");
        // The language reported is the one actually loaded, not the stored "de".
        EXPECT_EQ(Localization::getLanguage(), LanguageIds::ENGLISH);
        EXPECT_EQ(Localization::getLanguageAsString(), "en");
        EXPECT_TRUE(logged(c.expectedLog));
        // The choice itself is kept.
        EXPECT_EQ(engine::KeyValueStore::shared()->getString("localization_language", ""), "de");
    }
}

TEST_F(LocalizationTest, TextsAreTransformedAsRead) {
    useTempAssetRoot();
    // The doubled backslash puts a backslash and an n into the file, two characters, while the
    // next entries hold real line breaks.
    writeLanguageFile("en", wrapEntries("<s name=\"escaped\">two\\nlines</s>\n"
                                        "<s name=\"wrapped\">one\n line</s>\n"
                                        "<s name=\"crlf\">one\r\nline</s>\n"
                                        "<s name=\"tabs\">\ttab\tbed\t</s>\n"
                                        "<s name=\"marker\">up###NNN###down</s>\n"
                                        "<s name=\"spaces\">  kept  as  written </s>\n"
                                        "<s name=\"entities\">&amp;&lt;&gt;&quot;&apos;&#233;&#x41;</s>\n"
                                        "<s>no key</s>\n"
                                        "<other name=\"anyname\">Any element name<deep name=\"deep\">x</deep></other>\n"
                                        "<s name=\"empty\"></s>\n"));

    // A written backslash-n becomes a line break, but real line breaks, carriage returns and tabs
    // are dropped. That is why "wrapped" keeps a space only from the indentation of its second
    // line, and "crlf" runs together as "oneline".
    EXPECT_EQ(Localization::getStr("escaped"), "two\nlines");
    EXPECT_EQ(Localization::getStr("wrapped"), "one line");
    EXPECT_EQ(Localization::getStr("crlf"), "oneline");
    EXPECT_EQ(Localization::getStr("tabs"), "tabbed");
    // The marker ###NNN### is a second way to write a line break.
    EXPECT_EQ(Localization::getStr("marker"), "up\ndown");
    EXPECT_EQ(Localization::getStr("spaces"), "  kept  as  written ");
    EXPECT_EQ(Localization::getStr("entities"),
              "&<>\"'\xC3\xA9"
              "A");
    // The element's name does not matter; the name attribute is the key.
    EXPECT_EQ(Localization::getStr("anyname"), "Any element name");
    EXPECT_EQ(Localization::getStr("empty"), "");
    // An empty text is reported but still stored, so the lookup above finds "" instead of giving
    // the key back.
    EXPECT_TRUE(reported("a string value in XML is NULL! Error in node: empty"));

    // Only direct children of the root are read, so the nested entry is unknown, and a failed
    // tryGetStr() leaves its output alone.
    std::string out = "untouched";
    EXPECT_FALSE(Localization::tryGetStr("deep", out));
    EXPECT_EQ(out, "untouched");
    // The single report is the one for "empty": neither the entry without a key nor the failed
    // tryGetStr() adds another.
    EXPECT_EQ(mReports.size(), 1u);
}

TEST_F(LocalizationTest, DuplicateKeyIsReportedAndLastTextWins) {
    useTempAssetRoot();
    writeLanguageFile("en", wrapEntries("<s name=\"dup\">first</s><s name=\"dup\">second</s><s name=\"x\">y</s>"));
    EXPECT_EQ(Localization::getStr("dup"), "second");
    EXPECT_EQ(Localization::getStr("x"), "y");
    ASSERT_EQ(mReports.size(), 1u);
    // The key follows the message with no space between them.
    EXPECT_EQ(mReports[0], "A String is twice in XML!dup");
}

TEST_F(LocalizationTest, MissingKeyIsReportedAndComesBackAsItself) {
    // The pointer must not refer to the caller's string. The inner block destroys key before the
    // text is read, so getC() has to return storage that lives on.
    const char* text = nullptr;
    {
        std::string key = "nosuchkey";
        text = Localization::getC(key);
    }
    // Still readable after the caller's key is gone.
    EXPECT_STREQ(text, "nosuchkey");
    ASSERT_EQ(mReports.size(), 1u);
    EXPECT_EQ(mReports[0], "Could not find value from languagemap! key: nosuchkey");

    std::string out = "untouched";
    EXPECT_FALSE(Localization::tryGetStr("nosuchkey", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(Localization::tryGetStr("yes", out));
    EXPECT_EQ(out, "Yes");
    // tryGetStr() is the quiet lookup: its miss above added nothing to the one report from getC().
    EXPECT_EQ(mReports.size(), 1u);
}

TEST_F(LocalizationTest, ReplacementsNeverRescanInsertedText) {
    useTempAssetRoot();
    writeLanguageFile("en", wrapEntries("<s name=\"price\">Buy for %d coins</s>"
                                        "<s name=\"twice\">%d and %d</s>"
                                        "<s name=\"pair\">%a of %b</s>"));
    EXPECT_EQ(Localization::getStrReplaceInt("price", "%d", 1500), "Buy for 1500 coins");
    EXPECT_EQ(Localization::getStrReplaceInt("twice", "%d", -3), "-3 and -3");
    // The inserted text contains the token itself. Each search goes on behind the insertion,
    // otherwise the replacement would never come to an end.
    EXPECT_EQ(Localization::getStrReplace("twice", "%d", "<%d%d>"), "<%d%d> and <%d%d>");
    // An empty token leaves the text unchanged.
    EXPECT_EQ(Localization::getStrReplace("twice", "", "x"), "%d and %d");
    EXPECT_EQ(Localization::getStrReplaceFirst("twice", "%d", "%d%d"), "%d%d and %d");
    EXPECT_EQ(Localization::getStrReplaceInt2("pair", "%a", 3, "%b", 10), "3 of 10");
    // The second search runs over the first one's numbers too, as a plain sequence of replacements.
    EXPECT_EQ(Localization::getStrReplaceInt2("pair", "%a", 12, "1", 7), "72 of %b");

    // One string runs through all the in-place helpers, so each expected value is the input of the
    // next call. The removal is tried with a list and with separate arguments.
    std::string text = "a-b-c";
    Localization::replaceFirstInPlace(text, "-", "--");
    EXPECT_EQ(text, "a--b-c");
    Localization::replaceAllInPlace(text, "-", "+-");
    EXPECT_EQ(text, "a+-+-b+-c");
    Localization::removeCharsInPlace(text, std::vector<std::string>{"+", "-"});
    EXPECT_EQ(text, "abc");
    Localization::removeCharsInPlace(text, "a", "c");
    EXPECT_EQ(text, "b");
    // Each x becomes xyx once: two of them give "xyxxyx", although the inserted text holds x
    // again.
    EXPECT_EQ(Localization::replaceAllReturn("xx", "x", "xyx"), "xyxxyx");
}

TEST_F(LocalizationTest, SetLanguageStoresAndReloadsOnlyForAnotherLanguage) {
    useTempAssetRoot();
    writeLanguageFile("en", wrapEntries("<s name=\"k\">english</s>"));
    writeLanguageFile("de", wrapEntries("<s name=\"k\">deutsch</s>"));
    EXPECT_EQ(Localization::getStr("k"), "english");

    // A rewritten file shows whether the table was read again.
    writeLanguageFile("en", wrapEntries("<s name=\"k\">english again</s>"));
    // English is loaded already, so the choice is stored but the rewritten file is not read, and
    // the old text remains.
    Localization::setLanguage(LanguageIds::ENGLISH);
    EXPECT_EQ(engine::KeyValueStore::shared()->getString("localization_language", ""), "en");
    EXPECT_EQ(Localization::getStr("k"), "english");

    Localization::setLanguage(LanguageIds::GERMAN);
    EXPECT_EQ(Localization::getLanguage(), LanguageIds::GERMAN);
    EXPECT_EQ(engine::KeyValueStore::shared()->getString("localization_language", ""), "de");
    EXPECT_EQ(Localization::getStr("k"), "deutsch");

    // purgeExistingIfNeeded reloads, with the stored choice, only when given another language.
    writeLanguageFile("de", wrapEntries("<s name=\"k\">deutsch again</s>"));
    // German is the loaded language, so nothing happens and the new file goes unread.
    Localization::purgeExistingIfNeeded(LanguageIds::GERMAN);
    EXPECT_EQ(Localization::getStr("k"), "deutsch");
    storeCode("en");
    // French only triggers the reload because it differs from the loaded German. What gets loaded
    // is the stored "en", and now the rewritten English file shows.
    Localization::purgeExistingIfNeeded(LanguageIds::FRENCH);
    EXPECT_EQ(Localization::getStr("k"), "english again");
}

TEST_F(LocalizationTest, SetLanguageWithNothingLoadedOnlyStores) {
    useTempAssetRoot();
    writeLanguageFile("en", wrapEntries("<s name=\"k\">english</s>"));
    writeLanguageFile("fi", wrapEntries("<s name=\"k\">suomi</s>"));
    Localization::setLanguage(LanguageIds::FINNISH);
    // Removing the file before the first lookup proves it was not read yet.
    std::filesystem::remove(mTempRoot + "/languages/language-fi.xml");
    // The lookup finds no Finnish file and falls back to English, while the stored choice stays
    // "fi".
    EXPECT_EQ(Localization::getStr("k"), "english");
    EXPECT_EQ(engine::KeyValueStore::shared()->getString("localization_language", ""), "fi");
}

struct ImageCase {
    const char* name;
    LanguageId language;
    const char* expected;
};

TEST_F(LocalizationTest, PictureNamesGetTheLanguageMarker) {
    // The marker's case is kept: _EN turns into _FR and _en into _fr. Only markers right before
    // .png or .jpg count, several in one name are all changed, and a .gif name stays as it is.
    const ImageCase cases[] = {
        {"ui/title_EN.png", LanguageIds::FRENCH, "ui/title_FR.png"},
        {"ui/title_EN.jpg", LanguageIds::FINNISH, "ui/title_FI.jpg"},
        {"ui/title_en.jpg", LanguageIds::GERMAN, "ui/title_de.jpg"},
        {"ui/title_en.png", LanguageIds::PORTUGUESE, "ui/title_pt.png"},
        {"a_EN.png+b_en.jpg", LanguageIds::SPANISH, "a_ES.png+b_es.jpg"},
        {"ui/title_EN.png", LanguageIds::ENGLISH, "ui/title_EN.png"},
        {"ui/plain.png", LanguageIds::ITALIAN, "ui/plain.png"},
        {"ui/title_EN.gif", LanguageIds::ITALIAN, "ui/title_EN.gif"},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Localization::getImageNameWithLang(c.name, c.language), c.expected);
    }
    EXPECT_TRUE(mReports.empty());

    // A language without a picture marker leaves the name as it was, and unlike the cases above it
    // is reported.
    EXPECT_EQ(Localization::getImageNameWithLang("ui/title_EN.png", LanguageIds::RUSSIAN), "ui/title_EN.png");
    ASSERT_EQ(mReports.size(), 1u);
    EXPECT_EQ(mReports[0], "unknown language in Localization::getImageName, defaulted to english.");

    // getImageName() takes no language and follows the current choice, here the stored "it".
    storeCode("it");
    EXPECT_EQ(Localization::getImageName("ui/title_EN.png"), "ui/title_IT.png");
}

TEST_F(LocalizationTest, NumberTexts) {
    EXPECT_EQ(Localization::intToString(-1500), "-1500");
    // Two decimals are always written, so 3.14159 is cut to 3.14 and -0.5 is filled up to -0.50.
    EXPECT_EQ(Localization::floatToString(3.14159f), "3.14");
    EXPECT_EQ(Localization::floatToString(-0.5f), "-0.50");
    // Leading spaces and a sign are accepted and reading stops at the first other character, so
    // "42 coins" gives 42. Text that does not start with a number gives 0.
    const std::pair<const char*, int> cases[] = {
        {"42", 42}, {"42 coins", 42}, {"  17", 17}, {"-8", -8}, {"coins 42", 0}, {"", 0}, {"+", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Localization::stringToInteger(c.first), c.second) << c.first;
}

TEST_F(LocalizationTest, JavaExportAnswersKeysAndMissingKeys) {
    EXPECT_STREQ(getStringFromXml("yes"), "Yes");
    EXPECT_STREQ(getStringFromXml("notakey"), "notakey");
    EXPECT_STREQ(getStringFromXml(nullptr), "");
    // Only "notakey" is reported; the null key gives an empty text without a report.
    EXPECT_EQ(mReports.size(), 1u);
}

TEST(LocalizationJniTest, TextsConvertToAndFromJavaStrings) {
    EXPECT_EQ(LocalizationJni::utf8ToUtf16("Kyll\xC3\xA4"), u"Kyll\u00E4");
    // A character above U+FFFF takes four bytes in UTF-8 and a pair of units in UTF-16, so this
    // checks that the pair is built, and the next line that it is joined again.
    EXPECT_EQ(LocalizationJni::utf8ToUtf16("\xF0\x9F\x9A\x97"), u"\U0001F697");
    EXPECT_EQ(LocalizationJni::utf16ToUtf8(u"\U0001F697 \u00E9"), "\xF0\x9F\x9A\x97 \xC3\xA9");

    // Bad bytes become replacement characters and never swallow the valid text after them.
    const std::pair<std::string, std::u16string> bad[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"a\xC3", u"a\uFFFD"},
        {"\xC3"
         "b",
         u"\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xE0\x80\x80!", u"\uFFFD!"},
        {"\xED\xA0\x80", u"\uFFFD"},
        {"\xF4\x90\x80\x80", u"\uFFFD"},
    };
    // A lead byte without its follower costs one mark and the "b" after it survives. C0 AF gives
    // one mark per byte, while the complete but forbidden sequences (overlong E0 80 80, surrogate
    // ED A0 80, and F4 90 80 80 above U+10FFFF) give one mark each.
    for (const auto& c : bad) EXPECT_EQ(LocalizationJni::utf8ToUtf16(c.first), c.second);
    // Half of a surrogate pair has no UTF-8 form, so it becomes U+FFFD, the bytes EF BF BD, and
    // the x is kept.
    EXPECT_EQ(LocalizationJni::utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

std::vector<std::string> readTextKeys() {
    std::ifstream in(RALLOX2_SOURCE_DIR "/../shared/text-keys.txt");
    // The copy beside the tests is tried only if the shared list cannot be opened. If both fail
    // the list is empty, and the size check in the test that uses it fails.
    if (!in) in.open(RALLOX2_SOURCE_DIR "/Tests/Localization/text-keys.txt");
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) keys.push_back(line);
    }
    return keys;
}

// Counts without overlap by jumping past each match: "%d and %d" holds "%d" twice. The token must
// not be empty, or the search would never move on.
size_t countOf(const std::string& text, const std::string& token) {
    size_t n = 0;
    for (size_t pos = text.find(token); pos != std::string::npos; pos = text.find(token, pos + token.size())) ++n;
    return n;
}

// The bitmap fonts carry Latin-1 only; anything else would draw as a gap.
bool isLatin1Utf8(const std::string& text) {
    // Broken UTF-8 fails here too, since it turns into U+FFFD, and so do characters above U+FFFF,
    // whose surrogate units are greater than 0xFF.
    for (char16_t c : LocalizationJni::utf8ToUtf16(text))
        if (c > 0xFF) return false;
    return true;
}

TEST_F(LocalizationTest, EveryLanguageFileHoldsEveryKeyWithTheSameNumbers) {
    const std::vector<std::string> keys = readTextKeys();
    ASSERT_GT(keys.size(), 100u);

    std::map<std::string, std::string> english;
    // Reads the file straight into a map, so the chosen language and the loaded table play no
    // part.
    ASSERT_TRUE(Localization::readLocalizationFileToMap("languages/language-en.xml", english));
    for (const char* code : kSevenCodes) {
        SCOPED_TRACE(code);
        std::map<std::string, std::string> texts;
        ASSERT_TRUE(Localization::readLocalizationFileToMap(std::string("languages/language-") + code + ".xml", texts));
        // Together with the search for each key below, equal sizes mean that a file has no key
        // outside the list.
        EXPECT_EQ(texts.size(), keys.size()) << "keys outside the list";
        for (const std::string& key : keys) {
            SCOPED_TRACE(key);
            auto it = texts.find(key);
            // Ends the whole test at the first missing key, because the checks below use the
            // entry.
            ASSERT_NE(it, texts.end());
            const std::string& text = it->second;
            EXPECT_FALSE(text.empty());
            EXPECT_TRUE(isLatin1Utf8(text)) << text;
            // The code fills in numbers by replacing tokens, so a translation that lost its "%d"
            // would show no number. "en" comes first in kSevenCodes, so english[key] is known to
            // exist by the time other languages are compared.
            EXPECT_EQ(countOf(text, "%d"), countOf(english[key], "%d")) << text;
            // "#" and "*" draw the coin and the note, so they must match the English use too.
            EXPECT_EQ(countOf(text, "#"), countOf(english[key], "#")) << text;
            EXPECT_EQ(countOf(text, "*"), countOf(english[key], "*")) << text;
        }
    }
    // Reading the seven shipped files must not raise a single report.
    EXPECT_TRUE(mReports.empty());
}

}  // namespace
