#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform {

// A queue that runs blocks ("operations") on threads of its own, at most a given number at
// once, in submission order. Operations that have not started can be dropped as a whole.
//
// Destroying the queue drops the waiting operations and waits for the running ones, so it
// must not be destroyed from inside one of its own operations.
class OperationQueue
{
public:
    OperationQueue(QString label, int maxConcurrentOperationCount);
    ~OperationQueue();
    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    QString label() const;
    int maxConcurrentOperationCount() const;

    void addOperation(std::function<void()> operation);
    // Drops every operation that has not started; the running ones go on.
    void cancelAllOperations();
    // Waits until no operation is waiting or running (dropped ones count as finished).
    void waitUntilAllOperationsAreFinished();
    // Operations waiting or running.
    int operationCount() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
