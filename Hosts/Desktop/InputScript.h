#pragma once
// Timed inputs for the headless host, one per line:
//   FRAME touch begin|move|end ID X Y   X, Y: fractions of the window, origin top-left
//   FRAME key down|up NAME              right, left, d, a, space, n, escape, backspace, f12
//   FRAME back | background | foreground
//   FRAME screenshot FILE
//   FRAME wait TEXT...                  holds the script until the game logs a line containing
//                                       TEXT (the words after "wait", one space apart)
//   FRAME quit                          ends the game, as closing the window does
// Frames count from 1; the inputs of frame F arrive before frame F is drawn. A token starting
// with '#' starts a comment; blank lines are skipped.
//
// While a wait holds, the script's clock stands still: an input written for frame G after a wait
// at frame W arrives G - W frames after the frame the wait let go. A wait is met by any line
// logged since the previous wait let go (or since the start), so a line that came early counts.
// Waits time inputs to moments whose frame is not known in advance, e.g.
//   1 wait result: level=1      the bot's run of level 1 is on its game-over screen
//   120 touch begin 0 0.77 0.83 two seconds later, press "next"
// A wait whose line never comes holds to the end: give such runs --frames.
#include <string>
#include <vector>

#include "KeyTouchMapper.h"

struct ScriptInput {
    enum class Kind {
        TouchBegin,
        TouchMove,
        TouchEnd,
        KeyDown,
        KeyUp,
        Back,
        Background,
        Foreground,
        Screenshot,
        Wait,
        Quit,
    };
    long frame = 0;
    Kind kind = Kind::Back;
    int touchId = 0;
    float x = 0.f, y = 0.f;  // fractions of the window
    HostKey key = HostKey::Escape;
    std::string file;  // screenshot: the file; wait: the text
    int line = 0;  // where it was written
};

class InputScript {
public:
    // Touch ids a script may use; the ones above belong to the key touches.
    static constexpr int kMaxTouchId = KeyTouchMapper::kFirstHeldTouchId - 1;
    static constexpr long kMaxFrame = 1000000000L;
    static constexpr size_t kMaxLineLength = 4096;
    // Errors listed at most; a file of garbage should not flood the terminal.
    static constexpr size_t kMaxErrors = 20;

    // Parses script text. On any bad line returns false with one message per bad line, each
    // naming the line number ("line 3: ..."), and leaves no inputs.
    bool parse(const std::string& text, std::vector<std::string>& errors);
    // Reads and parses a file; messages start with the file name.
    bool load(const std::string& path, std::vector<std::string>& errors);

    // Every input, ordered by frame (lines of the same frame in file order).
    const std::vector<ScriptInput>& inputs() const { return mInputs; }
    bool empty() const { return mInputs.empty(); }

private:
    std::vector<ScriptInput> mInputs;
};

// Parses one line (without its newline). Returns false with a message when the line is bad;
// 'isInput' is false for blank and comment lines.
bool parseScriptLine(const std::string& line, ScriptInput& out, bool& isInput, std::string& error);
