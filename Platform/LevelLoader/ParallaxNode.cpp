/*
 * Moves a group of sprites by a share of the node's own movement. Entries pair a counted reference
 * to a sprite with its ratio, and setPosition applies the node's change of position to them, so
 * earlier placement of a sprite is kept. Sprites move through their own setPosition, which takes a
 * body along.
 */
#include "ParallaxNode.h"

#include <algorithm>

namespace levels {

ParallaxNode* ParallaxNode::create(const std::string& uniqueName) {
    ParallaxNode* p = engine::createAutoreleased<ParallaxNode>();
    p->mUniqueName = uniqueName;
    return p;
}

std::vector<LoadedSprite*> ParallaxNode::getSprites() const {
    std::vector<LoadedSprite*> out;
    getSprites(out);
    return out;
}

void ParallaxNode::getSprites(std::vector<LoadedSprite*>& out) const {
    out.clear();
    for (const Entry& e : mEntries) out.push_back(e.sprite.get());
}

void ParallaxNode::addSprite(LoadedSprite* sprite, const engine::Vec2& ratio) {
    if (!sprite) return;
    for (Entry& e : mEntries) {
        // A sprite has one entry at most; a second would move it twice for one move of the node.
        if (e.sprite.get() == sprite) {
            e.ratio = ratio;
            return;
        }
    }
    mEntries.push_back({engine::RefPtr<LoadedSprite>(sprite), ratio});
}

void ParallaxNode::removeSprite(LoadedSprite* sprite) {
    mEntries.erase(
        std::remove_if(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.sprite.get() == sprite; }),
        mEntries.end());
}

bool ParallaxNode::contains(const LoadedSprite* sprite) const {
    return std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.sprite.get() == sprite; });
}

engine::Vec2 ParallaxNode::getRatio(const LoadedSprite* sprite) const {
    for (const Entry& e : mEntries)
        if (e.sprite.get() == sprite) return e.ratio;
    return {0.f, 0.f};
}

void ParallaxNode::setPosition(const engine::Vec2& position) {
    // Must be taken before the base call overwrites the old position. Going from x = 10 to x = 14
    // with a ratio of 0.5 adds 2 to the sprite's x.
    engine::Vec2 delta = position - getPosition();
    engine::Node::setPosition(position);
    if (delta == engine::Vec2()) return;
    // A copy: moving a sprite can reach code that changes this list. It is taken into storage kept
    // from the last frame; a move that comes back here finds none and makes its own.
    std::vector<Entry> entries;
    entries.swap(mMoving);
    entries.assign(mEntries.begin(), mEntries.end());
    for (const Entry& e : entries)
        e.sprite->setPosition(e.sprite->getPosition() + engine::Vec2(delta.x * e.ratio.x, delta.y * e.ratio.y));
    // Drops the references that kept the sprites alive during the loop but keeps the capacity,
    // which the swap hands back for the next move.
    entries.clear();
    mMoving.swap(entries);
}

}  // namespace levels
