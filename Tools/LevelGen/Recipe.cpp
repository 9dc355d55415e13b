/*
 * Turns recipe text into a Recipe and gives typed reads of its commands. Each line loses its
 * comment and is split into bare words and key=value options; an indented line joins the latest
 * section, and an unindented one is a setting or opens a section. Option values stay text until
 * Args converts them on request, so a bad number or an unknown option in a section shows up only
 * then. Parsing reports failure through its result and the error string, whereas Args throws
 * RecipeError.
 */
#include "Recipe.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace levelgen {
namespace {

// The text counts only if strtod consumes it to the end: "12" and "1e3" pass, "12m" does not.
// strtod also reads "inf" and "nan", which isfinite refuses. A false result may still have changed
// out.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

}  // namespace

// The output is reset first and filled as lines are read, so after a failure it holds what came
// before the bad line.
bool parseRecipe(const std::string& text, const std::string& fileName, Recipe& out, std::string& error) {
    out = Recipe();
    out.file = fileName;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    bool headerDone = false;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Without a '#', find returns npos and substr keeps the whole line.
        std::string line = raw.substr(0, raw.find('#'));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> t = tokens(line);
        if (t.empty()) continue;
        // There is at least one token here, so line[0] exists.
        const bool indented = line[0] == ' ' || line[0] == '\t';
        Command c;
        c.word = t[0];
        c.line = lineNo;
        for (size_t i = 1; i < t.size(); ++i) {
            // Only the first '=' splits: "a=b=c" is key "a" with value "b=c", while "=5" and "a="
            // are refused.
            size_t eq = t[i].find('=');
            if (eq == std::string::npos) {
                c.positional.push_back(t[i]);
            } else {
                std::string key = t[i].substr(0, eq);
                if (key.empty() || eq + 1 >= t[i].size()) return fail("'" + t[i] + "' is not key=value");
                // emplace does not overwrite an existing key; it returns false in second, which
                // exposes the duplicate.
                if (!c.options.emplace(key, t[i].substr(eq + 1)).second) return fail("'" + key + "' given twice");
            }
        }
        // This comes before the setting words are checked, so an indented "seed" is an object of
        // the section, not a setting.
        if (indented) {
            if (out.sections.empty()) return fail("an object line before any section");
            out.sections.back().objects.push_back(c);
            continue;
        }
        if (c.word == "level" || c.word == "garage") {
            if (headerDone || !out.sections.empty()) return fail("'" + c.word + "' must come first, once");
            headerDone = true;
            if (c.word == "garage") {
                out.garage = true;
            } else {
                double n = 0;
                // The count is tested first, so positional[0] is read only when it exists.
                if (c.positional.size() != 1 || !parseNumber(c.positional[0], n) || n < 1 || n > 30 ||
                    n != std::floor(n))
                    return fail("expected 'level N' with N from 1 to 30");
                out.number = static_cast<int>(n);
            }
            continue;
        }
        if (!headerDone) return fail("a recipe starts with 'level N' or 'garage'");
        // Title, seed and scatter may also stand between sections, and a repeated one replaces the
        // earlier value. The title is cut from the line, not rebuilt from tokens, so its inner
        // spacing survives.
        if (c.word == "title") {
            std::string title = line.substr(line.find("title") + 5);
            size_t b = title.find_first_not_of(" \t");
            out.title = b == std::string::npos ? "" : title.substr(b);
            while (!out.title.empty() && (out.title.back() == ' ' || out.title.back() == '\t')) out.title.pop_back();
            continue;
        }
        if (c.word == "seed") {
            double s = 0;
            if (c.positional.size() != 1 || !parseNumber(c.positional[0], s) || s < 0) return fail("expected 'seed N'");
            out.seed = static_cast<unsigned long long>(s);
            continue;
        }
        if (c.word == "scatter") {
            double every = 0;
            auto it = c.options.find("every");
            if (it == c.options.end() || !parseNumber(it->second, every) || every < 0)
                return fail("expected 'scatter every=METRES'");
            out.scatterEvery = every;
            continue;
        }
        // Any other word opens a section; whether the word is known is not checked here.
        out.sections.push_back(Section{c, {}});
    }
    // Reached without a header only when the text has nothing but blank and comment lines, since
    // other lines fail earlier.
    if (!headerDone) return fail("empty recipe");
    return true;
}

// The fallback covers an absent option only; a value that is present but malformed throws.
double Args::number(const std::string& key, double fallback) const {
    auto it = mCommand.options.find(key);
    if (it == mCommand.options.end()) return fallback;
    double v = 0;
    if (!parseNumber(it->second, v)) fail(key + "=" + it->second + " is not a number");
    return v;
}

double Args::required(const std::string& key) const {
    if (!mCommand.options.count(key)) fail("'" + mCommand.word + "' needs " + key + "=");
    return number(key, 0);
}

// The index starts at 0 after the command word and counts bare words too: in "hills 40", index 0
// is 40.
double Args::positionalNumber(size_t index) const {
    double v = 0;
    if (index >= mCommand.positional.size() || !parseNumber(mCommand.positional[index], v))
        fail("'" + mCommand.word + "' needs a length in metres");
    return v;
}

std::string Args::word(const std::string& key, const std::string& fallback) const {
    auto it = mCommand.options.find(key);
    return it == mCommand.options.end() ? fallback : it->second;
}

bool Args::flag(const std::string& name) const {
    for (const std::string& p : mCommand.positional)
        if (p == name) return true;
    return false;
}

// Only options are checked; an unexpected bare word passes.
void Args::only(const std::vector<std::string>& allowed) const {
    for (const auto& kv : mCommand.options) {
        bool ok = false;
        for (const std::string& a : allowed) ok = ok || a == kv.first;
        if (!ok) fail("'" + mCommand.word + "' has no option '" + kv.first + "'");
    }
}

// Args keeps references to the command and the file name, so both must outlive it.
void Args::fail(const std::string& what) const {
    throw RecipeError{mFile + ":" + std::to_string(mCommand.line) + ": " + what};
}

}  // namespace levelgen
