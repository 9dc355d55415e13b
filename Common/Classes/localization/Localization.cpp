/*
 * Finds game texts by key in a table read from an XML file and keeps that table in a single
 * instance, which registers itself on construction. A lookup first calls loadIfNeeded, which takes
 * the language from the stored choice or else the device and builds the instance; the constructor
 * falls back to English when the file gives no table. A language change writes the store before
 * the old instance is deleted, because the reload reads the choice from there. Texts handed out by
 * reference end with their instance. The other helpers fill in placeholders, adapt picture names
 * and pass string edits to Helpers.
 */
#include "localization/Localization.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>

#include "Files.h"
#include "Helpers.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "Platform.h"

namespace LocalizationHelpers {
const char* const NAME_ATTRIBUTE = "name";
const char* const LANGUAGE_STORE_KEY = "localization_language";
}  // namespace LocalizationHelpers

struct LocalizationVariables {
    // The language of the table really loaded, so English after a fallback even when another one
    // was asked for.
    LanguageId language = LanguageIds::ENGLISH;
    std::map<std::string, std::string> strings;
    // Keys asked for but not in the table; kept so the key handed back outlives the caller's copy.
    std::set<std::string> missingKeys;
};

Localization* Localization::mInstance = nullptr;

namespace {

// Row type of two tables: the languages the game offers and the wider set of codes a device may
// report.
struct SupportedLanguage {
    const char* code;
    LanguageId id;
};

// Searched in this order; the first match wins.
const SupportedLanguage kSupportedLanguages[] = {
    {"en", LanguageIds::ENGLISH}, {"fr", LanguageIds::FRENCH}, {"es", LanguageIds::SPANISH},
    {"it", LanguageIds::ITALIAN}, {"de", LanguageIds::GERMAN}, {"pt", LanguageIds::PORTUGUESE},
    {"fi", LanguageIds::FINNISH},
};

// Filters what the device reports: its table also knows languages such as Russian, which have no
// row here.
bool isSupported(LanguageId id) {
    for (const SupportedLanguage& row : kSupportedLanguages)
        if (row.id == id) return true;
    return false;
}

std::string languageFilePath(const std::string& code) {
    return "languages/language-" + code + ".xml";
}

// Holds the place of a written \n while real line breaks are removed, so it must not contain a
// removed character nor occur in a text by itself.
const char* const kLineBreakMarker = "###NNN###";

// The order matters: backslash plus n becomes the marker, then real breaks and tabs go, then the
// marker becomes a real break. "Go\n" followed by a typed break, a tab and "now" ends as "Go", one
// break and "now". Removing breaks last would take the wanted ones too.
void transformText(std::string& text) {
    Helpers::replaceAllInPlace(text, "\\n", kLineBreakMarker);
    // Line breaks typed into the file only wrap the source; the game wraps on its own.
    Helpers::removeCharsInPlace(text, "\r", "\n", "\t");
    Helpers::replaceAllInPlace(text, kLineBreakMarker, "\n");
}

std::string caseConverted(const std::string& s, bool upper) {
    std::string out = s;
    // The cast to unsigned char is needed because toupper and tolower are undefined for negative
    // values, which UTF-8 bytes give where char is signed.
    for (char& c : out)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Localization::Localization(LanguageId language) : mVariables(new LocalizationVariables()) {
    mInstance = this;
    mVariables->language = language;
    // A failed read returns before it adds an entry, so the English read starts with an empty
    // table. If that fails as well, the table stays empty and lookups hand back their keys.
    if (!readLocalizationFileToMap(languageFilePath(getCodeForLanguage(language)), mVariables->strings)) {
        // Recorded so that getLanguage, and the picture names built from it, agree with the texts
        // shown.
        mVariables->language = LanguageIds::ENGLISH;
        // Whatever English gives is what we have; there is nothing further to fall back to.
        readLocalizationFileToMap(languageFilePath("en"), mVariables->strings);
    }
}

Localization::~Localization() {
    delete mVariables;
    mVariables = nullptr;
    // Code that deletes the instance counts on this reset: loadIfNeeded would otherwise see a
    // dangling pointer and load nothing. The comparison spares an instance that registered itself
    // later.
    if (mInstance == this) mInstance = nullptr;
}

// Takes the direct children of the root whatever their tag is. Entries already in map stay unless
// the file has the same key.
bool Localization::readLocalizationFileToMap(const std::string& path, std::map<std::string, std::string>& map) {
    std::vector<uint8_t> data;
    const std::string fullPath = engine::FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty() || !engine::readWholeFile(fullPath, data)) {
        ENGINE_LOG("can not read xml file");
        return false;
    }

    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // An empty file skips the parse and a malformed one leaves no elements behind, so both end at
    // the missing root below.
    if (!data.empty()) doc.Parse(reinterpret_cast<const char*>(data.data()), data.size());
    // The parser works on its own copy, so the raw bytes can go before the table is built beside
    // the document.
    data.clear();
    data.shrink_to_fit();
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        ENGINE_LOG("read root node error");
        return false;
    }

    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Attribute(LocalizationHelpers::NAME_ATTRIBUTE);
        if (!name) continue;
        const std::string key = name;
        // Null for an element that is empty or begins with another element instead of text.
        const char* value = e->GetText();
        if (!value) {
            // Kept as an empty text: an entry written empty on purpose should show nothing, not its key.
            ENGINE_REPORT(std::string("a string value in XML is NULL! Error in node: ") + key);
        }
        // A duplicate is reported but not skipped: the assignment below overwrites, so the later
        // entry wins.
        if (map.count(key)) ENGINE_REPORT(std::string("A String is twice in XML!") + key);
        std::string text = value ? value : "";
        transformText(text);
        map[key] = std::move(text);
    }
    return true;
}

