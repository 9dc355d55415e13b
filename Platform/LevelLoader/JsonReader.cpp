/*
 * Parses JSON documents and reads checked members from them, reporting problems to a FaultLog with
 * their path. parseJson limits the nesting, parses, and on failure parses again to find where the
 * error is; checkDocumentHeader then tests format and version. An ObjectReader wraps one object:
 * its getters check type and range, and the first fault is logged and sticks, so later getters
 * return false. An absent optional member also counts as success and leaves the caller's value
 * alone, which is how defaults work.
 */
#include "JsonReader.h"

#include <cmath>

#include "Log.h"

namespace levels {
namespace {

constexpr size_t kMaxNameLength = 256;

// Only the position of the first error matters; every other event is accepted.
struct ErrorFinder : nlohmann::json_sax<Json> {
    size_t position = 0;
    std::string what;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t pos, const std::string& token, const nlohmann::detail::exception&) override {
        position = pos;
        std::string shown;
        // Cut to 16 bytes to keep the log line short.
        for (char c : token.substr(0, 16)) {
            auto u = static_cast<unsigned char>(c);
            shown += (u < 0x20 || u >= 0x7f) ? '?' : c;  // the bytes may be anything
        }
        what = token.empty() ? "unexpected end" : "unexpected '" + shown + "'";
        // False stops the parse, so position and what keep the first error.
        return false;
    }
};

// Depth of brackets outside strings; the parser itself copes, but nothing needs more.
bool nestingWithin(const uint8_t* data, size_t size, int limit) {
    // Scans the raw bytes without checking the grammar. With a limit of 2, [[1]] passes and [[[
    // fails at its third bracket.
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < size; ++i) {
        uint8_t c = data[i];
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and brackets after it stay uncounted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            // An unmatched closer can take the depth below zero; that does no harm, as the parser
            // rejects the text at that closer.
            --depth;
        }
    }
    return true;
}

const char* typeName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        default:
            return "something else";
    }
}

// %g keeps six significant digits, so 1048576 is shown as 1.04858e+06.
std::string numberText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

// Repeated faults count too. When mSeen is set, a line already in it is counted but not logged
// again; without it each fault is logged.
void FaultLog::fault(const std::string& path, const std::string& message) {
    ++mCount;
    std::string line = mFile + ": " + path + ": " + message;
    if (mSeen && !mSeen->insert(line).second) return;
    engine::logLine(engine::LogPriority::Error, line);
}

bool checkDocumentHeader(const Json& root, const char* format, int version, FaultLog& log) {
    ObjectReader r(root, "$", log);
    std::string f;
    // If root is no object, the reader's constructor has logged that, and this returns false
    // without a second fault.
    if (!r.string("format", f, true)) return false;
    if (f != format) {
        r.fail("$.format", inQuotes(f) + ", expected " + inQuotes(format));
        return false;
    }
    long long v = 0;
    if (!r.integer("version", v, true, 0, 1000000)) return false;
    // The match must be exact: older and newer versions are both refused.
    if (v != version) {
        r.fail("$.version", "version " + std::to_string(v) + ", this build reads version " + std::to_string(version));
        return false;
    }
    return true;
}

