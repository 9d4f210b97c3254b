#include "platform/ApplicationTeardown.h"

#include <QCoreApplication>

#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Entry
{
    std::weak_ptr<void> owner;
    std::function<void()> block;
};

struct Registry
{
    std::mutex mutex;
    std::vector<Entry> entries;
    // The application object whose destruction runs the blocks; a later one registers anew.
    QCoreApplication *registeredWith = nullptr;
};

// Never destroyed: it must outlive every static whose owner registers a block.
Registry &registry()
{
    static Registry *registry = new Registry;
    return *registry;
}

void runTeardown()
{
    Registry &r = registry();
    for (;;) {
        std::vector<Entry> entries;
        {
            std::lock_guard lock(r.mutex);
            r.registeredWith = nullptr;
            entries.swap(r.entries);
        }
        if (entries.empty())
            return;
        // A block may register again (a controller made while another ends): those run too.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            // The owner is held while its block runs, so that the block's object stays whole.
            if (std::shared_ptr<void> owner = it->owner.lock())
                it->block();
        }
    }
}

} // namespace

bool atApplicationTeardown(std::weak_ptr<void> owner, std::function<void()> block)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !block)
        return false;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // Owners that went before the end leave nothing behind: a run makes many controllers in tests.
    std::erase_if(r.entries, [](const Entry &entry) { return entry.owner.expired(); });
    r.entries.push_back(Entry {std::move(owner), std::move(block)});
    if (r.registeredWith != app) {
        r.registeredWith = app;
        qAddPostRoutine(runTeardown);
    }
    return true;
}

} // namespace platform
