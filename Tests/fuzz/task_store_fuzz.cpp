// Any bytes as the stored task states ("abvv1"): the manager loads them, offers its active set,
// checks it for a frame and saves; what it saved must settle into a string that loads and saves
// unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "localization/Localization.h"
#include "tasks/Task.h"
#include "tasks/TaskManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    engine::KeyValueStore::setShared(engine::createMemoryStore());
    engine::KeyValueStore* store = engine::KeyValueStore::shared();
    store->setString(TaskManager::STORE_KEY, std::string(reinterpret_cast<const char*>(data), size));

    TaskManager::destroyInstanceHAX();
    TaskManager* tasks = TaskManager::getInstance();
    const size_t active = tasks->getActiveTasks().size();
    if (active > 3) __builtin_trap();
    tasks->updateTasks(1.f / 60.f);
    tasks->getCurrentMultiplier();
    tasks->pause();
    // A tampered string may need one round to settle (a set of more than three is cut back once);
    // after that, loading and saving changes nothing.
    TaskManager::destroyInstanceHAX();
    TaskManager::getInstance()->pause();
    const std::string settled = store->getString(TaskManager::STORE_KEY, "");
    TaskManager::destroyInstanceHAX();
    TaskManager::getInstance()->pause();
    if (store->getString(TaskManager::STORE_KEY, "") != settled) __builtin_trap();
    TaskManager::destroyInstanceHAX();
    return 0;
}
