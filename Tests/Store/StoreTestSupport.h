/*
 * Gives each test a private directory and a view of the engine's log, both undone by destructors,
 * and checks that a store keeps a value's type along with the value. One table drives the checks:
 * writeAll stores each entry through the setter for its type and expectAllReadBack probes each key
 * with all four getters. An entry added to the table is therefore both written and verified
 * wherever the pair is used. Log captures may nest but must end in reverse order, since each
 * restores the sink it replaced.
 */
#pragma once
// Helpers shared by the store tests: a temporary directory, a log capture and the typed-value table.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "KeyValueStore.h"
#include "Log.h"

namespace storetest {

// Owns one directory and deletes it with its contents. If creation fails the path stays empty,
// which the fixtures check in SetUp.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvstore-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern then holds
        // the final name.
        if (mkdtemp(pattern.data())) mPath = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing, which in a destructor
        // would end the program.
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
    }
    // A copy would delete the directory while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

// Collects log lines for its lifetime and puts the previous sink back afterwards.
class LogCapture {
public:
    LogCapture() {
        // The sink holds this, so the object must stay where it is; the deleted copy operations
        // also rule out moves.
        mPrevious = engine::setLogSink([this](engine::LogPriority priority, const std::string& line) {
            mLines.push_back({priority, line});
        });
    }
    // Without this the engine would go on calling a sink that points into a dead object.
    ~LogCapture() { engine::setLogSink(std::move(mPrevious)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> linesAt(engine::LogPriority priority) const {
        std::vector<std::string> out;
        for (const auto& entry : mLines)
            if (entry.priority == priority) out.push_back(entry.line);
        return out;
    }
    std::vector<std::string> errors() const { return linesAt(engine::LogPriority::Error); }
    // Counts lines of every priority, unlike errors().
    size_t count() const { return mLines.size(); }

private:
    struct Entry {
        engine::LogPriority priority;
        std::string line;
    };
    std::vector<Entry> mLines;
    engine::LogSink mPrevious;
};

using Stored = std::variant<int, bool, float, std::string>;

struct TypedCase {
    const char* key;
    Stored value;
};

// Every value kind at its edges; strings that look like numbers must stay strings.
inline const std::vector<TypedCase>& typedCases() {
    // Strings are built explicitly because a bare literal could convert to bool. The unicode
    // literal is split after \x9F, or the following "e" would be read as another hex digit. The
    // embedded NUL needs the length 3, or the string would end at "a". NaN is a hard case for
    // SQLite, which stores a bound NaN as NULL.
    static const std::vector<TypedCase> cases = {
        {"int.zero", 0},
        {"int.negative", -1},
        {"int.max", INT_MAX},
        {"int.min", INT_MIN},
        {"bool.true", true},
        {"bool.false", false},
        {"float.half", 0.5f},
        {"float.smallest", 1.17549435e-38f},
        {"float.hugeNegative", -3.4e38f},
        {"float.infinity", INFINITY},
        {"float.nan", NAN},
        {"string.empty", std::string()},
        {"string.word", std::string("hello")},
        {"string.numeric", std::string("12")},
        {"string.float", std::string("0.5")},
        {"string.letters", std::string("abc")},
        {"string.unicode", std::string("Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93")},
        {"string.embeddedNul", std::string("a\0b", 3)},
    };
    return cases;
}

inline void write(engine::KeyValueStore& store, const std::string& key, const Stored& value) {
    // get_if gives null for every alternative but the one held, so exactly one of the four setters
    // runs.
    if (auto i = std::get_if<int>(&value)) store.setInteger(key, *i);
    if (auto b = std::get_if<bool>(&value)) store.setBool(key, *b);
    if (auto f = std::get_if<float>(&value)) store.setFloat(key, *f);
    if (auto s = std::get_if<std::string>(&value)) store.setString(key, *s);
}

inline void writeAll(engine::KeyValueStore& store) {
    for (const auto& c : typedCases()) write(store, c.key, c.value);
}

// NaN never equals itself, so two NaNs are matched separately. Everything else is compared
// exactly, with no tolerance.
inline bool sameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The getter of the stored type returns the value whatever the default; every other getter
// returns its default, checked with two defaults so a coincidence cannot pass.
inline void expectReadsBack(engine::KeyValueStore& store, const TypedCase& c) {
    SCOPED_TRACE(c.key);
    const std::string key = c.key;
    EXPECT_TRUE(store.hasKey(key));
    if (auto i = std::get_if<int>(&c.value)) {
        EXPECT_EQ(store.getInteger(key, 7), *i);
        EXPECT_EQ(store.getInteger(key, 8), *i);
    } else {
        // For the stored string "12" this must give 7 and then 8; a 12 would mean the text had
        // been converted.
        EXPECT_EQ(store.getInteger(key, 7), 7);
        EXPECT_EQ(store.getInteger(key, 8), 8);
    }
    if (auto b = std::get_if<bool>(&c.value)) {
        // True and false are the only possible defaults, so a getter that merely echoes its
        // default fails one of these lines.
        EXPECT_EQ(store.getBool(key, true), *b);
        EXPECT_EQ(store.getBool(key, false), *b);
    } else {
        EXPECT_TRUE(store.getBool(key, true));
        EXPECT_FALSE(store.getBool(key, false));
    }
    if (auto f = std::get_if<float>(&c.value)) {
        EXPECT_TRUE(sameFloat(store.getFloat(key, 7.25f), *f)) << store.getFloat(key, 7.25f);
        EXPECT_TRUE(sameFloat(store.getFloat(key, -1.5f), *f)) << store.getFloat(key, -1.5f);
    } else {
        EXPECT_EQ(store.getFloat(key, 7.25f), 7.25f);
        EXPECT_EQ(store.getFloat(key, -1.5f), -1.5f);
    }
    if (auto s = std::get_if<std::string>(&c.value)) {
        EXPECT_EQ(store.getString(key, "first default"), *s);
        EXPECT_EQ(store.getString(key, "second default"), *s);
    } else {
        EXPECT_EQ(store.getString(key, "first default"), "first default");
        EXPECT_EQ(store.getString(key, "second default"), "second default");
    }
}

inline void expectAllReadBack(engine::KeyValueStore& store) {
    for (const auto& c : typedCases()) expectReadsBack(store, c);
}

}  // namespace storetest
