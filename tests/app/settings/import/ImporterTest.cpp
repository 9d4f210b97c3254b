#include "app/settings/import/DataImportSectionModel.h"
#include "app/settings/import/ImporterController.h"
#include "app/settings/import/ImporterWindow.h"
#include "app/settings/import/Quillary15JsonDetector.h"

#include "app/core/AlertPresenter.h"
#include "app/model/WorkspaceStore.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Puts a fixture where an edition of version 1 kept its workspaces, dated `age` seconds ago.
QString placeEdition(const QString &bundle, const char *fixture, int age = 0)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + bundle;
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/workspaces.json");
    QFile::remove(path);
    if (!QFile::copy(testing_support::fixturePath(QStringLiteral("import/fixtures/") + QString::fromLatin1(fixture)), path))
        qFatal("cannot place %s", fixture);
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
    return path;
}

QByteArray digest(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class ImporterTest : public ::testing::Test
{
protected:
    void answerAlerts(int answer) { AlertPresenter::setShared(std::make_unique<RecordingAlertPresenter>(alerts, answer)); }
    void SetUp() override { store.load(); }
    void TearDown() override { AlertPresenter::setShared(nullptr); }

    WorkspaceStore store {testing_support::temporaryRoot() + QStringLiteral("/workspaces.json")};
    QList<Alert> alerts;
};

TEST_F(ImporterTest, FindsTheEditionsThatLeftDataInEditionOrder)
{
    EXPECT_TRUE(Quillary15JsonDetector().detect().isEmpty());
    placeEdition(Quillary15JsonDetector::secondUnsandboxedEditionBundle(), "empty.json");
    placeEdition(Quillary15JsonDetector::sandboxedEditionBundle(), "three-workspaces.json");
    const QList<JsonDetectionInfo> found = Quillary15JsonDetector().detect();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0).bundle, Quillary15JsonDetector::sandboxedEditionBundle());
    EXPECT_EQ(found.at(1).bundle, Quillary15JsonDetector::secondUnsandboxedEditionBundle());
    EXPECT_EQ(found.at(1).fileSize, 3u);
    EXPECT_FALSE(found.at(0).modificationDateString.isEmpty());

    DataImportSectionModel section;
    QSignalSpy changed(&section, &DataImportSectionModel::detectedJsonFilesChanged);
    section.detectJsonFiles();
    EXPECT_EQ(section.detectedJsonFiles().size(), 2);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ImporterTest, ListsNewestFirstAndImportsTheChosenFileWithoutChangingIt)
{
    answerAlerts(alertFirstButtonReturn);
    placeEdition(Quillary15JsonDetector::sandboxedEditionBundle(), "empty.json", 600);
    const QString newest = placeEdition(Quillary15JsonDetector::unsandboxedEditionBundle(), "three-workspaces.json", 10);
    const QByteArray before = digest(newest);

    ImporterWindow window(store, false);
    ASSERT_EQ(window.controller().files().size(), 2);
    EXPECT_EQ(window.controller().files().first().path, newest);
    EXPECT_TRUE(testing_support::unnamedControls(window).isEmpty()) << testing_support::unnamedControls(window).join(u',').toStdString();
    window.show();
    QSignalSpy finished(&window.controller(), &ImporterController::finished);
    window.tableView()->setCurrentIndex(window.tableView()->model()->index(0, 0));
    window.importButton()->click();

    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(store.workspaces().size(), 3);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Success"));
    EXPECT_EQ(digest(newest), before);
    EXPECT_FALSE(window.isVisible());
    // Saved: the store's file holds the imported workspaces.
    EXPECT_TRUE(testing_support::waitUntil([&] { return QFileInfo(store.path()).size() > 0; }));
}

struct OutcomeCase
{
    const char *name;
    const char *fixture;
    int importFirst; // how often the same file is imported before
    const char *message;
    const char *informativePart;
    qsizetype added;
};

