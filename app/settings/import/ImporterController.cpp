/*
 * Lists the detected version-1 files and imports one at a time, with a closing alert. importFile()
 * reads and parses on a worker; its callback creates the migrator, and convertSlice() then
 * converts a slice per turn of the event loop. Success and failure both end in tell(), which
 * finishes the migration and saves, or reports the error, and then releases the migrator.
 * m_importing is set from importFile() until tell(), so the single m_migrator belongs to one
 * import. finished() is emitted once the user has answered the alert.
 */
#include "app/settings/import/ImporterController.h"

#include "app/core/AlertPresenter.h"
#include "app/model/WorkspaceStore.h"
#include "app/settings/import/DataMigrator1To2.h"
#include "app/settings/Logging.h"
#include "platform/Async.h"

#include <QFile>
#include <QJsonArray>
#include <QFileInfo>

#include <algorithm>

namespace {

Alert outcomeAlert(const DataMigrator1To2::Outcome &outcome)
{
    using K = DataMigrator1To2::OutcomeKind;
    switch (outcome.kind) {
    case K::allImported:
        return {ImporterController::tr("Success"), ImporterController::tr("All workspaces were imported"), {},
            Alert::Style::informational};
    case K::partiallyImported:
        // Each arg() call fills the lowest-numbered marker left, so the order of the calls
        // matters: with 3 succeeded and 2 failed the text says 3 imported now and 2 imported
        // earlier.
        return {ImporterController::tr("Imported Partially"),
            ImporterController::tr("Some workspaces have been already imported.\n%1 workspaces were imported now.\n"
                                   "%2 workspaces were imported earlier.")
                .arg(outcome.counts.succeeded)
                .arg(outcome.counts.failed),
            {}, Alert::Style::informational};
    case K::alreadyImported:
        return {ImporterController::tr("Already Imported"),
            ImporterController::tr("It looks like all the workspaces have been already imported."), {},
            Alert::Style::informational};
    case K::noData:
        return {ImporterController::tr("No Data to Import"),
            ImporterController::tr("It looks like there were no workspaces in the configuration file."), {},
            Alert::Style::informational};
    }
    return {};
}

} // namespace

ImporterController::ImporterController(WorkspaceStore &store, bool shouldShowCancelAlert, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_shouldShowCancelAlert(shouldShowCancelAlert)
{
    reload();
}

ImporterController::~ImporterController() = default;

void ImporterController::reload()
{
    m_files = Quillary15JsonDetector().detect();
    // Newest first; files with equal dates keep the detector's order. importRow() indexes this
    // sorted list, so a row number is valid only for the list as of the last reload().
    std::ranges::stable_sort(m_files, [](const JsonDetectionInfo &a, const JsonDetectionInfo &b) {
        return a.modificationDate > b.modificationDate;
    });
}

void ImporterController::importRow(int row)
{
    if (row < 0 || row >= m_files.size())
        return;
    importFile(m_files.at(row).path);
}

void ImporterController::importFile(const QString &path)
{
    // A second request is ignored while one runs, since it would replace the migrator that queued
    // slices still use.
    if (m_importing)
        return;
    setImporting(true);
    qCInfo(lcImport).noquote() << "Importing" << path;
    struct ReadFile
    {
        // Empty means that reading failed and the failure text applies. A file with an empty list
        // still has a value here, so it reaches the "No Data to Import" alert instead of an error.
        std::optional<QJsonArray> workspaces;
        QString failure;
    };
    // The old file is only read, never written: it is opened read-only, on a worker, with
    // nothing of the store.
    auto readFile = [path] {
        ReadFile read;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            read.failure = file.errorString();
            return read;
        }
        ::Result<QJsonArray> parsed = DataMigrator1To2::parse(file.readAll());
        if (parsed)
            read.workspaces = std::move(*parsed);
        else
            read.failure = parsed.error().localizedDescription();
        return read;
    };
    platform::onFinished(platform::runAsync(std::move(readFile)), this, [this, path](const ReadFile &read) {
        if (!read.workspaces) {
            tell(path, read.failure);
            return;
        }
        // Made a member because it has to survive between the slices; tell() releases it.
        m_migrator = std::make_unique<DataMigrator1To2>(*read.workspaces, *m_store);
        if (const ::Result<void> started = m_migrator->start(); !started) {
            tell(path, started.error().localizedDescription());
            return;
        }
        convertSlice(path);
    });
}

void ImporterController::convertSlice(const QString &path)
{
    const ::Result<bool> done = m_migrator->convertSome(workspacesPerSlice);
    if (!done) {
        tell(path, done.error().localizedDescription());
        return;
    }
    // The queued call has this controller as its context, so Qt drops it if the controller is
    // destroyed before its turn.
    if (!*done) {
        // The next slice after what the event loop has waiting (a quit among it).
        QMetaObject::invokeMethod(this, [this, path] { convertSlice(path); }, Qt::QueuedConnection);
        return;
    }
    tell(path, QString());
}

void ImporterController::tell(const QString &path, const QString &failure)
{
    Alert alert;
    // The migrator is tested too, because a file that could not be read or parsed gets here before
    // one exists; it is then reported as a failure whatever its text.
    if (failure.isEmpty() && m_migrator) {
        // finish() puts the workspaces into the store, so it has to come before the save request
        // and the flush. If the flush fails they stay in the store, and the alert gives their
        // number.
        const DataMigrator1To2::Outcome outcome = m_migrator->finish();
        m_store->requestSave();
        // Written now, not at the throttle's next turn: the alert says what the file holds.
        if (m_store->flush()) {
            alert = outcomeAlert(outcome);
        } else {
            qCWarning(lcImport).noquote() << "Imported" << outcome.counts.succeeded << "workspaces from" << path
                                          << "but the data file could not be written";
            alert = {tr("Data Not Saved"),
                tr("%1 workspaces were imported but could not be saved to the data file yet. Quillary keeps "
                   "trying while it runs.")
                    .arg(outcome.counts.succeeded),
                {}, Alert::Style::warning};
        }
    } else {
        qCWarning(lcImport).noquote() << "Could not import" << path << "-" << failure;
        alert = {tr("Data Migration Error"),
            tr("Failed to import data from \u201C%1\u201D. Nothing was imported from it.").arg(QFileInfo(path).filePath()),
            {}, Alert::Style::warning};
    }
    // The state is cleared before the alert is asked, so another import can start without waiting
    // for the answer.
    m_migrator.reset();
    setImporting(false);
    // The answer is dropped when the controller is gone before it comes.
    AlertPresenter::shared().ask(alert, this, [this](int) { Q_EMIT finished(); });
}

void ImporterController::setImporting(bool importing)
{
    // The signal goes out only on a real change, so listeners do not see the same state twice in a
    // row.
    if (m_importing == importing)
        return;
    m_importing = importing;
    Q_EMIT importingChanged(importing);
}

void ImporterController::cancelImport()
{
    if (!m_shouldShowCancelAlert) {
        Q_EMIT finished();
        return;
    }
    Alert alert {tr("Warning"),
        tr("Are you sure you want to cancel this operation?\nYou can always import your data in Settings."),
        {tr("Yes"), tr("No")}, Alert::Style::warning};
    // An index into the button list above, counted from 0: 1 is "No". Only the first button,
    // "Yes", emits finished(); any other answer leaves things as they are.
    alert.cancelButton = 1;
    AlertPresenter::shared().ask(alert, this, [this](int response) {
        if (response == alertFirstButtonReturn)
            Q_EMIT finished();
    });
}
