#pragma once

#include "app/settings/import/Quillary15JsonDetector.h"

#include <QObject>

class WorkspaceStore;

// The flow of the importer window, without widgets: the version-1 files found (newest
// first), the import of the one the user picks (then the store is saved, the outcome told
// in an alert and the window closes) and cancelling, which asks first when the window was
// opened by start-up rather than from the settings. Main thread.
class ImporterController : public QObject
{
    Q_OBJECT

public:
    ImporterController(WorkspaceStore &store, bool shouldShowCancelAlert, QObject *parent = nullptr);

    // Runs the detection again.
    void reload();
    const QList<JsonDetectionInfo> &files() const { return m_files; }
    bool shouldShowCancelAlert() const { return m_shouldShowCancelAlert; }

    // Imports the file of the row; a row that is no file does nothing (the window stays).
    void importRow(int row);
    // Reads and imports the file, saves the store, tells the outcome and finishes. A file
    // that does not read, or that the importer rejects, is named in the alert and nothing
    // of it is added.
    void importFile(const QString &path);
    // Finishes, after asking when the window asks before cancelling.
    void cancelImport();

Q_SIGNALS:
    // The window is done and closes.
    void finished();

private:
    WorkspaceStore *m_store;
    bool m_shouldShowCancelAlert;
    QList<JsonDetectionInfo> m_files;
};
