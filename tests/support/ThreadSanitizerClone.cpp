// Linked into the test programs of a ThreadSanitizer build only (cmake/Quillary.cmake).
//
// QProcess starts its children with clone(CLONE_VM | CLONE_VFORK): the child borrows the
// parent's memory until it executes the program. ThreadSanitizer's interceptor of clone()
// runs its after-fork hook in every child, and in a child that shares the parent's memory
// that hook rewrites the parent's own state: the process counts as "forked while
// multi-threaded" (its next new thread ends it: "starting new threads after multi-threaded
// fork is not supported"), and the thread that started the child stops being checked (its
// accesses, locks and reports are ignored from then on). That is a fault of the pairing of
// the two libraries, not of our code, and die_after_fork=0 would only hide it at the price of
// those unchecked threads.
//
// So a clone() that shares memory goes straight to the C library, as it did before the
// sanitizer intercepted clone(); every other clone() still goes through the sanitizer. The
// child runs only Qt's code between clone and exec, whose calls the sanitizer ignores
// (ignore_noninstrumented_modules=1) and which touch nothing of the parent's.

#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

namespace {

using CloneFunction = int (*)(int (*)(void *), void *, int, void *, ...);

CloneFunction libraryClone()
{
    static const auto function = [] {
        void *library = dlopen("libc.so.6", RTLD_NOLOAD | RTLD_LAZY);
        return reinterpret_cast<CloneFunction>(library ? dlsym(library, "clone") : nullptr);
    }();
    return function;
}

CloneFunction sanitizerClone()
{
    static const auto function = reinterpret_cast<CloneFunction>(dlsym(RTLD_NEXT, "clone"));
    return function;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int clone(
    int (*function)(void *), void *stack, int flags, void *argument, ...) noexcept
{
    va_list rest;
    va_start(rest, argument);
    auto *parentThreadId = va_arg(rest, pid_t *);
    void *threadStorage = va_arg(rest, void *);
    auto *childThreadId = va_arg(rest, pid_t *);
    va_end(rest);
    CloneFunction next = (flags & CLONE_VM) && libraryClone() ? libraryClone() : sanitizerClone();
    return next(function, stack, flags, argument, parentThreadId, threadStorage, childThreadId);
}
