#pragma once

#include "platform/Error.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace platform {
class DamagedFile;
}

// One plug-in's global configuration: an opaque text that only the plug-in understands.
struct GlobalAction
{
    QString configuration;
    QString bundleID;

    QJsonObject jsonObject() const;
    // Both keys are required texts.
    static Result<GlobalAction> fromJson(const QJsonObject &dictionary);

    bool operator==(const GlobalAction &) const = default;
};

// The plug-ins' global configurations, kept in actions.json by bundle identifier (exact
// comparison; the first record of an identifier counts). Main thread only; every change
// is saved at once.
class GlobalActionStore
{
public:
    // The store of the program, on the data folder's actions.json, loaded when made.
    static GlobalActionStore &shared();

    explicit GlobalActionStore(QString path);

    const QString &path() const { return m_path; }
    const QList<GlobalAction> &actions() const { return m_actions; }
    QList<GlobalAction> &actions() { return m_actions; }

    // Fills actions() from the file; a missing file is created empty. A file that cannot
    // be read is logged and copied aside, and left as it is; actions() stays unchanged.
    void load();
    // Writes actions() pretty-printed and atomically; a failure is logged.
    Result<void> save();

    // The configuration of the first record with the bundle identifier; empty when none.
    QString configuration(const QString &bundleID) const;
    // Replaces the first record's configuration or appends a record, then saves.
    Result<void> setConfiguration(const QString &bundleID, const QString &configuration);

private:
    QString m_path;
    // The file when it could not be read: kept before a save replaces it.
    std::shared_ptr<platform::DamagedFile> m_damagedFile;
    QList<GlobalAction> m_actions;
};
