// Any bytes as a language file, read the way the game reads languages/language-<code>.xml, and
// every text it gives through the "%d" substitution the screens use.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "localization/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    const std::string path = fuzzsupport::writeFile("language-fuzz.xml", data, size);
    std::map<std::string, std::string> texts;
    if (!Localization::readLocalizationFileToMap(path, texts)) return 0;
    for (auto& entry : texts) {
        std::string text = entry.second;
        Localization::replaceAllInPlace(text, "%d", "12345");
        Localization::replaceFirstInPlace(text, "%d", "");
    }
    return 0;
}
