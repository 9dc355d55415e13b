// FontGen: draws the game's bitmap fonts from a scalable font and writes each .fnt with its page
// beside it under the asset root, plus a contact sheet of them all.
//
//   FontGen <asset root> [font file]
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "ContactSheet.h"
#include "Face.h"
#include "FontBuilder.h"
#include "FontStyle.h"
#include "Png.h"

namespace {

// Used when the command line names no font file.
const char kDefaultFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Makes each parent in turn: for a/b it tries a, then a/b. A leading slash gives an empty first
// part, which is skipped.
bool makeDirectories(const std::string& path) {
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < path.size()) partial += path[i];
    }
    // EEXIST also comes back when a plain file has that name, so the end result is checked to be a
    // directory.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Returns the exit status, so main can report and leave in one statement.
int fail(const std::string& why) {
    std::fprintf(stderr, "FontGen: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: FontGen <asset root> [font file]\n");
        // Wrong usage exits with 2, failed work with 1.
        return 2;
    }
    const std::string root = argv[1];
    const std::string fontFile = argc == 3 ? argv[2] : kDefaultFont;

    std::vector<fontgen::BuiltFont> built;
    for (const fontgen::FontStyle& style : fontgen::gameFonts()) {
        // A face is opened at one pixel size, so each style gets its own.
        fontgen::Face face;
        std::string error;
        if (!face.open(fontFile, style.pixelSize, error)) return fail(error);
        fontgen::BuiltFont font;
        if (!fontgen::buildFont(face, style, font, error)) return fail(error);

        const std::string fnt = root + "/" + style.file;
        const std::string dir = directoryOf(fnt);
        // The writers create files but no folders, so this has to come first. The page is written
        // before the .fnt that names it; if the page fails, that .fnt is not touched. Fonts
        // finished in earlier rounds stay on disk.
        if (!makeDirectories(dir)) return fail("cannot make directory " + dir);
        if (!fontgen::writePng(dir + "/" + font.pageFileName(), font.pageWidth, font.pageHeight, font.page, error) ||
            !fontgen::writeTextFile(fnt, font.fntText(), error))
            return fail(error);
        std::printf("FontGen: %s (%zu glyphs, %zu kerning pairs, page %dx%d)\n", style.file.c_str(), font.glyphs.size(),
                    font.kernings.size(), font.pageWidth, font.pageHeight);
        // Moved only after the summary line has read its counts; the contact sheet needs the
        // finished fonts together.
        built.push_back(std::move(font));
    }

    std::string error;
    if (!fontgen::writeContactSheet(built, root + "/contact-sheet-fonts.png", error)) return fail(error);
    return 0;
}
