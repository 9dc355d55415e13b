/*
 * Turns the command line into HostOptions in one pass from left to right and holds the help text.
 * Options with a value take the next argument through needValue(), and numbers go through
 * parseLong(). The first problem ends the parsing with a message, leaving the options read so far
 * in place. A repeated option overwrites its earlier value, except for screenshots, which add up.
 * Rules between options are checked after the loop, so their order on the command line does not
 * matter.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// Accepts a decimal number only if it fills the whole string: "12" and "-5" pass, while "12x" and
// "" fail. errno is cleared first because strtol sets it on overflow but does not reset it on
// success. 'out' is untouched on failure.
bool parseLong(const char* s, long& out) {
    if (!s || !*s) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}
}  // namespace

// Returns a string literal, so there is nothing to free. Nothing ties the text to
// parseHostOptions(), so a new option, default or range has to be changed in both.
const char* hostUsage() {
    return "usage: rallox2 [--size WxH] [--fullscreen] [--data-dir DIR] [--headless] [--no-render]\n"
           "               [--frames N] [--script FILE] [--screenshot FRAME:FILE]... [--autoplay [N]]\n"
           "               [--upgrades start|max] [--mute] [--no-java] [--seed N] [--help]\n"
           "\n"
           "  --size WxH             the game's size in pixels, and the window's (default 1280x720,\n"
           "                         the window smaller when the screen is); a resized window\n"
           "                         shows the game as large as fits, with black bars\n"
           "  --fullscreen           fill the screen (F11 or Alt+Enter switches while playing)\n"
           "  --data-dir DIR         where progress is kept (default $XDG_DATA_HOME/rallox2)\n"
           "  --headless             no window: render offscreen (EGL) or not at all\n"
           "  --no-render            with --headless, skip drawing entirely\n"
           "  --frames N             stop after N frames\n"
           "  --script FILE          timed inputs, one per line\n"
           "  --screenshot F:FILE    write frame F as a PNG (may repeat)\n"
           "  --autoplay N           the driving bot plays level N, prints its result line and\n"
           "                         ends the game once the game-over screen has settled\n"
           "  --autoplay             attract mode: the bot plays level after level until any\n"
           "                         key or touch hands the game (and the current run) to you\n"
           "  --upgrades start|max   with --autoplay: set every upgrade first\n"
           "  --mute                 no sound\n"
           "  --no-java              run without the Java side\n"
           "  --seed N               seed the random numbers for a reproducible run\n"
           "  --help                 this text\n"
           "\n"
           "Keys: Right/D gas, Left/A brake, Space/N nitro, Esc/Backspace back, F12 screenshot\n"
           "(to the data dir), F11 or Alt+Enter fullscreen. Mouse and touch screen touch; game\n"
           "controllers work too. Closing the window ends the game; progress is always kept.\n"
           "\n"
           "Script lines (--script): FRAME touch begin|move|end ID X Y  (X, Y fractions of the\n"
           "window from its top-left), FRAME key down|up NAME, FRAME back, FRAME background,\n"
           "FRAME foreground, FRAME screenshot FILE, FRAME quit, FRAME wait TEXT (holds the\n"
           "script until the log has a line containing TEXT; later frames count from there);\n"
           "'#' starts a comment.\n";
}

// Parsing goes on after --help, so a bad option behind it still gives false.
bool parseHostOptions(int argc, char** argv, HostOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves 'i' onto the value, so the loop does not read it as an option. The next argument
        // is taken whatever it looks like: "--data-dir --mute" makes "--mute" the directory. Null
        // means there was none, and 'error' is already set.
        auto needValue = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--size") {
            const char* v = needValue("WxH");
            if (!v) return false;
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // The last %c catches trailing text: "1280x720" gives 3 conversions, "1280x720p" gives
            // 4 and "1280" gives 1, so only the first passes. Sizes from 160x120 up to 16384 a
            // side are accepted.
            if (std::sscanf(v, "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 160 ||
                h < 120 || w > 16384 || h > 16384) {
                error = std::string("bad --size '") + v + "' (expected WxH, e.g. 1280x720)";
                return false;
            }
            o.width = w;
            o.height = h;
            o.sizeGiven = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--data-dir") {
            const char* v = needValue("a directory");
            if (!v) return false;
            o.dataDir = v;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--no-render") {
            o.noRender = true;
        } else if (a == "--frames") {
            const char* v = needValue("a number");
            if (!v) return false;
            // A negative number is refused although the headless loop reads it as no limit:
            // leaving the option out is the way to ask for that. 0 is valid and makes that loop
            // draw nothing.
            if (!parseLong(v, o.frames) || o.frames < 0) {
                error = std::string("bad --frames '") + v + "'";
                return false;
            }
        } else if (a == "--script") {
            const char* v = needValue("a file");
            if (!v) return false;
            o.scriptFile = v;
        } else if (a == "--screenshot") {
            const char* v = needValue("FRAME:FILE");
            if (!v) return false;
            const char* colon = std::strchr(v, ':');
            long frame = 0;
            // Splits at the first colon, so "120:shots/a:b.png" is frame 120 and file
            // "shots/a:b.png". Frame 0, a missing colon and an empty file name are refused.
            if (!colon || !parseLong(std::string(v, colon).c_str(), frame) || frame < 1 || !colon[1]) {
                error = std::string("bad --screenshot '") + v + "' (expected FRAME:FILE, frames count from 1)";
                return false;
            }
            o.screenshots.emplace_back(frame, std::string(colon + 1));
        } else if (a == "--autoplay") {
            o.autoplay = true;
            long level = 0;
            // The level is optional, so the next argument is only looked at and is taken if it is
            // a number. "--autoplay 7" uses up the 7, while "--autoplay --mute" leaves --mute for
            // the next round. "--autoplay 7x" leaves 7x behind, which then fails as an unknown
            // option, and "--autoplay -3" is a number and fails the range check.
            if (i + 1 < argc && parseLong(argv[i + 1], level)) {
                ++i;
                if (level < 1 || level > 30) {
                    error = "--autoplay level must be 1 to 30";
                    return false;
                }
                o.autoplayLevel = static_cast<int>(level);
            }
        } else if (a == "--upgrades") {
            const char* v = needValue("start or max");
            if (!v) return false;
            o.upgrades = v;
            if (o.upgrades != "start" && o.upgrades != "max") {
                error = "--upgrades takes start or max";
                return false;
            }
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--no-java") {
            o.noJava = true;
        } else if (a == "--seed") {
            const char* v = needValue("a number");
            if (!v) return false;
            if (!parseLong(v, o.seed)) {
                error = std::string("bad --seed '") + v + "'";
                return false;
            }
            // Zero and negative seeds are valid, so no value of 'seed' could mean "not given";
            // this flag says it instead.
            o.hasSeed = true;
        } else {
            // Plain arguments without dashes end up here too, as there are no positional ones.
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Checked once everything is read, so "--no-render --headless" works as well as the other way
    // round.
    if (o.noRender && !o.headless) {
        error = "--no-render needs --headless";
        return false;
    }
    return true;
}
