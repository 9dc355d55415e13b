/*
 * Turns picture bytes or files into images, and images into PNG files and textures. Loading from a
 * file checks its size, reads it and then goes through the same decoding as bytes in memory.
 * Failures come back as false or null, and the two loading paths also give a reason in error.
 */
#include "VexaAdPicture.h"

#include <sys/stat.h>

#include <cstdio>

#include "Files.h"
#include "Log.h"

bool VexaAdPicture::decode(const std::vector<uint8_t>& bytes, engine::Image& out, std::string& error) {
    // Emptied up front, so no failure path leaves the caller with an earlier picture.
    out = engine::Image();
    if (bytes.empty()) {
        error = "no bytes";
        return false;
    }
    if (bytes.size() > MAX_BYTES) {
        error = "too many bytes: " + std::to_string(bytes.size());
        return false;
    }
    if (!engine::decodeImage(bytes.data(), bytes.size(), out, error, MAX_SIDE)) {
        out = engine::Image();
        return false;
    }
    return true;
}

bool VexaAdPicture::loadFile(const std::string& path, engine::Image& out, std::string& error) {
    out = engine::Image();
    struct stat st {};
    // A directory also passes stat, so the file type is tested as well.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "no such file";
        return false;
    }
    // Checked before reading, so a huge file is never pulled into memory.
    if (static_cast<unsigned long long>(st.st_size) > MAX_BYTES) {
        error = "too many bytes: " + std::to_string(static_cast<long long>(st.st_size));
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!engine::readWholeFile(path, bytes)) {
        error = "cannot be read";
        return false;
    }
    // The size limit is applied again here to the bytes really read, which covers a file that grew
    // after stat.
    return decode(bytes, out, error);
}

bool VexaAdPicture::writeFile(const std::string& path, const engine::Image& image) {
    std::vector<uint8_t> png;
    if (!engine::encodePng(image, png)) {
        ENGINE_LOG("VexaAdPicture: nothing to write to %s", path.c_str());
        return false;
    }
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) engine::makeDirectories(path.substr(0, slash));
    // The temporary file sits beside the target so that rename can replace it in one step; until
    // then an existing picture stays intact.
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        ENGINE_LOG("VexaAdPicture: cannot write %s", temp.c_str());
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // The call stands before "&& ok" so that it runs even after a failed write; the same order
    // below makes sure the file is closed.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        ENGINE_LOG("VexaAdPicture: writing %s failed", path.c_str());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::string VexaAdPicture::dataPath(const std::string& fileName) {
    return engine::FileUtils::getInstance().getWritablePath() + fileName;
}

engine::Texture2D* VexaAdPicture::createTexture(const engine::Image& image, const std::string& sourceFile) {
    engine::Texture2D* texture = engine::Texture2D::createWithImage(image, sourceFile.empty());
    if (texture && !sourceFile.empty()) texture->setSourceFile(sourceFile);
    return texture;
}
