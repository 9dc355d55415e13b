/*
 * Finds asset files on disk, reads them whole and makes directories for written data. Named reads
 * first go through fullPathForFilename, which turns a name into the path of an existing file, and
 * then through readWholeFile. The asset root and search paths must be set before the lookups that
 * depend on them, since results are worked out anew on each call.
 */
#include "Files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "Log.h"

namespace engine {
namespace {
// stat follows symbolic links, so a link to a file counts as a file; directories do not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return *instance;
}

void FileUtils::setAssetRoot(const std::string& dir) { mAssetRoot = dir; }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // An absolute name skips the search paths and the asset root.
    if (name[0] == '/') return isRegularFile(name) ? name : std::string();
    for (const std::string& sp : mSearchPaths) {
        // With root "/a", search path "img" and name "x.png", the file tried is "/a/img/x.png".
        std::string dir = (!sp.empty() && sp[0] == '/') ? sp : joinPath(mAssetRoot, sp);
        std::string p = joinPath(dir, name);
        if (isRegularFile(p)) return p;
    }
    std::string p = joinPath(mAssetRoot, name);
    return isRegularFile(p) ? p : std::string();
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart. After
    // an error the partial data is dropped.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

bool FileUtils::getFileData(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    return readWholeFile(path, out);
}

bool FileUtils::getStringFromFile(const std::string& name, std::string& out) const {
    std::vector<uint8_t> data;
    if (!getFileData(name, data)) {
        out.clear();
        return false;
    }
    out.assign(data.begin(), data.end());
    return true;
}

std::string FileUtils::getWritablePath() const {
    std::string p = mWritablePath;
    if (p.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A path set by setWritablePath comes first, then these variables. A variable that is set
        // but empty counts as unset.
        if (xdg && *xdg)
            p = std::string(xdg) + "/rallox2";
        else if (home && *home)
            p = std::string(home) + "/.local/share/rallox2";
        else
            p = "/tmp/rallox2";
    }
    if (p.back() != '/') p += '/';
    return p;
}

bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string cur;
    size_t i = 0;
    // Each pass creates one longer prefix: "/a/b" gives "", which is skipped, then "/a", then
    // "/a/b".
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        cur = path.substr(0, j);
        if (!cur.empty()) {
            if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        i = j + 1;
    }
    // EEXIST also arises when a plain file has the name, so the last check makes sure the path
    // really is a directory.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace engine
