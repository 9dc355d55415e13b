#pragma once
// XML property lists read into a small value tree: dictionaries, arrays, strings, integers, reals,
// booleans, data (base64 decoded) and dates (kept as their text). Readers never crash on bad
// bytes; a file that cannot be read gives a null value and one log line naming it.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { Null, Dict, Array, String, Integer, Real, Boolean, Data, Date };

    PlistValue() = default;
    static PlistValue makeDict() { return PlistValue(Type::Dict); }
    static PlistValue makeArray() { return PlistValue(Type::Array); }
    static PlistValue makeString(std::string s);
    static PlistValue makeDate(std::string s);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBoolean(bool v);
    static PlistValue makeData(std::vector<uint8_t> bytes);

    Type type() const { return mType; }
    bool isNull() const { return mType == Type::Null; }
    bool isDict() const { return mType == Type::Dict; }
    bool isArray() const { return mType == Type::Array; }
    bool isNumber() const { return mType == Type::Integer || mType == Type::Real; }
    bool isString() const { return mType == Type::String; }

    // Dictionaries keep their keys in file order; a repeated key keeps its last value.
    bool has(const std::string& key) const { return find(key) != nullptr; }
    // The value under key, or a null value when there is none (or this is not a dictionary).
    const PlistValue& operator[](const std::string& key) const;
    const PlistValue* find(const std::string& key) const;
    const std::vector<std::string>& keys() const { return mKeys; }
    void set(const std::string& key, PlistValue value);

    // Array elements (and dictionary values, in key order).
    size_t size() const { return mItems.size(); }
    const PlistValue& at(size_t i) const;
    void push(PlistValue value);

    // Readings with a fallback for the wrong type. A number also reads from a string holding
    // one ("1.5"), as hand-edited files often store them that way; booleans read as 0 or 1.
    bool toNumber(double& out) const;
    double asNumber(double fallback) const;
    bool asBool(bool fallback) const;
    // Strings and dates; numbers are not turned into text.
    std::string asString(const std::string& fallback = std::string()) const;
    const std::vector<uint8_t>& asData() const { return mData; }

private:
    explicit PlistValue(Type t) : mType(t) {}
    Type mType = Type::Null;
    std::string mText;  // string and date
    int64_t mInteger = 0;
    double mReal = 0.0;
    bool mBool = false;
    std::vector<uint8_t> mData;
    std::vector<std::string> mKeys;  // dictionaries: parallel to mItems
    std::vector<PlistValue> mItems;
};

// Deepest nesting of dictionaries and arrays accepted.
constexpr int kMaxPlistDepth = 64;

// Parses XML property-list text. On failure returns false, leaves out null and says why in error.
bool parsePropertyList(const std::string& text, PlistValue& out, std::string& error);
// Reads a property-list file by asset name or path; a null value and one log line naming the
// file when it is missing, unreadable or malformed.
PlistValue readPropertyListFile(const std::string& nameOrPath);
// As readPropertyListFile, and also null (with one log line) when the root is not a dictionary.
PlistValue readPropertyListDictionary(const std::string& nameOrPath);

// Base64 with whitespace allowed anywhere and '=' padding optional; false on any other byte.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);

}  // namespace engine
