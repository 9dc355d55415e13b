/*
 * Creates frames that each hold a retained texture and a rectangle, and keeps a map from name to
 * frame in which every entry owns one reference, released when the entry is replaced or removed,
 * so a registered frame keeps its texture alive.
 */
#include "SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* f = createAutoreleased<SpriteFrame>();
    if (texture) texture->retain();
    f->mTexture = texture;
    f->mRect = rect;
    f->mRotated = rotated;
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (mTexture) mTexture->release();
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released, so registering the same frame again under its
    // name cannot free it in between.
    frame->retain();
    auto it = mFrames.find(name);
    if (it != mFrames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        mFrames.emplace(name, frame);
    }
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = mFrames.find(name);
    // The lookup adds no reference, so a caller that keeps the frame beyond its entry has to
    // retain it.
    return it == mFrames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = mFrames.find(name);
    if (it == mFrames.end()) return;
    it->second->release();
    mFrames.erase(it);
}

void SpriteFrameCache::removeAll() {
    for (auto& kv : mFrames) kv.second->release();
    mFrames.clear();
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = mFrames.begin(); it != mFrames.end();) {
        if (it->second->getTexture() == texture) {
            it->second->release();
            // erase returns the next entry, so the iterator must not be advanced again here.
            it = mFrames.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
