/*
 * Shows a picture at once when the texture cache already holds it, and otherwise stands in with a
 * fully transparent placeholder while the cache loads the file. initWithFile picks between these
 * two paths; on the second it retains the sprite, and imageLoaded later swaps the texture,
 * restores the opacity, repeats the layout and gives that reference back. The loading flag ties
 * the two together, so one completion is handled once.
 */
#include "VexaLoadableSprite.h"

#include "Log.h"
#include "TextureCache.h"
#include "VUU.h"

struct VexaLoadableSpriteVariables {
    std::string file;
    bool removeTextureOnDestroy = false;
    bool loading = false;
    VexaLayout layout;
};

namespace {
const char* const kPlaceholder = "misc/clock.png";

void showTexture(engine::Sprite* sprite, engine::Texture2D* texture) {
    sprite->setTexture(texture);
    const engine::Size& s = texture->getContentSize();
    // The rect must follow the new texture: after, say, a 64x64 placeholder, a 200x100 picture
    // needs the rect 0, 0, 200, 100.
    sprite->setTextureRect(engine::Rect(0, 0, s.width, s.height));
}
}  // namespace

VexaLoadableSprite::VexaLoadableSprite() : mVariables(new VexaLoadableSpriteVariables()) {}

VexaLoadableSprite::~VexaLoadableSprite() {
    // file stays empty when initWithFile fails, so such a sprite removes nothing from the cache.
    if (mVariables->removeTextureOnDestroy && !mVariables->file.empty())
        engine::TextureCache::getInstance().removeTextureForKey(mVariables->file);
    mVariables->loading = false;
    delete mVariables;
}

VexaLoadableSprite* VexaLoadableSprite::create(const VexaLayout& layout, const std::string& file,
                                               bool removeTextureOnDestroy) {
    auto* sprite = new VexaLoadableSprite();
    if (!sprite->initWithFile(layout, file, removeTextureOnDestroy)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool VexaLoadableSprite::initWithFile(const VexaLayout& layout, const std::string& file, bool removeTextureOnDestroy) {
    if (!init() || file.empty()) return false;
    auto& v = *mVariables;
    v.file = file;
    v.removeTextureOnDestroy = removeTextureOnDestroy;
    v.layout = layout;
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    if (engine::Texture2D* cached = cache.textureForKey(file)) {
        v.loading = false;
        showTexture(this, cached);
        return true;
    }
    // Set before the request, because imageLoaded returns early, without releasing, while this
    // flag is false.
    v.loading = true;
    if (engine::Texture2D* clock = cache.addImage(kPlaceholder))
        showTexture(this, clock);
    else
        setContentSize({1.f, 1.f});  // something to lay out until the picture arrives
    setOpacity(0);
    // Stay alive until the load completes, wherever the node tree is by then.
    retain();
    cache.addImageAsync(file, [this](engine::Texture2D* texture) { imageLoaded(texture); });
    return true;
}

bool VexaLoadableSprite::isLoading() const {
    return mVariables->loading;
}

void VexaLoadableSprite::imageLoaded(engine::Texture2D* texture) {
    auto& v = *mVariables;
    if (!v.loading) return;
    v.loading = false;
    if (texture) {
        showTexture(this, texture);
        setOpacity(255);
        // A sprite outside the tree has no parent to be laid out in, so it just keeps the picture.
        if (getParent()) VUU::relayoutChild(this, v.layout);
    } else {
        // The cache has logged the file; the placeholder stays invisible.
        ENGINE_LOG("VexaLoadableSprite: %s could not be loaded", v.file.c_str());
    }
    release();  // may destroy this sprite
}
