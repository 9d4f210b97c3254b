/*
 * Runs the import of workspaces left by an earlier edition from end to end: finding the data
 * files, listing them, importing one and telling the outcome in an alert. The tests place a file
 * under the generic data location, drive a controller or the importer window against a store, then
 * compare the store's workspaces with the recorded alerts. Alerts pass through one shared
 * presenter, so a test installs its answer before the step that may ask, and TearDown takes the
 * presenter out again. An import ends with the finished signal, which has to be spied on before
 * the import starts.
 */
#include "app/settings/import/DataImportSectionModel.h"
#include "app/settings/import/ImporterController.h"
#include "app/settings/import/ImporterWindow.h"
#include "app/settings/import/Quillary15JsonDetector.h"

#include "app/core/AlertPresenter.h"
#include "app/model/WorkspaceStore.h"
#include "app/settings/SettingsServices.h"
#include "app/settings/SettingsWindow.h"
#include "app/settings/pages/DataSettingsPage.h"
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
#include <QApplication>
#include <QTreeView>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Puts a fixture where an edition of version 1 kept its workspaces, dated `age` seconds ago.
QString placeEdition(const QString &bundle, const char *fixture, int age = 0)
{
    // The generic data location has no application name in it, so the bundle name alone picks the
    // folder and several editions can stand side by side.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + bundle;
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/workspaces.json");
    // QFile::copy refuses to overwrite, so a file left from an earlier placing has to go first.
    QFile::remove(path);
    if (!QFile::copy(testing_support::fixturePath(QStringLiteral("import/fixtures/") + QString::fromLatin1(fixture)), path))
        qFatal("cannot place %s", fixture);
    QFile file(path);
    // setFileTime needs an open file, and ReadWrite opens the copy without emptying it, as
    // WriteOnly alone would.
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
    return path;
}

// Imports the file through a controller of its own and waits until its outcome is told.
void importAndWait(WorkspaceStore &store, const QString &path)
{
    ImporterController controller(store, false);
    QSignalSpy finished(&controller, &ImporterController::finished);
    controller.importFile(path);
    // The wait counts only a signal that comes while it runs, so this relies on the import ending
    // from the event loop and not inside importFile. After 20 seconds the failure is recorded
    // without leaving the test, and the caller goes on to its own checks.
    if (!finished.wait(20000))
        ADD_FAILURE() << "the import of " << path.toStdString() << " did not finish";
}

// Hashes the whole content, so two digests of one path are equal as long as its bytes are the
// same; dates and permissions play no part.
QByteArray digest(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class ImporterTest : public ::testing::Test
{
protected:
    // Replaces the shared presenter with one that records into the alerts list and answers with
    // the given button. A test may call it again midway to answer the next question differently.
    void answerAlerts(int answer) { AlertPresenter::setShared(std::make_unique<RecordingAlertPresenter>(alerts, answer)); }
    void SetUp() override { store.load(); }
    // The presenter records into a member of this fixture, so it must be gone before the fixture
    // is destroyed.
    void TearDown() override { AlertPresenter::setShared(nullptr); }

    WorkspaceStore store {testing_support::temporaryRoot() + QStringLiteral("/workspaces.json")};
    QList<Alert> alerts;
};

TEST_F(ImporterTest, FindsTheEditionsThatLeftDataInEditionOrder)
{
    EXPECT_TRUE(Quillary15JsonDetector().detect().isEmpty());
    // The edition expected last is placed first, so the order of placing cannot pass for the order
    // of editions.
    placeEdition(Quillary15JsonDetector::secondUnsandboxedEditionBundle(), "empty.json");
    placeEdition(Quillary15JsonDetector::sandboxedEditionBundle(), "three-workspaces.json");
    const QList<JsonDetectionInfo> found = Quillary15JsonDetector().detect();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0).bundle, Quillary15JsonDetector::sandboxedEditionBundle());
    EXPECT_EQ(found.at(1).bundle, Quillary15JsonDetector::secondUnsandboxedEditionBundle());
    // The fixture is three bytes long; editing empty.json changes this number.
    EXPECT_EQ(found.at(1).fileSize, 3u);
    EXPECT_FALSE(found.at(0).modificationDateString.isEmpty());

    DataImportSectionModel section;
    QSignalSpy changed(&section, &DataImportSectionModel::detectedJsonFilesChanged);
    section.detectJsonFiles();
    EXPECT_EQ(section.detectedJsonFiles().size(), 2);
    // One scan gives one signal, however many files it finds.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ImporterTest, ListsNewestFirstAndImportsTheChosenFileWithoutChangingIt)
{
    answerAlerts(alertFirstButtonReturn);
    // The two files are 600 and 10 seconds old, and the newer one is placed second, so the first
    // row has to come from the dates.
    placeEdition(Quillary15JsonDetector::sandboxedEditionBundle(), "empty.json", 600);
    const QString newest = placeEdition(Quillary15JsonDetector::unsandboxedEditionBundle(), "three-workspaces.json", 10);
    // Taken before the window exists, so that listing the file is covered by the comparison as
    // well as importing it.
    const QByteArray before = digest(newest);

    ImporterWindow window(store, false);
    ASSERT_EQ(window.controller().files().size(), 2);
    EXPECT_EQ(window.controller().files().first().path, newest);
    EXPECT_TRUE(testing_support::unnamedControls(window).isEmpty()) << testing_support::unnamedControls(window).join(u',').toStdString();
    window.show();
    QSignalSpy finished(&window.controller(), &ImporterController::finished);
    // Row 0 is the newest file, the one with three workspaces; the button imports the row chosen
    // here.
    window.tableView()->setCurrentIndex(window.tableView()->model()->index(0, 0));
    window.importButton()->click();

    ASSERT_TRUE(finished.wait(20000));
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
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    const char *fixture;
    int importFirst; // how often the same file is imported before
    const char *message;
    // Only has to occur somewhere in the alert's text, while the message must match whole.
    const char *informativePart;
    // Counts the last import alone, not those made before it.
    qsizetype added;
};

