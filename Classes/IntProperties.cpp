/*
 * Keeps the global integer properties in arrays indexed by property number, so reads are answered
 * from memory and a write goes to both the array and the store. Every accessor checks the number
 * before it indexes.
 */
#include "IntProperties.h"

#include "KeyValueStore.h"
#include "Log.h"

IntProperties::IntProperties() {
    for (int i = 0; i < PD::INT_PROPERTY_COUNT; ++i) {
        keys[i] = "PD" + std::to_string(i);
        // With nothing stored yet, ADS_ENABLED starts as 1 and the other properties as 0.
        defaults[i] = i == PD::ADS_ENABLED ? 1 : 0;
    }
    engine::KeyValueStore* store = engine::KeyValueStore::shared();
    // Runs after the first loop because each load needs its key and default in place.
    for (int i = 0; i < PD::INT_PROPERTY_COUNT; ++i) values[i] = store->getInteger(keys[i], defaults[i]);
}

int IntProperties::getValue(int property) const {
    if (!isValidProperty(property)) {
        ENGINE_REPORT("IntProperties: no global property " + std::to_string(property));
        return 0;
    }
    return values[property];
}

int IntProperties::getDefault(int property) const {
    if (!isValidProperty(property)) {
        ENGINE_REPORT("IntProperties: no global property " + std::to_string(property));
        return 0;
    }
    return defaults[property];
}

const std::string& IntProperties::getKey(int property) const {
    // The function returns a reference, so the empty string must outlive the call; static gives it
    // that lifetime.
    static const std::string none;
    if (!isValidProperty(property)) {
        ENGINE_REPORT("IntProperties: no global property " + std::to_string(property));
        return none;
    }
    return keys[property];
}

// Passing false for flush lets a caller make several changes and flush with the last one.
void IntProperties::setValue(int property, int value, bool flush) {
    if (!isValidProperty(property)) {
        ENGINE_REPORT("IntProperties: no global property " + std::to_string(property));
        return;
    }
    values[property] = value;
    engine::KeyValueStore* store = engine::KeyValueStore::shared();
    store->setInteger(keys[property], value);
    if (flush) store->flush();
}