bool parseJson(const uint8_t* data, size_t size, FaultLog& log, Json& out) {
    if (!data || size == 0) {
        log.fault("$", "empty document");
        return false;
    }
    if (!nestingWithin(data, size, kMaxJsonDepth)) {
        log.fault("$", "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return false;
    }
    try {
        // With exceptions off, a syntax error yields a discarded value, which says nothing about
        // the cause.
        out = Json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
        if (!out.is_discarded()) return true;
        // The second parse runs only for failed documents and builds no values; it is there for
        // the position and the token.
        ErrorFinder finder;
        Json::sax_parse(data, data + size, &finder);
        log.fault("$", "not JSON: " + finder.what + " at byte " + std::to_string(finder.position));
    } catch (...) {
        log.fault("$", "not JSON");
    }
    // Leaves the caller a plain null value and not a discarded one.
    out = Json();
    return false;
}

std::string indexPath(const std::string& base, size_t index) {
    return base + "[" + std::to_string(index) + "]";
}

std::string inQuotes(const std::string& s) {
    std::string out = "\"";
    // Limits the text to 80 bytes and replaces control characters, so a string from a document
    // cannot split the log line. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text.
    for (char c : s.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (s.size() > 80) out += "...";
    return out + "\"";
}

// Returns an empty string when the name is acceptable, otherwise the message for the log.
std::string assetNameProblem(const std::string& name) {
    if (name.empty()) return "empty file name";
    if (name.size() > 1024) return "file name too long";
    if (name[0] == '/') return "absolute file name " + inQuotes(name) + "; only names inside the assets";
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return "file name " + inQuotes(name) + " has forbidden characters";
    // Looks at each part between slashes. Only a part that is exactly two dots is refused: a/../b
    // fails, while a..b/c passes. The last part ends at size(), which puts start one past it and
    // ends the loop.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return "file name " + inQuotes(name) + " leaves the assets";
        start = end + 1;
    }
    return {};
}

bool readVec2(const Json& value, engine::Vec2& out, std::string& why, float limit) {
    // The order matters: type and size are tested before the elements are indexed.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        why = std::string("expected [x, y], found ") + (value.is_array() ? "another array" : typeName(value));
        return false;
    }
    double x = value[0].get<double>(), y = value[1].get<double>();
    // Tested as doubles, before the conversion to float, so a value too large for a float is
    // caught while it can still be compared. out is written only after both coordinates pass.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > limit || std::fabs(y) > limit) {
        why = "[" + numberText(x) + ", " + numberText(y) + "] out of range (at most " + numberText(limit) + ")";
        return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// Keeps pointers to value and log, so both must outlive the reader. A value that is no object
// leaves the reader failed from the start.
ObjectReader::ObjectReader(const Json& value, std::string path, FaultLog& log) : mPath(std::move(path)), mLog(&log) {
    if (value.is_object())
        mValue = &value;
    else
        fail(mPath, std::string("expected an object, found ") + typeName(value));
}

// The pointer leads into the document and is valid only while that stays unchanged. A member
// holding JSON null is found, not absent, so it then fails the getter's type check.
const Json* ObjectReader::member(const char* key) const {
    if (!mValue) return nullptr;
    auto it = mValue->find(key);
    return it == mValue->end() ? nullptr : &*it;
}

// Only the first fault of a reader reaches the log; later ones are dropped.
void ObjectReader::fail(const std::string& path, const std::string& message) {
    if (mOk) mLog->fault(path, message);
    mOk = false;
}

// Takes over a nested reader's failure without logging, since that reader has reported it.
bool ObjectReader::absorb(const ObjectReader& member) {
    if (!member.ok()) mOk = false;
    return mOk;
}

// Gives the getter's result for an absent member: true when it is optional, false with a fault
// when it is required.
bool ObjectReader::missing(const char* key, bool required) {
    if (required) fail(pathOf(key), "missing");
    return !required;
}

bool ObjectReader::string(const char* key, std::string& out, bool required) {
    if (!mOk) return false;
    const Json* v = member(key);
    if (!v) return missing(key, required);
    if (!v->is_string()) {
        fail(pathOf(key), std::string("expected a string, found ") + typeName(*v));
        return false;
    }
    out = v->get_ref<const std::string&>();
    return true;
}

bool ObjectReader::name(const char* key, std::string& out, bool required) {
    std::string s;
    if (!string(key, s, required)) return false;
    // An absent optional name leaves s empty, so this must come before the test below, which would
    // report it as an empty name.
    if (!has(key)) return true;
    if (s.empty() || s.size() > kMaxNameLength) {
        fail(pathOf(key), s.empty() ? "empty name" : "name longer than 256 bytes");
        return false;
    }
    out = std::move(s);
    return true;
}

bool ObjectReader::assetName(const char* key, std::string& out, bool required) {
    std::string s;
    if (!string(key, s, required)) return false;
    // Returns before the check for the same reason as in name(): an absent member is no empty file
    // name.
    if (!has(key)) return true;
    std::string problem = assetNameProblem(s);
    if (!problem.empty()) {
        fail(pathOf(key), problem);
        return false;
    }
    out = std::move(s);
    return true;
}

bool ObjectReader::number(const char* key, float& out, bool required, float min, float max) {
    if (!mOk) return false;
    const Json* v = member(key);
    if (!v) return missing(key, required);
    if (!v->is_number()) {
        fail(pathOf(key), std::string("expected a number, found ") + typeName(*v));
        return false;
    }
    double d = v->get<double>();
    // Both ends belong to the range: for 0 to 1, the value 1 passes and 1.5 is refused.
    if (!std::isfinite(d) || d < min || d > max) {
        fail(pathOf(key), numberText(d) + " out of range " + numberText(min) + " to " + numberText(max));
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ObjectReader::integer(const char* key, long long& out, bool required, long long min, long long max) {
    if (!mOk) return false;
    const Json* v = member(key);
    if (!v) return missing(key, required);
    long long value = 0;
    // Tested first because is_number_integer() is true for unsigned values as well.
    if (v->is_number_unsigned()) {
        auto u = v->get<unsigned long long>();
        // Compared before the cast to signed, where 18446744073709551615 would turn into -1. max
        // must not be negative here.
        if (u > static_cast<unsigned long long>(max)) {
            fail(pathOf(key),
                 std::to_string(u) + " out of range " + std::to_string(min) + " to " + std::to_string(max));
            return false;
        }
        value = static_cast<long long>(u);
    } else if (v->is_number_integer()) {
        value = v->get<long long>();
    } else {
        // A number written with a fraction or exponent is refused even if it is whole, such as
        // 2.0.
        fail(pathOf(key), std::string("expected a whole number, found ") + typeName(*v));
        return false;
    }
    if (value < min || value > max) {
        fail(pathOf(key),
             std::to_string(value) + " out of range " + std::to_string(min) + " to " + std::to_string(max));
        return false;
    }
    out = value;
    return true;
}

bool ObjectReader::integer(const char* key, int& out, bool required, int min, int max) {
    // Starts from out, so an absent optional member writes the same value back. The bounds are
    // ints, so the cast below loses nothing.
    long long v = out;
    if (!integer(key, v, required, min, max)) return false;
    out = static_cast<int>(v);
    return true;
}

bool ObjectReader::boolean(const char* key, bool& out, bool required) {
    if (!mOk) return false;
    const Json* v = member(key);
    if (!v) return missing(key, required);
    // Numbers and strings are not converted: 0, 1 and "true" are faults.
    if (!v->is_boolean()) {
        fail(pathOf(key), std::string("expected true or false, found ") + typeName(*v));
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool ObjectReader::vec2(const char* key, engine::Vec2& out, bool required, float limit) {
    if (!mOk) return false;
    const Json* v = member(key);
    if (!v) return missing(key, required);
    std::string why;
    if (!readVec2(*v, out, why, limit)) {
        fail(pathOf(key), why);
        return false;
    }
    return true;
}

bool ObjectReader::array(const char* key, const Json*& out, bool required, size_t maxCount) {
    // Null unless an array is found. For an optional member a true result can still mean null, so
    // the caller must test the pointer; for a required one true means it is set.
    out = nullptr;
    if (!mOk) return false;
    const Json* v = member(key);
    if (!v) return missing(key, required);
    if (!v->is_array()) {
        fail(pathOf(key), std::string("expected an array, found ") + typeName(*v));
        return false;
    }
    if (v->size() > maxCount) {
        fail(pathOf(key), std::to_string(v->size()) + " entries, at most " + std::to_string(maxCount));
        return false;
    }
    // Points into the document and copies nothing, so it must not be used after the document is
    // gone.
    out = v;
    return true;
}

bool ObjectReader::object(const char* key, const Json*& out, bool required) {
    // Follows the same rule as array(): true with a null pointer means an absent optional member.
    out = nullptr;
    if (!mOk) return false;
    const Json* v = member(key);
    if (!v) return missing(key, required);
    if (!v->is_object()) {
        fail(pathOf(key), std::string("expected an object, found ") + typeName(*v));
        return false;
    }
    out = v;
    return true;
}

}  // namespace levels
