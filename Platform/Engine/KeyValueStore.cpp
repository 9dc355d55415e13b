#include "KeyValueStore.h"

#include <mutex>

#include "Log.h"

namespace engine {
namespace {
std::mutex gSharedMutex;
std::unique_ptr<KeyValueStore> gShared;
}  // namespace

KeyValueStore::~KeyValueStore() = default;

KeyValueStore* KeyValueStore::shared() {
    bool created = false;
    KeyValueStore* store = nullptr;
    {
        std::lock_guard<std::mutex> lock(gSharedMutex);
        if (!gShared) {
            gShared = createMemoryStore();
            created = true;
        }
        store = gShared.get();
    }
    // Logged outside the lock so a log sink may use the store.
    if (created) logf(LogPriority::Warn, "KeyValueStore: no store installed; using memory, progress will not be kept");
    return store;
}

void KeyValueStore::setShared(std::unique_ptr<KeyValueStore> store) {
    std::unique_ptr<KeyValueStore> old;
    {
        std::lock_guard<std::mutex> lock(gSharedMutex);
        old = std::move(gShared);
        gShared = std::move(store);
    }
    // 'old' is closed here, after the new one is visible.
}

}  // namespace engine