class ImporterOutcomes : public ImporterTest, public ::testing::WithParamInterface<OutcomeCase>
{ };

TEST_P(ImporterOutcomes, TellsTheOutcomeAndCloses)
{
    answerAlerts(alertFirstButtonReturn);
    const QString path = placeEdition(Quillary15JsonDetector::unsandboxedEditionBundle(), GetParam().fixture);
    for (int i = 0; i < GetParam().importFirst; ++i)
        ImporterController(store, false).importFile(path);
    alerts.clear();
    const qsizetype count = store.workspaces().size();
    ImporterController controller(store, false);
    QSignalSpy finished(&controller, &ImporterController::finished);
    controller.importFile(path);
    EXPECT_EQ(finished.count(), 1);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QString::fromUtf8(GetParam().message));
    EXPECT_TRUE(alerts.first().informativeText.contains(QString::fromUtf8(GetParam().informativePart)))
        << alerts.first().informativeText.toStdString();
    const qsizetype added = store.workspaces().size() - count;
    EXPECT_EQ(added, GetParam().added);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ImporterOutcomes,
    ::testing::Values(OutcomeCase {"allImported", "three-workspaces.json", 0, "Success", "All workspaces", 3},
        OutcomeCase {"someThere", "three-workspaces.json", 1, "Imported Partially",
            "1 workspaces were imported now.\n2 workspaces were imported earlier.", 1},
        OutcomeCase {"noData", "empty.json", 0, "No Data to Import", "no workspaces", 0},
        OutcomeCase {"unreadable", "not-json.json", 0, "Data Migration Error", "workspaces.json", 0},
        OutcomeCase {"rejected", "unknown-kind.json", 0, "Data Migration Error", "Nothing was imported", 0}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(ImporterTest, AllAlreadyThereSaysSo)
{
    answerAlerts(alertFirstButtonReturn);
    const QByteArray one = R"([{"id": "A", "name": "A", "isArchived": false, "actions": []}])";
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/'
        + Quillary15JsonDetector::unsandboxedEditionBundle();
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/workspaces.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(one);
    file.close();
    ImporterController(store, false).importFile(file.fileName());
    alerts.clear();
    ImporterController(store, false).importFile(file.fileName());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Already Imported"));
    EXPECT_EQ(store.workspaces().size(), 1);
}

TEST_F(ImporterTest, AFileThatCannotBeReadIsNamed)
{
    answerAlerts(alertFirstButtonReturn);
    const QString missing = testing_support::temporaryRoot() + QStringLiteral("/gone/workspaces.json");
    ImporterController(store, false).importFile(missing);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().informativeText.contains(missing));
    EXPECT_TRUE(store.workspaces().isEmpty());
}

TEST_F(ImporterTest, CancellingAsksOnlyWhenOpenedByStartUp)
{
    answerAlerts(alertSecondButtonReturn);
    ImporterController fromSettings(store, false);
    QSignalSpy closedAtOnce(&fromSettings, &ImporterController::finished);
    fromSettings.cancelImport();
    EXPECT_EQ(closedAtOnce.count(), 1);
    EXPECT_TRUE(alerts.isEmpty());

    ImporterController atStartUp(store, true);
    QSignalSpy closed(&atStartUp, &ImporterController::finished);
    atStartUp.cancelImport();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().buttons, (QStringList {QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_EQ(closed.count(), 0); // "No" keeps it open
    answerAlerts(alertFirstButtonReturn);
    atStartUp.cancelImport();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(ImporterTest, ImportWithNothingSelectedDoesNothing)
{
    answerAlerts(alertFirstButtonReturn);
    placeEdition(Quillary15JsonDetector::unsandboxedEditionBundle(), "three-workspaces.json");
    ImporterWindow window(store, false);
    window.tableView()->clearSelection();
    window.importButton()->click();
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(store.workspaces().isEmpty());
}

} // namespace
