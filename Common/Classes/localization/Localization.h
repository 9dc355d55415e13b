#pragma once
// Every text the game shows, looked up by key in the table of the current language. The table is
// one XML file per language, loaded lazily on the first lookup and kept until the language changes.
#include <map>
#include <string>
#include <vector>

// Language numbers as the platform's device-language query counts them; Finnish (14) is our own.
typedef int LanguageId;

namespace LanguageIds {
constexpr LanguageId ENGLISH = 0;
constexpr LanguageId CHINESE = 1;
constexpr LanguageId FRENCH = 2;
constexpr LanguageId ITALIAN = 3;
constexpr LanguageId GERMAN = 4;
constexpr LanguageId SPANISH = 5;
constexpr LanguageId RUSSIAN = 6;
constexpr LanguageId KOREAN = 7;
constexpr LanguageId JAPANESE = 8;
constexpr LanguageId HUNGARIAN = 9;
constexpr LanguageId PORTUGUESE = 10;
constexpr LanguageId ARABIC = 11;
constexpr LanguageId NORWEGIAN = 12;
constexpr LanguageId POLISH = 13;
constexpr LanguageId FINNISH = 14;
// Answer of the device query for a language it has no number for.
constexpr LanguageId UNKNOWN = -1;
}  // namespace LanguageIds

namespace LocalizationHelpers {
// Attribute holding the key of an entry in a language file.
extern const char* const NAME_ATTRIBUTE;
// Store key of the language the player chose.
extern const char* const LANGUAGE_STORE_KEY;
}  // namespace LocalizationHelpers

struct LocalizationVariables;

class Localization {
public:
    virtual ~Localization();

    // Lookups load the table first when needed. A missing key is reported and the key itself comes
    // back; the returned text stays valid while this table is loaded.
    static const std::string& getStr(const std::string& key);
    static const char* getC(const std::string& key);
    // True and the text copied to out when the key exists; out untouched and nothing reported when not.
    static bool tryGetStr(const std::string& key, std::string& out);

    static std::string getStrReplace(const std::string& key, const std::string& search, const std::string& replacement);
    static std::string getStrReplaceFirst(const std::string& key, const std::string& search,
                                          const std::string& replacement);
    static std::string getStrReplaceInt(const std::string& key, const std::string& search, int value);
    static std::string getStrReplaceInt2(const std::string& key, const std::string& search1, int value1,
                                         const std::string& search2, int value2);

    // The loaded table's language, or the one a load would pick now (without loading).
    static LanguageId getLanguage();
    static std::string getLanguageAsString();
    // Stores the choice, flushes the store and reloads at once if another language is loaded.
    static void setLanguage(LanguageId language);
    static void loadIfNeeded();
    static void purgeExistingIfNeeded(LanguageId language);

    // Picture names with an "_EN"/"_en" marker get the marker of the language.
    static std::string getImageNameWithLang(const std::string& imageName, LanguageId language);
    static std::string getImageName(const std::string& imageName);

    static std::string intToString(int value);
    static std::string floatToString(float value);
    // Leading decimal integer, 0 when the text does not start with one.
    static int stringToInteger(const std::string& text);

    static void replaceAllInPlace(std::string& text, const std::string& search, const std::string& replacement);
    static void replaceFirstInPlace(std::string& text, const std::string& search, const std::string& replacement);
    static std::string replaceAllReturn(const std::string& text, const std::string& search,
                                        const std::string& replacement);
    static void removeCharsInPlace(std::string& text, const std::string& s);
    static void removeCharsInPlace(std::string& text, const std::string& s1, const std::string& s2);
    static void removeCharsInPlace(std::string& text, const std::string& s1, const std::string& s2,
                                   const std::string& s3);
    static void removeCharsInPlace(std::string& text, const std::vector<std::string>& list);

    // Code of a supported language ("en" for any other number) and the reverse (English when unknown).
    static std::string getCodeForLanguage(LanguageId language);
    static LanguageId getLanguageForCode(const std::string& code);
    // The platform numbering of a two-letter device language code; UNKNOWN when it has none.
    static LanguageId languageIdFromDeviceCode(const std::string& code);

    // Reads the entries of one language file (an asset name) into map; false when the file cannot
    // be read or has no root element.
    static bool readLocalizationFileToMap(const std::string& path, std::map<std::string, std::string>& map);

    // Drops the loaded table without loading another, so the next lookup chooses afresh.
    // Tests and a store switch need it; the game itself never unloads.
    static void destroyInstanceHAX();

private:
    explicit Localization(LanguageId language);
    static LanguageId chooseLanguage();
    static Localization* mInstance;

    LocalizationVariables* mVariables;
};

// The text of a key for the Java side: getC(key); an empty text for a null key.
const char* getStringFromXml(const char* key);
