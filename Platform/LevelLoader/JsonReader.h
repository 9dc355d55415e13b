#pragma once
// Checked reading of the JSON documents that come from outside. Every fault becomes one log line
// "<file>: <JSON path>: <what is wrong>", and nothing here throws: values are type-checked before
// they are read, so bad bytes only ever cost the object they sit in.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "Types.h"

namespace levels {

using Json = nlohmann::json;

// Coordinates, sizes and other plain numbers are kept within this, so nothing downstream (Box2D,
// the renderer) meets infinities or values that lose all precision.
constexpr float kMaxMagnitude = 1.0e6f;
// Nesting deeper than this is refused before parsing.
constexpr int kMaxJsonDepth = 64;

// Where the faults of one document go. With a 'seen' set, a line already logged once (say, the
// same broken sheet sprite created every frame) is not logged again.
class FaultLog {
public:
    explicit FaultLog(std::string file, std::set<std::string>* seen = nullptr) : mFile(std::move(file)), mSeen(seen) {}
    void fault(const std::string& path, const std::string& message);
    const std::string& file() const { return mFile; }
    size_t count() const { return mCount; }

private:
    std::string mFile;
    std::set<std::string>* mSeen;
    size_t mCount = 0;
};

// Parses a whole document; on failure logs one fault at "$" and returns false.
bool parseJson(const uint8_t* data, size_t size, FaultLog& log, Json& out);

// Checks "format" and "version" of a document's root object; one fault and false when they are
// not the ones this build reads.
bool checkDocumentHeader(const Json& root, const char* format, int version, FaultLog& log);

std::string indexPath(const std::string& base, size_t index);
std::string inQuotes(const std::string& s);

// Reads the members of one JSON object. The first fault is logged and fails the reader; later
// faults of the same object stay silent, so an object that is skipped costs exactly one line.
// A missing optional member leaves 'out' as it was.
class ObjectReader {
public:
    ObjectReader(const Json& value, std::string path, FaultLog& log);

    bool ok() const { return mOk; }
    const std::string& path() const { return mPath; }
    std::string pathOf(const char* key) const { return mPath + "." + key; }
    FaultLog& log() const { return *mLog; }
    // The member, or null when it is missing (or the reader holds no object).
    const Json* member(const char* key) const;
    bool has(const char* key) const { return member(key) != nullptr; }
    // Logs a fault unless one was logged already; always fails the reader.
    void fail(const std::string& path, const std::string& message);
    // Fails this reader, without a second line, when a reader of one of its members failed.
    bool absorb(const ObjectReader& member);
    // Fails without a line: for objects that only go because something already reported went.
    void skipQuietly() { mOk = false; }

    bool string(const char* key, std::string& out, bool required = false);
    // A string that names an object: 1 to 256 bytes.
    bool name(const char* key, std::string& out, bool required = false);
    // An asset file name: relative, no "..", no backslashes.
    bool assetName(const char* key, std::string& out, bool required = false);
    bool number(const char* key, float& out, bool required = false, float min = -kMaxMagnitude,
                float max = kMaxMagnitude);
    bool integer(const char* key, long long& out, bool required, long long min, long long max);
    bool integer(const char* key, int& out, bool required, int min, int max);
    bool boolean(const char* key, bool& out, bool required = false);
    // [x, y]
    bool vec2(const char* key, engine::Vec2& out, bool required = false, float limit = kMaxMagnitude);
    // An array member; 'out' is null when it is missing. maxCount bounds its length.
    bool array(const char* key, const Json*& out, bool required, size_t maxCount);
    bool object(const char* key, const Json*& out, bool required = false);

private:
    bool missing(const char* key, bool required);

    const Json* mValue = nullptr;
    std::string mPath;
    FaultLog* mLog;
    bool mOk = true;
};

// Reads [x, y]; false with the reason in 'why'.
bool readVec2(const Json& value, engine::Vec2& out, std::string& why, float limit = kMaxMagnitude);
// The reason a string is no acceptable asset name, or empty when it is fine.
std::string assetNameProblem(const std::string& name);

}  // namespace levels
