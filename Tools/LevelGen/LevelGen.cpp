// LevelGen: builds the thirty Arizona levels and the garage from their recipes, checks levels
// and draws them for review.
//   LevelGen RECIPE_DIR OUT_DIR [--verbose]     write every level document into OUT_DIR
//   LevelGen --check FILE [--sheet PSHS]        list what is wrong with a level (exit 1 if anything)
//   LevelGen --draw FILE OUT.png [--sheet PSHS] draw a whole level as one picture
//   LevelGen --sections RECIPE                  where each section of a recipe begins
// The same recipes give the same bytes on every run.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Course.h"
#include "LevelCheck.h"
#include "LevelDrawing.h"
#include "LevelFile.h"
#include "LevelModel.h"
#include "Recipe.h"

namespace {

using namespace levelgen;

// Returns 2, so that a wrong command line can be told from a failed job, which gives 1.
int usage() {
    std::fprintf(stderr,
                 "usage: LevelGen RECIPE_DIR OUT_DIR [--verbose]\n"
                 "       LevelGen --check FILE [--sheet PSHS]\n"
                 "       LevelGen --draw FILE OUT.png [--sheet PSHS]\n"
                 "       LevelGen --sections RECIPE\n");
    return 2;
}

bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Writes beside the target and then renames, so a failed write leaves the earlier level in place.
// True also when nothing had to be written.
bool writeIfChanged(const std::string& path, const std::string& bytes) {
    std::string old;
    if (readText(path, old) && old == bytes) return true;  // leaves the file's time alone
    std::string temp = path + ".tmp";
    {
        // The inner block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.good()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// File names only; generate puts the two directories in front.
struct Job {
    std::string recipe;
    std::string output;
};

// Works through all jobs even after a failure, so one run reports each broken recipe. The result
// is 0 only if no job failed.
int generate(const std::string& recipeDir, const std::string& outDir, bool verbose) {
    std::vector<Job> jobs;
    for (int n = 1; n <= 30; ++n) {
        char recipe[32], output[64];
        // Numbers are padded to two digits: n = 3 pairs level_03.recipe with
        // Rallox2_arizona_level_03.plhs.
        std::snprintf(recipe, sizeof recipe, "level_%02d.recipe", n);
        std::snprintf(output, sizeof output, "Rallox2_arizona_level_%02d.plhs", n);
        jobs.push_back({recipe, output});
    }
    jobs.push_back({"garage.recipe", "Rallox2_garage.plhs"});
    int failures = 0;
    for (const Job& job : jobs) {
        const std::string recipePath = recipeDir + "/" + job.recipe;
        std::string text, error;
        Recipe recipe;
        if (!readText(recipePath, text)) {
            std::fprintf(stderr, "LevelGen: %s: cannot be read\n", recipePath.c_str());
            ++failures;
            continue;
        }
        if (!parseRecipe(text, job.recipe, recipe, error)) {
            std::fprintf(stderr, "LevelGen: %s\n", error.c_str());
            ++failures;
            continue;
        }
        const bool wantGarage = job.output.find("garage") != std::string::npos;
        // The header must agree with the file's name, so a recipe copied without changing its
        // number is refused. Number 7 is padded to "level_07.recipe" for the comparison, while 12
        // is used as it is.
        if (recipe.garage != wantGarage ||
            (!wantGarage && job.recipe != "level_" + std::string(recipe.number < 10 ? "0" : "") +
                                              std::to_string(recipe.number) + ".recipe")) {
            std::fprintf(stderr, "LevelGen: %s: its header names another level\n", job.recipe.c_str());
            ++failures;
            continue;
        }
        LevelModel level;
        try {
            level = buildLevel(recipe);
        } catch (const RecipeError& e) {
            std::fprintf(stderr, "LevelGen: %s\n", e.message.c_str());
            ++failures;
            continue;
        }
        const std::string outPath = outDir + "/" + job.output;
        // The level is written before it is checked, so one that breaks a rule still lies in the
        // output directory and can be drawn. The run fails all the same.
        if (!writeIfChanged(outPath, writeLevelDocument(level))) {
            std::fprintf(stderr, "LevelGen: %s: cannot be written\n", outPath.c_str());
            ++failures;
            continue;
        }
        // Every level keeps the rules before it ships; names are checked against the art where
        // the art is (the sheet may not be drawn yet), the geometry always.
        LevelFile file;
        // Checks the bytes as written, not the model in memory. The sheet path is meant not to
        // open: being non-empty, it stops the search beside the level, and the built-in art list
        // is used whether or not a sheet is there.
        if (!readLevelFile(outPath, "/nonexistent", file, error)) {
            std::fprintf(stderr, "LevelGen: %s\n", error.c_str());
            ++failures;
            continue;
        }
        CheckReport report = checkLevel(file);
        for (const std::string& p : report.problems) std::fprintf(stderr, "LevelGen: %s\n", p.c_str());
        // Counts the level once, however many problems it has.
        if (!report.problems.empty()) ++failures;
        if (verbose) std::printf("%s: %s\n", job.output.c_str(), report.summary().c_str());
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string sheet;
    for (size_t i = 0; i < args.size(); ++i) {
        // Takes the option and its value out wherever they stand, so the tests below can rely on
        // plain argument counts. The loop must stop after the erase, as the positions have
        // shifted.
        if (args[i] == "--sheet" && i + 1 < args.size()) {
            sheet = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            break;
        }
    }
    if (args.size() == 2 && args[0] == "--check") {
        LevelFile level;
        std::string error;
        if (!readLevelFile(args[1], sheet, level, error)) {
            std::printf("%s\n", error.c_str());
            return 1;
        }
        CheckReport report = checkLevel(level);
        // Problems are the output of this mode, so they go to standard output, not to the error
        // stream.
        for (const std::string& p : report.problems) std::printf("%s\n", p.c_str());
        if (!level.sheetDocument)
            std::printf("%s: note: no sheet document found; sprite names checked against LevelGen's own list\n",
                        level.baseName.c_str());
        // Only rule problems set the exit code; the note about the sheet document does not.
        if (!report.problems.empty()) return 1;
        std::printf("%s: ok: %s\n", level.baseName.c_str(), report.summary().c_str());
        return 0;
    }
    if (args.size() == 2 && args[0] == "--sections") {
        std::string text, error;
        Recipe recipe;
        // parseRecipe runs only if the file was read. readText sets no message, so an empty error
        // below means that the file could not be opened.
        if (!readText(args[1], text) || !parseRecipe(text, args[1], recipe, error)) {
            std::fprintf(stderr, "LevelGen: %s\n",
                         error.empty() ? (args[1] + ": cannot be read").c_str() : error.c_str());
            return 1;
        }
        std::vector<SectionStart> starts;
        try {
            // The level itself is thrown away; the build is run for the section starts it records
            // on the way.
            buildLevel(recipe, &starts);
        } catch (const RecipeError& e) {
            std::fprintf(stderr, "LevelGen: %s\n", e.message.c_str());
            return 1;
        }
        for (const SectionStart& s : starts) std::printf("line %3d  %8.1f m  %s\n", s.line, s.x, s.word.c_str());
        return 0;
    }
    if (args.size() == 3 && args[0] == "--draw") {
        LevelFile level;
        std::string error;
        // Drawing starts only after a successful read, and whichever step fails has filled in
        // error.
        if (!readLevelFile(args[1], sheet, level, error) || !drawLevel(level, args[2], error)) {
            std::fprintf(stderr, "LevelGen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    bool verbose = false;
    // Accepted only as the last argument.
    if (!args.empty() && args.back() == "--verbose") {
        verbose = true;
        args.pop_back();
    }
    // A first argument that begins with "--" is not taken for a directory, so a mistyped option
    // ends in the usage text.
    if (args.size() == 2 && args[0].rfind("--", 0) != 0) return generate(args[0], args[1], verbose);
    return usage();
}