LanguageId Localization::languageIdFromDeviceCode(const std::string& code) {
    // Three Norwegian codes share one number. Finnish has no row, so a Finnish device gives
    // UNKNOWN and the game uses Finnish through a stored choice.
    static const SupportedLanguage kDeviceLanguages[] = {
        {"en", LanguageIds::ENGLISH},   {"zh", LanguageIds::CHINESE},    {"fr", LanguageIds::FRENCH},
        {"it", LanguageIds::ITALIAN},   {"de", LanguageIds::GERMAN},     {"es", LanguageIds::SPANISH},
        {"ru", LanguageIds::RUSSIAN},   {"ko", LanguageIds::KOREAN},     {"ja", LanguageIds::JAPANESE},
        {"hu", LanguageIds::HUNGARIAN}, {"pt", LanguageIds::PORTUGUESE}, {"ar", LanguageIds::ARABIC},
        {"nb", LanguageIds::NORWEGIAN}, {"nn", LanguageIds::NORWEGIAN},  {"no", LanguageIds::NORWEGIAN},
        {"pl", LanguageIds::POLISH},
    };
    // Lowered so that "FR" matches as well. The whole code has to match: "pt-BR" gives UNKNOWN,
    // not Portuguese.
    const std::string lower = caseConverted(code, false);
    for (const SupportedLanguage& row : kDeviceLanguages)
        if (lower == row.code) return row.id;
    return LanguageIds::UNKNOWN;
}

// The "en" for languages without a row is also how getImageNameWithLang recognises them.
std::string Localization::getCodeForLanguage(LanguageId language) {
    for (const SupportedLanguage& row : kSupportedLanguages)
        if (row.id == language) return row.code;
    return "en";
}

LanguageId Localization::getLanguageForCode(const std::string& code) {
    for (const SupportedLanguage& row : kSupportedLanguages)
        if (code == row.code) return row.id;
    return LanguageIds::ENGLISH;
}

LanguageId Localization::chooseLanguage() {
    const std::string stored = engine::KeyValueStore::shared()->getString(LocalizationHelpers::LANGUAGE_STORE_KEY, "");
    // A value shorter than two characters counts as no choice. A longer code that is not supported
    // gives English without asking the device.
    if (stored.size() > 1) return getLanguageForCode(stored);
    const LanguageId device = languageIdFromDeviceCode(engine::Platform::getDeviceLanguage());
    return isSupported(device) ? device : LanguageIds::ENGLISH;
}

void Localization::loadIfNeeded() {
    // The pointer can be dropped here because the constructor stores it in mInstance.
    if (!mInstance) new Localization(chooseLanguage());
}

// The argument is only compared with the loaded language; the reload asks chooseLanguage again.
// With no table loaded there is nothing to do, since the next lookup chooses anyway.
void Localization::purgeExistingIfNeeded(LanguageId language) {
    if (!mInstance || mInstance->mVariables->language == language) return;
    delete mInstance;
    loadIfNeeded();
}

void Localization::destroyInstanceHAX() {
    delete mInstance;
}

const std::string& Localization::getStr(const std::string& key) {
    loadIfNeeded();
    LocalizationVariables* v = mInstance->mVariables;
    auto it = v->strings.find(key);
    if (it != v->strings.end()) return it->second;
    ENGINE_REPORT("Could not find value from languagemap! key: " + key);
    // A repeated miss returns the string already in the set, and set nodes do not move on
    // insertion, so earlier references hold.
    return *v->missingKeys.insert(key).first;
}

// The pointer belongs to the table's string or the kept missing key, so a language switch through
// setLanguage can end it.
const char* Localization::getC(const std::string& key) {
    return getStr(key).c_str();
}

bool Localization::tryGetStr(const std::string& key, std::string& out) {
    loadIfNeeded();
    const auto& strings = mInstance->mVariables->strings;
    auto it = strings.find(key);
    if (it == strings.end()) return false;
    out = it->second;
    return true;
}

