/*
 * Keeps typed values in a map and implements transactions by copying the whole map. Writes go
 * straight into mValues even inside a transaction, so reads see them at once; mSnapshot holds the
 * earlier state, and its presence is what marks a transaction as open.
 */
#include "MemoryKeyValueStore.h"

namespace engine {

template <typename T>
T MemoryKeyValueStore::get(const std::string& key, const T& defaultValue) const {
    // The stored type must match exactly and nothing is converted: after setInteger("k", 1),
    // getBool("k", true) returns the default although hasKey("k") is true. A later set of another
    // type replaces the value and its type.
    auto it = mValues.find(key);
    if (it == mValues.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

int MemoryKeyValueStore::getInteger(const std::string& key, int defaultValue) { return get(key, defaultValue); }
bool MemoryKeyValueStore::getBool(const std::string& key, bool defaultValue) { return get(key, defaultValue); }
float MemoryKeyValueStore::getFloat(const std::string& key, float defaultValue) { return get(key, defaultValue); }
std::string MemoryKeyValueStore::getString(const std::string& key, const std::string& defaultValue) {
    return get(key, defaultValue);
}
bool MemoryKeyValueStore::hasKey(const std::string& key) { return mValues.count(key) != 0; }

void MemoryKeyValueStore::setInteger(const std::string& key, int value) { mValues[key] = value; }
void MemoryKeyValueStore::setBool(const std::string& key, bool value) { mValues[key] = value; }
void MemoryKeyValueStore::setFloat(const std::string& key, float value) { mValues[key] = value; }
void MemoryKeyValueStore::setString(const std::string& key, const std::string& value) { mValues[key] = value; }
void MemoryKeyValueStore::removeKey(const std::string& key) { mValues.erase(key); }

// Mirrors the SQLite backend: nothing inside an open transaction is durable before its commit.
bool MemoryKeyValueStore::flush() { return !mSnapshot; }

bool MemoryKeyValueStore::beginTransaction() {
    // Transactions do not nest; a second begin fails and keeps the first snapshot.
    if (mSnapshot) return false;
    mSnapshot = mValues;
    return true;
}

bool MemoryKeyValueStore::commitTransaction() {
    if (!mSnapshot) return false;
    // The writes are already in mValues, so committing only drops the way back.
    mSnapshot.reset();
    return true;
}

void MemoryKeyValueStore::rollbackTransaction() {
    if (!mSnapshot) return;
    mValues = std::move(*mSnapshot);
    // Moving out of the optional leaves it engaged; without this reset the transaction would still
    // count as open.
    mSnapshot.reset();
}

std::unique_ptr<KeyValueStore> createMemoryStore() { return std::make_unique<MemoryKeyValueStore>(); }

}  // namespace engine
