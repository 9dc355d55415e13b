#pragma once
// A named picture rectangle inside a texture, and the process-wide cache of them. Whoever reads a
// sheet document registers its frames here.
#include <map>
#include <string>

#include "Ref.h"
#include "Texture2D.h"
#include "Types.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // rect in texture pixels, origin top-left of the texture as sheet documents give it.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false);
    SpriteFrame() = default;
    ~SpriteFrame() override;
    bool init() { return true; }
    Texture2D* getTexture() const { return mTexture; }
    const Rect& getRect() const { return mRect; }
    bool isRotated() const { return mRotated; }
    Size getOriginalSize() const { return mRect.size; }

private:
    Texture2D* mTexture = nullptr;  // retained
    Rect mRect;
    bool mRotated = false;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeAll();
    // Drops every frame that shows the given texture (when a sheet is unloaded).
    void removeSpriteFramesFromTexture(Texture2D* texture);
    size_t size() const { return mFrames.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFrame*> mFrames;  // retained
};

}  // namespace engine
