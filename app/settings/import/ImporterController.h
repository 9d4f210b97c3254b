#pragma once

#include "app/settings/import/Quillary15JsonDetector.h"

#include <QObject>

#include <memory>

class DataMigrator1To2;
class WorkspaceStore;

// The flow of the importer window, without widgets: the version-1 files found (newest
// first), the import of the one the user picks (then the store is saved, the outcome told
// in an alert and the window closes) and cancelling, which asks first when the window was
// opened by start-up rather than from the settings. Main thread.
//
// An import does not hold the main thread for the size of the file: the file is read and
// parsed on a worker, its workspaces are converted a slice at a time between turns of the
// event loop (a quit meanwhile ends the program at once, and nothing of the file is added),
// and they are added to the store in one change.
class ImporterController : public QObject
{
    Q_OBJECT

public:
    ImporterController(WorkspaceStore &store, bool shouldShowCancelAlert, QObject *parent = nullptr);
    ~ImporterController() override;

    // Runs the detection again.
    void reload();
    const QList<JsonDetectionInfo> &files() const { return m_files; }
    bool shouldShowCancelAlert() const { return m_shouldShowCancelAlert; }

    // Imports the file of the row; a row that is no file does nothing (the window stays).
    void importRow(int row);
    // Reads and imports the file, saves the store, tells the outcome and finishes. A file
    // that does not read, or that the importer rejects, is named in the alert and nothing
    // of it is added. "Success" and the other outcomes are told only when the store's file
    // was written; otherwise the alert says the workspaces were added but not saved. Starts
    // the import and returns; one import at a time (a second call while one runs does nothing).
    void importFile(const QString &path);
    bool isImporting() const { return m_importing; }
    // Finishes, after asking when the window asks before cancelling.
    void cancelImport();

    // The workspaces converted in one turn of the event loop.
    static constexpr qsizetype workspacesPerSlice = 50;

Q_SIGNALS:
    // The window is done and closes.
    void finished();
    void importingChanged(bool importing);

private:
    void convertSlice(const QString &path);
    void tell(const QString &path, const QString &failure);
    void setImporting(bool importing);

    WorkspaceStore *m_store;
    bool m_importing = false;
    std::unique_ptr<DataMigrator1To2> m_migrator;
    bool m_shouldShowCancelAlert;
    QList<JsonDetectionInfo> m_files;
};
