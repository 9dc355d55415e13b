#pragma once
// Sheet documents as the game uses them: read once per file, their pictures loaded through the
// TextureCache and every sprite's frame registered with the SpriteFrameCache under its name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SheetDocument.h"
#include "SpriteFrame.h"
#include "Texture2D.h"

namespace levels {

struct LoadedSheet {
    const Sheet* definition = nullptr;
    engine::RefPtr<engine::Texture2D> texture;  // null when the picture could not be loaded
    std::map<std::string, engine::RefPtr<engine::SpriteFrame>> frames;

    engine::SpriteFrame* frame(const std::string& spriteName) const;
};

struct LoadedSheetDocument {
    SheetDocument document;
    bool readOk = false;
    std::vector<LoadedSheet> sheets;

    const LoadedSheet* findSheet(const std::string& sheetName) const;
};

class SheetLibrary {
public:
    static SheetLibrary& getInstance();

    // The document of a sheet file. A missing or unusable file is reported once and then reads
    // as a document without sheets; never null.
    const LoadedSheetDocument& document(const std::string& file);
    // Forgets every document (their frames stay in the SpriteFrameCache until it is cleared).
    void clear() { mDocuments.clear(); }

private:
    SheetLibrary() = default;
    std::map<std::string, std::unique_ptr<LoadedSheetDocument>> mDocuments;
};

// Largest document file read; anything bigger is refused before it is parsed.
constexpr size_t kMaxDocumentBytes = 64u << 20;

}  // namespace levels
