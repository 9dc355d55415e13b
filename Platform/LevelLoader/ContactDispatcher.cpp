/*
 * Passes Box2D contact events to handlers stored by kind and ordered tag pair. Each listener
 * callback fills a ContactInfo with what its event supplies and gives it to dispatch, which looks
 * up both sprites and calls at most two handlers, one for each order of the tags. Handlers run
 * inside the Box2D callback, so during a world step they must not create or destroy bodies or
 * fixtures.
 */
#include "ContactDispatcher.h"

#include <algorithm>

#include "LoadedSprite.h"

namespace levels {

void ContactDispatcher::add(ContactKind kind, int tagA, int tagB, ContactHandler handler) {
    // An empty function is ignored and leaves an earlier registration in place.
    if (!handler) return;
    mHandlers[key(kind, tagA, tagB)] = std::move(handler);
}

bool ContactDispatcher::cancel(ContactKind kind, int tagA, int tagB) {
    return mHandlers.erase(key(kind, tagA, tagB)) > 0;
}

bool ContactDispatcher::has(ContactKind kind, int tagA, int tagB) const {
    return mHandlers.count(key(kind, tagA, tagB)) > 0;
}

void ContactDispatcher::dispatch(ContactInfo& info) {
    if (mHandlers.empty() || !info.contact) return;
    b2Fixture* fa = info.contact->GetFixtureA();
    b2Fixture* fb = info.contact->GetFixtureB();
    LoadedSprite* sa = mLookup(fa->GetBody());
    LoadedSprite* sb = mLookup(fb->GetBody());
    if (!sa || !sb) return;
    // Held through the handlers: one of them may drop the last other reference to a sprite.
    engine::RefPtr<LoadedSprite> keepA(sa), keepB(sb);
    // Read once, so a handler that retags a sprite does not change which handler comes second.
    const int ta = sa->getTag(), tb = sb->getTag();
    struct Order {
        int first, second;
        LoadedSprite *a, *b;
        b2Fixture *fa, *fb;
    } orders[2] = {{ta, tb, sa, sb, fa, fb}, {tb, ta, sb, sa, fb, fa}};
    // With equal tags both orders have the same key, and a second pass would call the same handler
    // again. Tags 3 and 5 look up (3, 5), then (5, 3); tags 3 and 3 look up once.
    const int count = ta == tb ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        auto it = mHandlers.find(key(info.kind, orders[i].first, orders[i].second));
        if (it == mHandlers.end()) continue;
        // A copy: the handler may cancel its own registration while it runs.
        ContactHandler handler = it->second;
        info.spriteA = orders[i].a;
        info.spriteB = orders[i].b;
        info.fixtureA = orders[i].fa;
        info.fixtureB = orders[i].fb;
        handler(&info);
    }
}

void ContactDispatcher::BeginContact(b2Contact* contact) {
    ContactInfo info;
    info.kind = ContactKind::BeginEnd;
    info.contact = contact;
    info.began = true;
    dispatch(info);
}

// Box2D also calls this when a touching body or fixture is destroyed, so it can come outside a
// step.
void ContactDispatcher::EndContact(b2Contact* contact) {
    ContactInfo info;
    info.kind = ContactKind::BeginEnd;
    info.contact = contact;
    info.began = false;
    dispatch(info);
}

void ContactDispatcher::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    ContactInfo info;
    info.kind = ContactKind::BeforeSolve;
    info.contact = contact;
    info.oldManifold = oldManifold;
    dispatch(info);
}

void ContactDispatcher::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    ContactInfo info;
    info.kind = ContactKind::AfterSolve;
    info.contact = contact;
    info.impulse = impulse;
    if (impulse) {
        // Keeps the reads inside normalImpulses, which has b2_maxManifoldPoints entries.
        int n = std::min(impulse->count, static_cast<int32>(b2_maxManifoldPoints));
        for (int i = 0; i < n; ++i) info.maxNormalImpulse = std::max(info.maxNormalImpulse, impulse->normalImpulses[i]);
    }
    dispatch(info);
}

}  // namespace levels
