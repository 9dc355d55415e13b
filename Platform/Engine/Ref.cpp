/*
 * Counts references inside the object, which deletes itself at zero; autorelease() leaves a
 * reference with a shared pool until drain() releases it.
 */
#include "Ref.h"

#include "Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() { ++mReferenceCount; }

void Ref::release() {
    if (mReferenceCount == 0) {
        ENGINE_REPORT("Ref::release on an object with no references");
        return;
    }
    if (--mReferenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { mObjects.push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Ref*> objects;
    // Swapped out first because a release may run a destructor that autoreleases more objects,
    // which would change the vector during the loop.
    objects.swap(mObjects);
    for (Ref* o : objects) o->release();
}

}  // namespace engine
