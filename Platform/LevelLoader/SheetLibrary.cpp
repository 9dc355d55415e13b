/*
 * Turns a sheet file into ready sprite frames the first time it is asked for and answers later
 * requests from a map keyed by file name. A load checks the name, reads and parses the bytes,
 * fetches the pictures in one batch, then makes a frame for every sprite and shares it with the
 * sprite frame cache. Callers get references into that map, so they must not be kept past clear().
 */
#include "SheetLibrary.h"

#include "Files.h"
#include "JsonReader.h"
#include "TextureCache.h"

namespace levels {

engine::SpriteFrame* LoadedSheet::frame(const std::string& spriteName) const {
    auto it = frames.find(spriteName);
    return it == frames.end() ? nullptr : it->second.get();
}

const LoadedSheet* LoadedSheetDocument::findSheet(const std::string& sheetName) const {
    for (const LoadedSheet& s : sheets)
        if (s.definition->name == sheetName) return &s;
    return nullptr;
}

SheetLibrary& SheetLibrary::getInstance() {
    static SheetLibrary* instance = new SheetLibrary();  // lives for the whole process
    return *instance;
}

// The result is stored even when loading fails, so a bad file is neither read nor reported again
// until clear().
const LoadedSheetDocument& SheetLibrary::document(const std::string& file) {
    auto it = mDocuments.find(file);
    if (it != mDocuments.end()) return *it->second;
    auto doc = std::make_unique<LoadedSheetDocument>();
    FaultLog log(file);
    std::string problem = assetNameProblem(file);
    std::vector<uint8_t> bytes;
    if (!problem.empty()) {
        log.fault("$", problem);
    } else if (!engine::FileUtils::getInstance().getFileData(file, bytes)) {
        log.fault("$", "no such file, or it cannot be read");
    } else if (bytes.size() > kMaxDocumentBytes) {
        log.fault("$", std::to_string(bytes.size()) + " bytes, larger than any sheet document");
    } else {
        doc->readOk = doc->document.read(bytes.data(), bytes.size(), file);
    }
    // Every picture of the document at once: decoding them side by side is most of the saving.
    std::vector<std::string> pictures;
    // One entry per sheet, repeats included, so that textures[i] belongs to sheets()[i] below.
    for (const Sheet& sheet : doc->document.sheets()) pictures.push_back(sheet.file);
    const std::vector<engine::Texture2D*> textures = engine::TextureCache::getInstance().addImages(pictures);
    for (size_t i = 0; i < doc->document.sheets().size(); ++i) {
        const Sheet& sheet = doc->document.sheets()[i];
        LoadedSheet loaded;
        // Points into the document held by the same heap object, so it stays valid when doc moves
        // into the map.
        loaded.definition = &sheet;
        // The cache logs a missing picture itself; the sprites still get their frames and bodies.
        loaded.texture = textures[i];
        // A wrong size is only reported; the frames are still cut with the rectangles from the
        // document.
        if (loaded.texture && (loaded.texture->getPixelsWide() != static_cast<int>(sheet.size.width) ||
                               loaded.texture->getPixelsHigh() != static_cast<int>(sheet.size.height))) {
            log.fault(sheet.path + ".size", "the picture " + inQuotes(sheet.file) + " is " +
                                                std::to_string(loaded.texture->getPixelsWide()) + "x" +
                                                std::to_string(loaded.texture->getPixelsHigh()));
        }
        for (const SheetSprite& s : sheet.sprites) {
            engine::SpriteFrame* f = engine::SpriteFrame::create(loaded.texture.get(), s.rect);
            loaded.frames.emplace(s.name, f);
            engine::SpriteFrameCache::getInstance().addSpriteFrame(f, s.name);
        }
        doc->sheets.push_back(std::move(loaded));
    }
    return *mDocuments.emplace(file, std::move(doc)).first->second;
}

}  // namespace levels