std::string Localization::getStrReplace(const std::string& key, const std::string& search,
                                        const std::string& replacement) {
    return Helpers::replaceAllReturn(getStr(key), search, replacement);
}

std::string Localization::getStrReplaceFirst(const std::string& key, const std::string& search,
                                             const std::string& replacement) {
    std::string text = getStr(key);
    replaceFirstInPlace(text, search, replacement);
    return text;
}

std::string Localization::getStrReplaceInt(const std::string& key, const std::string& search, int value) {
    return getStrReplace(key, search, intToString(value));
}

// The second search runs over the result of the first, so search2 must not match the digits just
// put in. "%1 of %2" with 3 and 10 becomes "3 of %2", then "3 of 10".
std::string Localization::getStrReplaceInt2(const std::string& key, const std::string& search1, int value1,
                                            const std::string& search2, int value2) {
    std::string text = getStrReplaceInt(key, search1, value1);
    Helpers::replaceAllInPlace(text, search2, intToString(value2));
    return text;
}

// The loaded table goes before the store, so after a failed load this answers English although the
// store may name another language.
LanguageId Localization::getLanguage() {
    if (mInstance) return mInstance->mVariables->language;
    return chooseLanguage();
}

std::string Localization::getLanguageAsString() {
    return getCodeForLanguage(getLanguage());
}

void Localization::setLanguage(LanguageId language) {
    engine::KeyValueStore* store = engine::KeyValueStore::shared();
    // The code is stored rather than the number, so a language without a row is saved as "en".
    store->setString(LocalizationHelpers::LANGUAGE_STORE_KEY, getCodeForLanguage(language));
    store->flush();
    purgeExistingIfNeeded(language);
}

std::string Localization::getImageNameWithLang(const std::string& imageName, LanguageId language) {
    if (language == LanguageIds::ENGLISH) return imageName;
    const std::string code = getCodeForLanguage(language);
    // English itself returned above, so "en" here means the language has no row of its own.
    if (code == "en") {
        ENGINE_REPORT("unknown language in Localization::getImageName, defaulted to english.");
        return imageName;
    }
    const std::string up = caseConverted(code, true);
    const std::string lo = caseConverted(code, false);
    std::string name = imageName;
    // The marker counts only right before .png or .jpg: for French "logo_EN.png" becomes
    // "logo_FR.png", while "logo_EN_big.png" stays. Both cases are handled apart so that a name
    // keeps the case it uses.
    Helpers::replaceAllInPlace(name, "_EN.png", "_" + up + ".png");
    Helpers::replaceAllInPlace(name, "_EN.jpg", "_" + up + ".jpg");
    Helpers::replaceAllInPlace(name, "_en.png", "_" + lo + ".png");
    Helpers::replaceAllInPlace(name, "_en.jpg", "_" + lo + ".jpg");
    return name;
}

std::string Localization::getImageName(const std::string& imageName) {
    return getImageNameWithLang(imageName, getLanguage());
}

std::string Localization::intToString(int value) {
    return Helpers::intToString(value);
}

std::string Localization::floatToString(float value) {
    char buf[64];
    // 2.5 gives "2.50". The largest float has 39 digits before the point; with sign, point,
    // decimals and terminator that is 44 bytes.
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
    return buf;
}

int Localization::stringToInteger(const std::string& text) {
    std::istringstream in(text);
    int value = 0;
    // Leading blanks are skipped and the rest after the number is ignored, so " 12abc" gives 12. A
    // number too large for int makes the read fail and gives 0 too.
    if (!(in >> value)) return 0;
    return value;
}

void Localization::replaceAllInPlace(std::string& text, const std::string& search, const std::string& replacement) {
    Helpers::replaceAllInPlace(text, search, replacement);
}

void Localization::replaceFirstInPlace(std::string& text, const std::string& search, const std::string& replacement) {
    Helpers::replaceAmountInPlace(text, search, replacement, 1);
}

std::string Localization::replaceAllReturn(const std::string& text, const std::string& search,
                                           const std::string& replacement) {
    return Helpers::replaceAllReturn(text, search, replacement);
}

void Localization::removeCharsInPlace(std::string& text, const std::string& s) {
    Helpers::removeCharsInPlace(text, s);
}

void Localization::removeCharsInPlace(std::string& text, const std::string& s1, const std::string& s2) {
    Helpers::removeCharsInPlace(text, s1, s2);
}

void Localization::removeCharsInPlace(std::string& text, const std::string& s1, const std::string& s2,
                                      const std::string& s3) {
    Helpers::removeCharsInPlace(text, s1, s2, s3);
}

void Localization::removeCharsInPlace(std::string& text, const std::vector<std::string>& list) {
    Helpers::removeCharsInPlace(text, list);
}
