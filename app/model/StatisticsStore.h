#pragma once

#include "app/model/RunCounter.h"
#include "app/model/WeakDelegate.h"

#include <QObject>
#include <QString>

#include <memory>

namespace platform {
class DamagedFile;
}

class ActionType;
class StatisticsStore;

// The application's side of the statistics store: it shows the store's failures to the
// user (the error alert).
class StatisticsStoreDelegate
{
public:
    virtual ~StatisticsStoreDelegate() = default;
    virtual void statisticsStoreDidFail(StatisticsStore &store, const Error &error) = 0;
};

// Keeps the run counts in statistics.json and saves them after every count, synchronously,
// on the caller's (the main) thread. Failures are logged, and shown through the delegate
// while one is set.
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
    // Writes runCounter() pretty-printed and atomically.
    Result<void> save();

    // One workspace start, saved.
    void countWorkspaceRun();
    // One opening of a resource of this kind, saved.
    void countRun(const ActionType &actionType);

private:
    void ensureLoaded();
    void report(const Error &error);

    WeakDelegate<StatisticsStoreDelegate> m_delegate;
    QString m_path;
    QString m_dataFolder;
    RunCounter m_runCounter;
    bool m_loaded = false;
    // The file when it could not be read: kept before a save replaces it.
    std::shared_ptr<platform::DamagedFile> m_damagedFile;
};
