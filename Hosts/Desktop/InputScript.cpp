/*
 * Turns the text of a timed input script into a list of inputs sorted by frame. A file's bytes are
 * cut into lines, each line is split into words, and the words are checked and stored in one
 * ScriptInput. Messages gain context on the way up: the line parser says what is wrong, parse adds
 * the line number and load adds the path. One bad line leaves the whole script empty, yet parsing
 * carries on so that later bad lines are reported in the same run.
 */
#include "InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "Files.h"

namespace {

std::vector<std::string> tokenize(const std::string& line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // A '#' counts only at the start of a word: "shot#1.png" stays one token, while "shot
        // #1.png" loses its second word. This holds for the text of a wait too.
        if (i >= line.size() || line[i] == '#') break;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

bool parseWhole(const std::string& s, long& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    // from_chars stops quietly at the first character that does not fit, so the end check is what
    // turns down "12abc"; a number too large for the type shows up in ec.
    return r.ec == std::errc() && r.ptr == end;
}

bool parseWhole(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    // from_chars also reads "inf" and "nan". A NaN would slip through the 0 to 1 test on touch
    // positions, because comparing it with either bound is false.
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// A token for an error message: printable, and short.
std::string shown(const std::string& token) {
    std::string s;
    for (char c : token.substr(0, 40)) s += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (token.size() > 40) s += "...";
    return "'" + s + "'";
}

}  // namespace

bool parseScriptLine(const std::string& line, ScriptInput& out, bool& isInput, std::string& error) {
    isInput = false;
    if (line.size() > InputScript::kMaxLineLength) {
        error = "line too long";
        return false;
    }
    for (char c : line) {
        if (c == '\0') {
            error = "unexpected NUL byte";
            return false;
        }
    }
    std::vector<std::string> t = tokenize(line);
    if (t.empty()) return true;

    // Filled in a local, so 'out' keeps its old value when a later check fails.
    ScriptInput in;
    if (!parseWhole(t[0], in.frame)) {
        error = "expected a frame number, got " + shown(t[0]);
        return false;
    }
    if (in.frame < 1 || in.frame > InputScript::kMaxFrame) {
        error = "frame " + t[0] + " out of range (frames count from 1)";
        return false;
    }
    if (t.size() < 2) {
        error = "missing input after the frame number";
        return false;
    }
    const std::string& verb = t[1];
    // n counts the frame and the verb as well, so a touch with its four arguments needs 6. Each
    // branch checks the count before it reads its arguments from t.
    auto expectCount = [&](size_t n, const char* usage) {
        if (t.size() == n) return true;
        error = std::string(t.size() < n ? "too few" : "too many") + " words; expected: FRAME " + usage;
        return false;
    };

    if (verb == "touch") {
        if (!expectCount(6, "touch begin|move|end ID X Y")) return false;
        if (t[2] == "begin") {
            in.kind = ScriptInput::Kind::TouchBegin;
        } else if (t[2] == "move") {
            in.kind = ScriptInput::Kind::TouchMove;
        } else if (t[2] == "end") {
            in.kind = ScriptInput::Kind::TouchEnd;
        } else {
            error = "touch phase must be begin, move or end, got " + shown(t[2]);
            return false;
        }
        long id = 0;
        // Read as a long and range-checked first, so the cast to int below cannot change the
        // value.
        if (!parseWhole(t[3], id) || id < 0 || id > InputScript::kMaxTouchId) {
            error = "touch id must be a whole number from 0 to " + std::to_string(InputScript::kMaxTouchId) + ", got " +
                    shown(t[3]);
            return false;
        }
        in.touchId = static_cast<int>(id);
        if (!parseWhole(t[4], in.x) || !parseWhole(t[5], in.y) || in.x < 0.f || in.x > 1.f || in.y < 0.f ||
            in.y > 1.f) {
            error = "touch position must be two fractions of the window from 0 to 1, got " + shown(t[4]) + " " +
                    shown(t[5]);
            return false;
        }
    } else if (verb == "key") {
        if (!expectCount(4, "key down|up NAME")) return false;
        if (t[2] == "down") {
            in.kind = ScriptInput::Kind::KeyDown;
        } else if (t[2] == "up") {
            in.kind = ScriptInput::Kind::KeyUp;
        } else {
            error = "key action must be down or up, got " + shown(t[2]);
            return false;
        }
        if (!hostKeyFromName(t[3], in.key)) {
            error = "unknown key " + shown(t[3]) + " (right, left, d, a, space, n, escape, backspace, f12)";
            return false;
        }
    } else if (verb == "back" || verb == "background" || verb == "foreground" || verb == "quit") {
        if (!expectCount(2, verb.c_str())) return false;
        in.kind = verb == "back"         ? ScriptInput::Kind::Back
                  : verb == "background" ? ScriptInput::Kind::Background
                  : verb == "foreground" ? ScriptInput::Kind::Foreground
                                         : ScriptInput::Kind::Quit;
    } else if (verb == "wait") {
        if (t.size() < 3) {
            error = "too few words; expected: FRAME wait TEXT";
            return false;
        }
        in.kind = ScriptInput::Kind::Wait;
        in.file = t[2];
        for (size_t i = 3; i < t.size(); ++i) in.file += " " + t[i];
    } else if (verb == "screenshot") {
        if (!expectCount(3, "screenshot FILE")) return false;
        in.kind = ScriptInput::Kind::Screenshot;
        in.file = t[2];
    } else {
        error = "unknown input " + shown(verb) + " (touch, key, back, background, foreground, screenshot, wait, quit)";
        return false;
    }
    out = std::move(in);
    isInput = true;
    return true;
}

bool InputScript::parse(const std::string& text, std::vector<std::string>& errors) {
    // Cleared before anything can fail, so a bad script does not leave the inputs of an earlier
    // one behind.
    mInputs.clear();
    std::vector<ScriptInput> inputs;
    size_t errorsBefore = errors.size();
    size_t firstErrorCount = 0;
    int lineNo = 0;
    size_t pos = 0;
    // Using <= gives the empty piece after a final newline, or an empty text, a pass of its own;
    // it parses as a blank line and the loop then breaks.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        ++lineNo;
        ScriptInput in;
        bool isInput = false;
        std::string error;
        // Only the head of an overlong line is looked at; the length check reports it.
        std::string line = text.substr(pos, std::min(nl - pos, kMaxLineLength + 1));
        if (!parseScriptLine(line, in, isInput, error)) {
            if (firstErrorCount < kMaxErrors) errors.push_back("line " + std::to_string(lineNo) + ": " + error);
            // Counts past the cap too: 25 bad lines list 20 messages, and the closing one says 5
            // more.
            ++firstErrorCount;
        } else if (isInput) {
            in.line = lineNo;
            inputs.push_back(std::move(in));
        }
        if (nl == text.size()) break;
        pos = nl + 1;
    }
    if (firstErrorCount > kMaxErrors)
        errors.push_back("... and " + std::to_string(firstErrorCount - kMaxErrors) + " more bad lines");
    // The caller's list may already hold messages, so only its growth during this call means
    // failure.
    if (errors.size() != errorsBefore) return false;
    // Lines may be written in any frame order. A plain sort could swap a touch's begin and end on
    // the same frame.
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const ScriptInput& a, const ScriptInput& b) { return a.frame < b.frame; });
    mInputs = std::move(inputs);
    return true;
}

bool InputScript::load(const std::string& path, std::vector<std::string>& errors) {
    // parse clears as well, but an unreadable file returns before reaching it.
    mInputs.clear();
    std::vector<uint8_t> bytes;
    if (!engine::readWholeFile(path, bytes)) {
        errors.push_back(path + ": cannot read the script");
        return false;
    }
    // Gathered apart from the caller's messages, so the path goes in front of these alone.
    std::vector<std::string> own;
    bool ok = parse(std::string(bytes.begin(), bytes.end()), own);
    for (const std::string& e : own) errors.push_back(path + ": " + e);
    return ok;
}
