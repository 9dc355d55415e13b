#pragma once
// The in-memory backend: same typing and transaction rules as the SQLite one, nothing persists.
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "KeyValueStore.h"

namespace engine {

class MemoryKeyValueStore final : public KeyValueStore {
public:
    int getInteger(const std::string& key, int defaultValue) override;
    bool getBool(const std::string& key, bool defaultValue) override;
    float getFloat(const std::string& key, float defaultValue) override;
    std::string getString(const std::string& key, const std::string& defaultValue) override;
    bool hasKey(const std::string& key) override;

    void setInteger(const std::string& key, int value) override;
    void setBool(const std::string& key, bool value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    void removeKey(const std::string& key) override;

    bool flush() override;

    bool beginTransaction() override;
    bool commitTransaction() override;
    void rollbackTransaction() override;

private:
    using Value = std::variant<int, bool, float, std::string>;
    template <typename T>
    T get(const std::string& key, const T& defaultValue) const;

    std::map<std::string, Value> mValues;
    // The values as they were at beginTransaction(); rollback puts them back.
    std::optional<std::map<std::string, Value>> mSnapshot;
};

}  // namespace engine
