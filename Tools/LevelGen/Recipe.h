#pragma once
// Level recipes: plain text, one section of track per line, the objects of a section on the
// indented lines under it. Lengths and heights are metres, angles degrees, speeds mph. See
// Resources/levels/README.md for the vocabulary.
#include <map>
#include <string>
#include <vector>

namespace levelgen {

struct Command {
    std::string word;                            // "hills", "coins", ...
    std::vector<std::string> positional;         // bare words and numbers after it, in order
    std::map<std::string, std::string> options;  // key=value
    int line = 0;
};

struct Section {
    Command command;
    std::vector<Command> objects;
};

struct Recipe {
    std::string file;
    bool garage = false;
    int number = 0;  // level number, 1 to 30
    std::string title;
    unsigned long long seed = 1;
    double scatterEvery = 0;  // metres between roadside scenery, 0 for none
    std::vector<Section> sections;
};

// Reads a recipe; on failure 'error' says where ("file:line: what").
bool parseRecipe(const std::string& text, const std::string& fileName, Recipe& out, std::string& error);

// Typed access to a command's words, with the line in every complaint.
class Args {
public:
    Args(const Command& c, const std::string& file) : mCommand(c), mFile(file) {}
    double number(const std::string& key, double fallback) const;
    double required(const std::string& key) const;
    double positionalNumber(size_t index) const;
    std::string word(const std::string& key, const std::string& fallback) const;
    bool flag(const std::string& name) const;  // a bare word such as "flip"
    // Throws RecipeError when an option is not one of 'allowed'.
    void only(const std::vector<std::string>& allowed) const;
    [[noreturn]] void fail(const std::string& what) const;
    const Command& command() const { return mCommand; }

private:
    const Command& mCommand;
    const std::string& mFile;
};

struct RecipeError {
    std::string message;
};

}  // namespace levelgen
