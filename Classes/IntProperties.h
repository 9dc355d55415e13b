#pragma once
// The cache of the twenty global integer properties: loaded from the store once, written through
// to it on every change, so the two never disagree.
#include <string>

#include "IntPropertiesEnum.h"

class IntProperties {
public:
    // Builds the keys "PD0" ... "PD19" and loads every value (its default when absent).
    IntProperties();

    // Out-of-range properties are reported: reads give 0, writes are dropped.
    int getValue(int property) const;
    int getDefault(int property) const;
    const std::string& getKey(int property) const;
    // Updates the cache and the store; flushes the store when asked.
    void setValue(int property, int value, bool flush);

    static bool isValidProperty(int property) { return property >= 0 && property < PD::INT_PROPERTY_COUNT; }

private:
    int values[PD::INT_PROPERTY_COUNT];
    int defaults[PD::INT_PROPERTY_COUNT];
    std::string keys[PD::INT_PROPERTY_COUNT];
};