class ImporterOutcomes : public ImporterTest, public ::testing::WithParamInterface<OutcomeCase>
{ };

TEST_P(ImporterOutcomes, TellsTheOutcomeAndCloses)
{
    answerAlerts(alertFirstButtonReturn);
    const QString path = placeEdition(Quillary15JsonDetector::unsandboxedEditionBundle(), GetParam().fixture);
    for (int i = 0; i < GetParam().importFirst; ++i)
        importAndWait(store, path);
    // The earlier imports told their own outcomes. Their alerts are dropped and the workspaces
    // counted here, so the checks below see the last import only.
    alerts.clear();
    const qsizetype count = store.workspaces().size();
    ImporterController controller(store, false);
    QSignalSpy finished(&controller, &ImporterController::finished);
    controller.importFile(path);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(finished.count(), 1);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QString::fromUtf8(GetParam().message));
    EXPECT_TRUE(alerts.first().informativeText.contains(QString::fromUtf8(GetParam().informativePart)))
        << alerts.first().informativeText.toStdString();
    const qsizetype added = store.workspaces().size() - count;
    EXPECT_EQ(added, GetParam().added);
}

// In someThere the first import brings the store to 3 workspaces and the second to 4: one of the
// fixture's three is added again and two are known, hence "1 now, 2 earlier" and added 1. The last
// two rows share a title and are told apart by the text: one names the file, the other says that
// nothing was taken from it. The closing function gives each test its row's name.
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
    // Closing writes out the buffered bytes, which the import would otherwise not find in the
    // file.
    file.close();
    importAndWait(store, file.fileName());
    alerts.clear();
    importAndWait(store, file.fileName());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Already Imported"));
    EXPECT_EQ(store.workspaces().size(), 1);
}

TEST_F(ImporterTest, AFileThatCannotBeReadIsNamed)
{
    answerAlerts(alertFirstButtonReturn);
    // The folder is not created either, so opening fails before there is anything to parse.
    const QString missing = testing_support::temporaryRoot() + QStringLiteral("/gone/workspaces.json");
    importAndWait(store, missing);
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
    // The signal comes within cancelImport itself, so no wait is needed.
    EXPECT_EQ(closedAtOnce.count(), 1);
    EXPECT_TRUE(alerts.isEmpty());

    ImporterController atStartUp(store, true);
    QSignalSpy closed(&atStartUp, &ImporterController::finished);
    atStartUp.cancelImport();
    ASSERT_EQ(alerts.size(), 1);
    // "Yes" stands first, so the second-button answer set above means "No", and the first-button
    // answer below means "Yes".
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
    // The window may choose a row by itself when it opens; clearing makes sure that the click
    // meets no selection.
    window.tableView()->clearSelection();
    window.importButton()->click();
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(store.workspaces().isEmpty());
}

