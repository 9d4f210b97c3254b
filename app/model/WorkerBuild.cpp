/*
 * Keeps a per-thread pointer to the innermost live build, so that code deep inside it can mark it
 * without being handed the object.
 */
#include "app/model/WorkerBuild.h"

#include <utility>

namespace {

thread_local WorkerBuild *currentBuild = nullptr;

} // namespace

WorkerBuild::WorkerBuild()
    : m_outer(std::exchange(currentBuild, this))
{ }

WorkerBuild::~WorkerBuild()
{
    // Restores the enclosing build, which requires nested builds to end in reverse order on the
    // thread that made them.
    currentBuild = m_outer;
}

bool WorkerBuild::isActive()
{
    return currentBuild != nullptr;
}

void WorkerBuild::needMainThread()
{
    // Marks the innermost build only; an outer one keeps its own flag.
    if (currentBuild)
        currentBuild->m_neededMainThread = true;
}
