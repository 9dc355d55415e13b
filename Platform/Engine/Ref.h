#pragma once
// Intrusive reference counting. A new Ref has a count of one, owned by its creator; create()
// factories autorelease that reference so the object lives until the pool drains at the end of
// the frame unless something retains it.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned referenceCount() const { return mReferenceCount; }

protected:
    Ref() = default;

private:
    unsigned mReferenceCount = 1;
};

// Holds references handed out by autorelease(); drained once per frame by the Director.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every object added so far; objects autoreleased during the drain wait for the next.
    void drain();
    size_t size() const { return mObjects.size(); }

private:
    std::vector<Ref*> mObjects;
};

// Owning smart pointer for C++ code that keeps a Ref alive.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : mPtr(p) {  // NOLINT: implicit by design
        if (mPtr) mPtr->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.mPtr) {}
    RefPtr(RefPtr&& o) noexcept : mPtr(std::exchange(o.mPtr, nullptr)) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(const RefPtr& o) {
        if (o.mPtr) o.mPtr->retain();
        reset();
        mPtr = o.mPtr;
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            reset();
            mPtr = std::exchange(o.mPtr, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* p) { return *this = RefPtr(p); }
    void reset() {
        if (mPtr) {
            T* p = mPtr;
            mPtr = nullptr;
            p->release();
        }
    }
    T* get() const { return mPtr; }
    T* operator->() const { return mPtr; }
    T& operator*() const { return *mPtr; }
    explicit operator bool() const { return mPtr != nullptr; }
    bool operator==(const T* p) const { return mPtr == p; }
    bool operator!=(const T* p) const { return mPtr != p; }

private:
    T* mPtr = nullptr;
};

// Makes a new T with its creation reference handed to the pool, or null when init() fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* obj = new T(std::forward<Args>(args)...);
    if (!obj->init()) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

}  // namespace engine
