/*
 * Looks up the key's text and fills in the number as decimal digits.
 */
#include "VexaUpdaterRecord.h"

#include "Localization.h"

namespace VexaUpdater {

std::string textForValue(const std::string& key, int value) {
    return Localization::getStrReplace(key, "%d", std::to_string(value));
}

}  // namespace VexaUpdater
