#pragma once
// A parallax layer of the level: a set of sprites, each with a ratio per axis. Moving the node by
// d moves each of its sprites by (d.x * ratio.x, d.y * ratio.y) from wherever it is, so sprites
// may also be placed directly (as endless scrolling does) without the layer undoing it. The
// sprites stay in their own parent; the node itself draws nothing and need not be in the scene.
#include <string>
#include <vector>

#include "LoadedSprite.h"
#include "Node.h"

namespace levels {

class ParallaxNode : public engine::Node {
public:
    static ParallaxNode* create(const std::string& uniqueName);
    ParallaxNode() = default;

    const std::string& getUniqueName() const { return mUniqueName; }
    // In the order they were added.
    std::vector<LoadedSprite*> getSprites() const;
    // The same into a list of the caller's, which keeps its storage from frame to frame.
    void getSprites(std::vector<LoadedSprite*>& out) const;
    size_t getSpriteCount() const { return mEntries.size(); }
    // Adding a sprite that is there already changes its ratio.
    void addSprite(LoadedSprite* sprite, const engine::Vec2& ratio);
    void removeSprite(LoadedSprite* sprite);
    bool contains(const LoadedSprite* sprite) const;
    // (0, 0) for a sprite that is not in the layer.
    engine::Vec2 getRatio(const LoadedSprite* sprite) const;

    using engine::Node::setPosition;
    void setPosition(const engine::Vec2& position) override;

private:
    struct Entry {
        engine::RefPtr<LoadedSprite> sprite;
        engine::Vec2 ratio;
    };
    std::string mUniqueName;
    std::vector<Entry> mEntries;
    std::vector<Entry> mMoving;  // setPosition's copy of the list, kept for its storage
};

}  // namespace levels
