#pragma once
// Asset lookup and the writable data directory. Names are relative to the asset root and the
// search paths, tried in order; absolute paths are used as they are.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const { return mAssetRoot; }
    // Extra directories, relative to the asset root unless absolute, tried before the root itself.
    void setSearchPaths(const std::vector<std::string>& paths) { mSearchPaths = paths; }
    void addSearchPath(const std::string& path) { mSearchPaths.push_back(path); }
    const std::vector<std::string>& getSearchPaths() const { return mSearchPaths; }

    // The full path of an existing file, or empty when none is found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // Reads a whole file; false (and out empty) when it is missing or unreadable.
    bool getFileData(const std::string& name, std::vector<uint8_t>& out) const;
    bool getStringFromFile(const std::string& name, std::string& out) const;

    void setWritablePath(const std::string& dir) { mWritablePath = dir; }
    // The data directory, ending in '/'.
    std::string getWritablePath() const;

private:
    FileUtils() = default;
    std::string mAssetRoot;
    std::vector<std::string> mSearchPaths;
    std::string mWritablePath;
};

// Reads a file by its real path; false when it cannot be read.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out);
// Creates a directory and its parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);

}  // namespace engine