// The file is watched by the kernel rather than by its bytes: an open for writing shows even
// when nothing is written, and even for root, whom the file's permissions do not stop.
TEST_F(ImporterTest, ImportsFromAReadOnlyFileWithoutOpeningItForWriting)
{
    answerAlerts(alertFirstButtonReturn);
    const QString path = placeEdition(Quillary15JsonDetector::unsandboxedEditionBundle(), "three-workspaces.json");
    // Done before the watch is added, since a change of permissions would show up as IN_ATTRIB and
    // be taken for the import's doing.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Without IN_NONBLOCK the read loop below would hang once the queue is empty, instead of
    // getting an error and stopping.
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(inotify_add_watch(watcher, QFile::encodeName(path).constData(),
                  IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF),
        0);

    importAndWait(store, path);
    EXPECT_EQ(store.workspaces().size(), 3);

    uint32_t seen = 0;
    // The kernel writes whole event records into this buffer, and they are read in place, so it
    // needs their alignment.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(watcher, buffer, sizeof buffer);
        if (length <= 0)
            break;
        // One read can return several records of varying length: a fixed head and then len bytes
        // of name. For a watched file, as opposed to a folder, len is 0, so 48 bytes are three
        // records, at 0, 16 and 32.
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            seen |= event->mask;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watcher);
    // Proves that the watch saw the import at all; without it the next check would also pass if
    // the file had not been opened.
    EXPECT_TRUE(seen & IN_CLOSE_NOWRITE) << "the import did not read the file";
    EXPECT_FALSE(seen & (IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF))
        << "the version-1 file was opened for writing or changed: events " << std::hex << seen;
}

// "Success" says the workspaces are in the data file: when the store cannot write it, the
// alert says they were not saved.
TEST_F(ImporterTest, SuccessIsToldOnlyWhenTheStoreWroteItsFile)
{
    answerAlerts(alertFirstButtonReturn);
    const QString path = placeEdition(Quillary15JsonDetector::unsandboxedEditionBundle(), "three-workspaces.json");
    const QString folder = testing_support::temporaryRoot() + QStringLiteral("/unwritable");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Made and loaded while its folder still exists, so that only the later write can fail.
    WorkspaceStore unwritable(folder + QStringLiteral("/workspaces.json"));
    unwritable.load();
    // The data folder becomes a file: no write can go there, whoever runs the test.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    importAndWait(unwritable, path);
    // The failed write takes nothing back: the workspaces stay in memory.
    EXPECT_EQ(unwritable.workspaces().size(), 3);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Data Not Saved"));
    EXPECT_TRUE(alerts.first().informativeText.contains(QStringLiteral("3 workspaces"))) << alerts.first().informativeText.toStdString();

    // Where the store writes, the same import is a success.
    alerts.clear();
    // This store has not seen the file yet, so all three workspaces are new to it and the title is
    // not the one for repeated imports.
    importAndWait(store, path);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Success"));
}

// From the settings, the importer stands over the settings window, centred on it; the button
// that opens it keeps room around its label.
TEST_F(ImporterTest, OpenedFromTheSettingsItStandsOverTheirWindowCentredOnIt)
{
    answerAlerts(alertFirstButtonReturn);
    placeEdition(Quillary15JsonDetector::unsandboxedEditionBundle(), "three-workspaces.json");
    SettingsWindowsService service(store);
    service.openSettings(QStringLiteral("data"));
    SettingsWindow &settings = service.settingsWindow();
    // Size and place are set before the importer opens, because it is centred on the window as it
    // stands then.
    settings.resize(900, 640);
    settings.move(120, 90);
    auto *page = settings.findChild<DataSettingsPage *>();
    ASSERT_TRUE(page);
    QPushButton *button = page->importButton();
    EXPECT_GE(button->width(),
        button->fontMetrics().horizontalAdvance(button->text()) + 2 * DataSettingsPage::importButtonPadding);

    ASSERT_TRUE(testing_support::doAccessibleAction(*button, QStringLiteral("Press")));
    // The press is a button's animated click: the window comes once it has run.
    ImporterWindow *importer = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // Hidden windows are among the top-level widgets too, so being found is not enough.
            if (auto *found = qobject_cast<ImporterWindow *>(widget); found && found->isVisible())
                importer = found;
        }
        return importer != nullptr;
    }));
    EXPECT_EQ(importer->parentWidget(), &settings);
    // A widget with a parent is drawn inside it unless it is flagged as a window, so the parent
    // alone does not prove a separate window.
    EXPECT_TRUE(importer->isWindow());
    // Within the width of a window frame of the platform.
    const QPoint offset = importer->frameGeometry().center() - settings.frameGeometry().center();
    // The horizontal and vertical distances are added: 4 and 8 pixels pass, 5 and 8 do not.
    EXPECT_LE(offset.manhattanLength(), 12) << offset.x() << "," << offset.y();
    importer->close();
    settings.close();
}

} // namespace
