// The game's task catalogue.
#include "Log.h"
#include "tasks/CoinsCollected.h"
#include "tasks/CollectAxesTotal.h"
#include "tasks/TaskManager.h"

namespace {

enum class Kind { Coins, Axes };

// A row's position becomes its task id: the fourth row, two axes at difficulty 2, gets id 3.
// Inserting or moving rows renumbers the tasks after them.
struct CatalogueEntry {
    Kind kind;
    int target;
    int difficulty;
};

// In id order; three tasks per tier.
const CatalogueEntry kCatalogue[] = {
    {Kind::Coins, 5, 1},  {Kind::Axes, 1, 1},   {Kind::Coins, 15, 1}, {Kind::Axes, 2, 2},   {Kind::Coins, 20, 2},
    {Kind::Coins, 40, 2}, {Kind::Axes, 3, 3},   {Kind::Coins, 50, 3}, {Kind::Coins, 60, 3}, {Kind::Axes, 4, 4},
    {Kind::Coins, 70, 4}, {Kind::Coins, 80, 4}, {Kind::Axes, 5, 5},   {Kind::Coins, 90, 5}, {Kind::Coins, 100, 5},
};

}  // namespace

void TaskManager::initTasks(std::vector<Task*>* tasks) {
    if (!tasks) {
        ENGINE_REPORT("TASKS IS NULL");
        return;
    }
    // A second call would add the catalogue again with repeated ids, so a filled list is left as
    // it is.
    if (!tasks->empty()) {
        ENGINE_REPORT("TASKS ALREADY INITIALIZED");
        return;
    }
    int id = 0;
    for (const CatalogueEntry& entry : kCatalogue) {
        // The casts give both branches one common pointer type, which the conditional operator
        // needs.
        Task* task = entry.kind == Kind::Coins ? static_cast<Task*>(new CoinsCollected(entry.target))
                                               : static_cast<Task*>(new CollectAxesTotal(entry.target));
        tasks->push_back(task->init(id++, entry.difficulty));
    }
}
