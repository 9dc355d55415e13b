/*
 * Turns XML property-list text into a tree of PlistValue nodes and answers typed lookups on it. A
 * file name is resolved and read whole, tinyxml2 parses the text, and a Reader walks the elements
 * recursively, building each child in a local before moving it into its parent. The first fault
 * ends the walk: its message is kept in the Reader while false is passed up through the calls, and
 * the half-built tree is dropped. Lookups that miss share a single null value, so reads can be
 * chained without checks in between.
 */
#include "PropertyList.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>
#include <utility>

#include "Files.h"
#include "Log.h"

namespace engine {

namespace {

// operator[] and at() return references, so a miss needs an object that outlives the call.
const PlistValue& nullValue() {
    static const PlistValue kNull;
    return kNull;
}

// Property lists written by hand or by tools put spaces and line breaks around numbers.
std::string trimmed(const std::string& s) {
    // The kept part is the range from b up to but not including e; text of blanks only ends with b
    // equal to e and gives an empty string.
    size_t b = 0, e = s.size();
    while (b < e && std::strchr(" \t\r\n", s[b])) ++b;
    while (e > b && std::strchr(" \t\r\n", s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The whole trimmed text must be used up: " 42 " gives 42, while "42px" stops at the p and fails,
// as does a number too large for 64 bits. from_chars accepts a minus but no plus, so a leading
// plus is stepped over first.
bool parseInteger(const std::string& text, int64_t& out) {
    std::string t = trimmed(text);
    const char* b = t.data();
    const char* e = b + t.size();
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

// Same steps as parseInteger, but exponents are accepted too, so "1e3" reads as 1000.
bool parseReal(const std::string& text, double& out) {
    std::string t = trimmed(text);
    const char* b = t.data();
    const char* e = b + t.size();
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    // from_chars ignores the locale, so "0.5" reads the same on every machine.
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

// One walk over an element tree. After a failed read the output may be partly filled, so callers
// read into a local and use it only on success.
class Reader {
public:
    std::string error;

    bool read(const tinyxml2::XMLElement* el, PlistValue& out, int depth) {
        // The outermost value has depth 0 and each container adds one, so depth 64 is still read
        // and 65 is refused. This bounds the recursion and with it the stack used by hostile
        // nesting.
        if (depth > kMaxPlistDepth) return fail(el, "nested deeper than " + std::to_string(kMaxPlistDepth) + " levels");
        const char* name = el->Name();
        if (!std::strcmp(name, "dict")) return readDict(el, out, depth);
        if (!std::strcmp(name, "array")) {
            out = PlistValue::makeArray();
            for (const auto* c = el->FirstChildElement(); c; c = c->NextSiblingElement()) {
                PlistValue v;
                if (!read(c, v, depth + 1)) return false;
                out.push(std::move(v));
            }
            return true;
        }
        if (!std::strcmp(name, "true") || !std::strcmp(name, "false")) {
            // The element's name carries the value, so text inside is ignored and only nested
            // elements are refused.
            if (el->FirstChildElement()) return fail(el, std::string("<") + name + "> holds elements");
            out = PlistValue::makeBoolean(name[0] == 't');
            return true;
        }
        // The other known elements are leaves. Their text is gathered before the name is checked,
        // so an unknown element with children is reported as holding elements, not as unknown.
        std::string text;
        if (!textOf(el, text)) return false;
        if (!std::strcmp(name, "string")) {
            // Strings keep their surrounding spaces, unlike dates and numbers, where blanks mean
            // nothing.
            out = PlistValue::makeString(std::move(text));
        } else if (!std::strcmp(name, "date")) {
            out = PlistValue::makeDate(trimmed(text));
        } else if (!std::strcmp(name, "integer")) {
            int64_t v = 0;
            if (!parseInteger(text, v)) return fail(el, "<integer> '" + clip(text) + "' is not an integer");
            out = PlistValue::makeInteger(v);
        } else if (!std::strcmp(name, "real")) {
            double v = 0;
            if (!parseReal(text, v)) return fail(el, "<real> '" + clip(text) + "' is not a number");
            out = PlistValue::makeReal(v);
        } else if (!std::strcmp(name, "data")) {
            std::vector<uint8_t> bytes;
            if (!decodeBase64(text, bytes)) return fail(el, "<data> is not base64");
            out = PlistValue::makeData(std::move(bytes));
        } else {
            return fail(el, std::string("unknown element <") + name + ">");
        }
        return true;
    }

private:
    // Keys and values are siblings in the XML, so the loop takes them in pairs: c stands on a key
    // and v on the element after it.
    bool readDict(const tinyxml2::XMLElement* el, PlistValue& out, int depth) {
        out = PlistValue::makeDict();
        for (const auto* c = el->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (std::strcmp(c->Name(), "key") != 0)
                return fail(c, std::string("<") + c->Name() + "> in a <dict> where a <key> belongs");
            std::string key;
            if (!textOf(c, key)) return false;
            const auto* v = c->NextSiblingElement();
            if (!v) return fail(c, "key '" + clip(key) + "' has no value");
            // Caught here so that the message names the key left without a value; read() would
            // only call the second <key> an unknown element.
            if (!std::strcmp(v->Name(), "key")) return fail(v, "key '" + clip(key) + "' has no value");
            PlistValue value;
            if (!read(v, value, depth + 1)) return false;
            out.set(key, std::move(value));
            // Steps onto the value, so that the loop's own advance lands on the next key.
            c = v;
        }
        return true;
    }

    // The character data of a leaf element; elements inside it are a fault.
    bool textOf(const tinyxml2::XMLElement* el, std::string& out) {
        // Comments and CDATA sections split text into several nodes, so the pieces are joined: ab,
        // a comment, then cd gives "abcd".
        out.clear();
        for (const auto* n = el->FirstChild(); n; n = n->NextSibling()) {
            if (n->ToElement()) return fail(el, std::string("<") + el->Name() + "> holds elements");
            if (const auto* t = n->ToText()) out += t->Value();
        }
        return true;
    }

    static std::string clip(const std::string& s) { return s.size() > 40 ? s.substr(0, 40) + "..." : s; }

    // Returns false so that a caller can record the fault and give up in one statement.
    bool fail(const tinyxml2::XMLElement* el, const std::string& why) {
        error = "line " + std::to_string(el->GetLineNum()) + ": " + why;
        return false;
    }
};

}  // namespace

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v(Type::String);
    v.mText = std::move(s);
    return v;
}

PlistValue PlistValue::makeDate(std::string s) {
    PlistValue v(Type::Date);
    v.mText = std::move(s);
    return v;
}

PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v(Type::Integer);
    v.mInteger = i;
    return v;
}

PlistValue PlistValue::makeReal(double r) {
    PlistValue v(Type::Real);
    v.mReal = r;
    return v;
}

PlistValue PlistValue::makeBoolean(bool b) {
    PlistValue v(Type::Boolean);
    v.mBool = b;
    return v;
}

PlistValue PlistValue::makeData(std::vector<uint8_t> bytes) {
    PlistValue v(Type::Data);
    v.mData = std::move(bytes);
    return v;
}

// A linear search; the index of the key is also the index of its value. The pointer leads into
// mItems, so a later set() on this dictionary may invalidate it.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (mType != Type::Dict) return nullptr;
    for (size_t i = 0; i < mKeys.size(); ++i)
        if (mKeys[i] == key) return &mItems[i];
    return nullptr;
}

// Since a miss gives a null value and not a null pointer, v["a"]["b"] works even when "a" is
// absent.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    const PlistValue* v = find(key);
    return v ? *v : nullValue();
}

void PlistValue::set(const std::string& key, PlistValue value) {
    if (mType != Type::Dict) return;
    for (size_t i = 0; i < mKeys.size(); ++i)
        if (mKeys[i] == key) {
            // A replaced value stays at its key's first position: setting a, b, then a again
            // leaves the order a, b.
            mItems[i] = std::move(value);
            return;
        }
    // Both vectors must grow together, as find() relies on matching indices.
    mKeys.push_back(key);
    mItems.push_back(std::move(value));
}

const PlistValue& PlistValue::at(size_t i) const { return i < mItems.size() ? mItems[i] : nullValue(); }

// Refusing anything but an array also keeps a dictionary's items in step with its keys.
void PlistValue::push(PlistValue value) {
    if (mType == Type::Array) mItems.push_back(std::move(value));
}

// Go by the result, not by out: for the string "1.5x" the 1.5 is stored before the leftover x
// makes the reading fail. Integers beyond 2^53 may be rounded when turned into a double.
bool PlistValue::toNumber(double& out) const {
    switch (mType) {
        case Type::Integer: out = static_cast<double>(mInteger); return true;
        case Type::Real: out = mReal; return true;
        case Type::Boolean: out = mBool ? 1.0 : 0.0; return true;
        case Type::String: return parseReal(mText, out);
        default: return false;
    }
}

double PlistValue::asNumber(double fallback) const {
    double v = 0;
    return toNumber(v) ? v : fallback;
}

// A string counts only if it holds a number: "1" is true and "0.0" is false, but the word "true"
// gives the fallback.
bool PlistValue::asBool(bool fallback) const {
    if (mType == Type::Boolean) return mBool;
    double v = 0;
    return toNumber(v) ? v != 0.0 : fallback;
}

std::string PlistValue::asString(const std::string& fallback) const {
    return (mType == Type::String || mType == Type::Date) ? mText : fallback;
}

bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    // Four characters make three bytes; whitespace makes this an overestimate, and the vector can
    // still grow if it falls short.
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (unsigned char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+') v = 62;
        else if (ch == '/') v = 63;
        else if (ch == '=') { padding = true; continue; }
        else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;
        else { out.clear(); return false; }
        if (padding) {  // data after the padding
            out.clear();
            return false;
        }
        // Each character adds six bits, and a byte is taken from the top once eight are waiting.
        // For "TW", 19 and 22 give 1238 in 12 bits; shifted right by 4 that is 77, the letter M,
        // with 4 bits left. Older bits shifted out of acc have already been written.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // A lone trailing sextet cannot hold a byte.
    if (bits >= 6) {
        out.clear();
        return false;
    }
    return true;
}

bool parsePropertyList(const std::string& text, PlistValue& out, std::string& error) {
    // Cleared first and assigned only at the end, so each failing return leaves a null value.
    out = PlistValue();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        const char* why = doc.ErrorStr();
        error = std::string("malformed XML: ") + (why ? why : "unknown fault");
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        error = "no root element";
        return false;
    }
    const tinyxml2::XMLElement* value = root;
    // The <plist> wrapper is optional: a bare <dict> or other value element may be the root.
    if (!std::strcmp(root->Name(), "plist")) {
        value = root->FirstChildElement();
        if (!value) {
            error = "<plist> holds no value";
            return false;
        }
        if (value->NextSiblingElement()) {
            error = "line " + std::to_string(value->NextSiblingElement()->GetLineNum()) + ": <plist> holds more than one value";
            return false;
        }
    }
    Reader reader;
    PlistValue v;
    if (!reader.read(value, v, 0)) {
        error = reader.error;
        return false;
    }
    out = std::move(v);
    return true;
}

namespace {

// Reads and parses one file; logs one line naming it on any fault.
bool loadPropertyList(const std::string& nameOrPath, PlistValue& out, std::string& path) {
    path = FileUtils::getInstance().fullPathForFilename(nameOrPath);
    std::vector<uint8_t> bytes;
    if (path.empty() || !readWholeFile(path, bytes)) {
        // Logs the name as it was asked for, because path may be empty here.
        ENGINE_LOG_ERROR("property list '%s': missing or unreadable", nameOrPath.c_str());
        return false;
    }
    std::string error;
    if (!parsePropertyList(std::string(bytes.begin(), bytes.end()), out, error)) {
        ENGINE_LOG_ERROR("property list '%s': %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

// The result of the load can be ignored, as v is still null after a failure.
PlistValue readPropertyListFile(const std::string& nameOrPath) {
    PlistValue v;
    std::string path;
    loadPropertyList(nameOrPath, v, path);
    return v;
}

PlistValue readPropertyListDictionary(const std::string& nameOrPath) {
    PlistValue v;
    std::string path;
    // The loader has already logged the fault, so nothing is added here.
    if (!loadPropertyList(nameOrPath, v, path)) return {};
    if (!v.isDict()) {
        ENGINE_LOG_ERROR("property list '%s': the root is not a dictionary", path.c_str());
        return {};
    }
    return v;
}

}  // namespace engine
