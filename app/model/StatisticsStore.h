#pragma once

#include "app/model/RunCounter.h"
#include "app/model/WeakDelegate.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace platform {
class DamagedFile;
}

class ActionType;
class LimitActionController;
class StatisticsStore;

// The application's side of the statistics store: it shows the store's failures to the
// user (the error alert).
class StatisticsStoreDelegate
{
public:
    virtual ~StatisticsStoreDelegate() = default;
    virtual void statisticsStoreDidFail(StatisticsStore &store, const Error &error) = 0;
};

// Keeps the run counts in statistics.json. A count is saved through a throttle, off the
// caller's (the main) thread: the first count of a burst is written at once, the rest of the
// burst in one more write after the save interval, so starting a workspace of fifty resources
// costs two writes, not fifty, and none of them (nor its sync to disk) on the main thread.
// flush() (and the destructor) write what is pending before the process exits. Failures are
// logged, and shown through the delegate while one is set (on the main thread).
class StatisticsStore : public QObject
{
    Q_OBJECT

public:
    // The store of the program, on the data folder's statistics.json, made on first use.
    static StatisticsStore &shared();

    StatisticsStore(QString path, QString dataFolder, QObject *parent = nullptr);
    ~StatisticsStore() override;

    const QString &path() const { return m_path; }
    const RunCounter &runCounter() const { return m_runCounter; }
    // Callers that change the counts directly save afterwards.
    RunCounter &runCounter() { return m_runCounter; }

    StatisticsStoreDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(StatisticsStoreDelegate *delegate) { m_delegate.set(delegate); }

    // Reads the file into runCounter(), creating it with zero counts when missing. A file
    // that cannot be read is copied aside (its counts are not lost to the saves of counts
    // that start from zero) and reported; the counts in memory stay as they were.
    void load();
    bool isLoaded() const { return m_loaded; }
    // Writes runCounter() pretty-printed and atomically, now, on the caller's thread.
    Result<void> save();

    // One workspace start, saved through the throttle.
    void countWorkspaceRun();
    // One opening of a resource of this kind, saved through the throttle.
    void countRun(const ActionType &actionType);

    // Counts are written at most once per interval after the first: 1 second. Set it before
    // the first count (the throttle is made then); tests lengthen it.
    std::chrono::milliseconds saveInterval() const { return m_saveInterval; }
    void setSaveInterval(std::chrono::milliseconds interval) { m_saveInterval = interval; }
    // Writes the counts not yet written and waits until every write has finished, without
    // running the event loop (before the process exits).
    void flush();
    // The number of throttled writes finished so far (tests).
    int writeCount() const { return m_writeCount.load(); }

private:
    void ensureLoaded();
    void report(const Error &error);
    // Hands the counts' bytes to the throttled writer.
    void scheduleSave();
    // On the writer's thread: writes the latest bytes handed over, if any.
    void writePending();

    WeakDelegate<StatisticsStoreDelegate> m_delegate;
    QString m_path;
    QString m_dataFolder;
    RunCounter m_runCounter;
    bool m_loaded = false;
    // The file when it could not be read: kept before a save replaces it.
    std::shared_ptr<platform::DamagedFile> m_damagedFile;
    std::chrono::milliseconds m_saveInterval {1000};
    std::unique_ptr<LimitActionController> m_writeAction;
    // What the next throttled write writes, handed over by the main thread; empty when written.
    std::mutex m_pendingMutex;
    QByteArray m_pendingBytes;
    std::shared_ptr<platform::DamagedFile> m_pendingDamagedFile;
    std::atomic<int> m_writeCount {0};
};
