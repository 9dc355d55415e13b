#pragma once
// The one Box2D contact listener of a loaded level. Handlers are registered per kind for an
// ordered pair of sprite tags; a contact between tags (a, b) reaches the handler of (a, b) with
// the a-tagged sprite as sprite A, and the handler of (b, a) with the b-tagged one as sprite A.
// Tags are read from the sprites when the contact is reported, so retagging takes effect at once.
#include <box2d/box2d.h>

#include <functional>
#include <map>
#include <tuple>

#include "ContactInfo.h"

namespace levels {

using ContactHandler = std::function<void(ContactInfo*)>;

class ContactDispatcher : public b2ContactListener {
public:
    // Finds the loader's sprite of a body, or null for bodies that are not the loader's.
    using SpriteLookup = std::function<LoadedSprite*(b2Body*)>;
    explicit ContactDispatcher(SpriteLookup lookup) : mLookup(std::move(lookup)) {}

    // One handler per kind and ordered pair; registering again replaces it.
    void add(ContactKind kind, int tagA, int tagB, ContactHandler handler);
    // True when there was such a registration.
    bool cancel(ContactKind kind, int tagA, int tagB);
    bool has(ContactKind kind, int tagA, int tagB) const;
    void clear() { mHandlers.clear(); }
    size_t size() const { return mHandlers.size(); }

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

private:
    using Key = std::tuple<int, int, int>;
    void dispatch(ContactInfo& info);
    static Key key(ContactKind kind, int a, int b) { return {static_cast<int>(kind), a, b}; }

    SpriteLookup mLookup;
    std::map<Key, ContactHandler> mHandlers;
};

}  // namespace levels
