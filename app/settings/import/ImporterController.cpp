#include "app/settings/import/ImporterController.h"

#include "app/core/AlertPresenter.h"
#include "app/model/WorkspaceStore.h"
#include "app/settings/import/DataMigrator1To2.h"
#include "app/settings/Logging.h"

#include <QFile>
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

void ImporterController::reload()
{
    m_files = Quillary15JsonDetector().detect();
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
    QFile file(path);
    std::optional<DataMigrator1To2::Outcome> outcome;
    QString failure;
    if (!file.open(QIODevice::ReadOnly)) {
        failure = file.errorString();
    } else {
        // The old file is only read, never written.
        DataMigrator1To2 migrator(file.readAll(), *m_store);
        file.close();
        if (const auto migrated = migrator.migrate())
            outcome = *migrated;
        else
            failure = migrated.error().localizedDescription();
    }
    Alert alert;
    if (outcome) {
        m_store->requestSave();
        m_store->flush();
        alert = outcomeAlert(*outcome);
    } else {
        qCWarning(lcImport).noquote() << "Could not import" << path << "-" << failure;
        alert = {tr("Data Migration Error"),
            tr("Failed to import data from \u201C%1\u201D. Nothing was imported from it.").arg(QFileInfo(path).filePath()),
            {}, Alert::Style::warning};
    }
    // The answer is dropped when the controller is gone before it comes.
    AlertPresenter::shared().ask(alert, this, [this](int) { Q_EMIT finished(); });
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
    alert.cancelButton = 1;
    AlertPresenter::shared().ask(alert, this, [this](int response) {
        if (response == alertFirstButtonReturn)
            Q_EMIT finished();
    });
}
