#pragma once

// A build of model objects on a worker thread, made so that the main thread need not build
// them itself (a load builds its workspaces this way). Some parts of an item can only be made
// on the main thread (an application's icon comes from the icon theme; a kind may not say that
// it reads on any thread): a reader that meets one while a build lives on its thread says so
// with needMainThread() and goes on with whatever it can answer, and the builder then drops
// what it built and lets the main thread build that item from its dictionary.
class WorkerBuild
{
public:
    WorkerBuild();
    ~WorkerBuild();
    WorkerBuild(const WorkerBuild &) = delete;
    WorkerBuild &operator=(const WorkerBuild &) = delete;

    // Whether a build lives on the calling thread.
    static bool isActive();
    // Marks the build of the calling thread as one the main thread must do; nothing without one.
    static void needMainThread();
    // Whether something this build met asked for the main thread.
    bool neededMainThread() const { return m_neededMainThread; }

private:
    WorkerBuild *m_outer;
    bool m_neededMainThread = false;
};
