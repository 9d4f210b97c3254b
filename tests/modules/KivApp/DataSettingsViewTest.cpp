// The module's Data settings page: the synchronisation rows over the status model, the folder
// rows, the height rule, and the reset with its confirmation, the desktop's real trash and the
// error alert, driven through the controls' accessible actions.

#include "modules/KivApp/DataSettingsView.h"

#include "platform/FileTrash.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using KivApp::CloudEvent;
using KivApp::CloudKitStatusModel;
using KivApp::DataSettingsView;

// An event source fed by hand: report() emits the signal the status model listens to, so a test
// decides which event arrives and when.
class ManualSource : public KivApp::CloudEventSource
{
public:
    bool isAvailable() const override { return true; }
    void report(const CloudEvent &event) { Q_EMIT eventReported(event); }
};

// The application's part of the reset, answered when the test says so.
class ScriptedResetController : public KivApp::DataResetController
{
public:
    // Each call counts itself and starts a new promise. The returned future stays unfinished until
    // answer() is called, which lets a test look at the files while the reset is still waiting.
    QFuture<Result<void>> prepareForReset() override
    {
        ++prepared;
        promise = std::make_unique<QPromise<Result<void>>>();
        promise->start();
        return promise->future();
    }
    QList<QUrl> urlsToRemove() const override { return urls; }

    // Needs an earlier prepareForReset(), since promise is null before it. The result goes in
    // before finish(), because a finished promise takes no more results.
    void answer(Result<void> result)
    {
        promise->addResult(std::move(result));
        promise->finish();
    }

    int prepared = 0;
    // What urlsToRemove() hands out, in this order. The order matters to the failure test, where
    // the second item stops the reset.
    QList<QUrl> urls;
    std::unique_ptr<QPromise<Result<void>>> promise;
};

// The per-user data folder, the parent of both the test items and the home trash.
QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Where the desktop's trash keeps a trashed item of this name: the home trash, or the trash at
// the top of the item's volume when that is not the home folder's.
QString trashed(const QString &name)
{
    // The mount point of the volume that holds the data folder. The two trash folders at a
    // volume's top carry the user's id, as in .Trash-1000 or .Trash/1000.
    const QString top = QStorageInfo(dataHome()).rootPath();
    const QString user = QString::number(getuid());
    // The first folder that holds the name wins, with the home trash tried first. Only the exact
    // name is looked for, so an item that was renamed in the trash to avoid a clash is not found.
    for (const QString &trash : QStringList {dataHome() + QStringLiteral("/Trash"), top + QStringLiteral("/.Trash-") + user,
             top + QStringLiteral("/.Trash/") + user}) {
        if (QFileInfo::exists(trash + QStringLiteral("/files/") + name))
            return trash + QStringLiteral("/files/") + name;
    }
    // No such path exists, so a caller's existence check fails, and the text explains itself if it
    // is printed.
    return QStringLiteral("(not in a trash)");
}

// A file (or, with a trailing "/", a folder) in the data folder, on the trash's file system.
QString makeItem(const QString &name)
{
    // "store.json" becomes a file with a few bytes in reset-items. "Attachments/" becomes a folder
    // with a subfolder "inner", which later shows that the content moved along with it.
    const QString path = dataHome() + QStringLiteral("/reset-items/") + name;
    if (name.endsWith(QLatin1Char('/'))) {
        QDir().mkpath(path + QStringLiteral("inner"));
        // Drops the trailing slash, so the folder's path ends in its name just as a file's does.
        return path.chopped(1);
    }
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("data");
    return path;
}

// Holds what the page works on: a hand-fed source, the model over it, the scripted controller and
// a counted relaunch. Tests set controller->urls, build a page with makeView(), press through
// confirm(), and then let the controller answer. The page's callbacks point into the fixture, so a
// page must not outlive the test that made it.
class DataSettingsViewTest : public ::testing::Test
{
protected:
    DataSettingsViewTest()
        : model(&source)
    {
        // With a delay of one millisecond the working state shows almost at once, so the tests
        // need not sit out the model's usual delay.
        model.setWorkingDelay(std::chrono::milliseconds(1));
        controller = std::make_shared<ScriptedResetController>();
    }

    std::unique_ptr<DataSettingsView> makeView(QList<KivApp::DataDirectory> directories = {})
    {
        auto made = std::make_unique<DataSettingsView>(model, std::move(directories), controller);
        // Replaces the real restart, which would start another process. The attempt is counted
        // before the result is returned, so a failed relaunch counts as well.
        made->resetter().setRelauncher([this] {
            ++relaunches;
            return relaunchWorks;
        });
        made->show();
        return made;
    }

    // Presses the reset button, then the confirmation's button with the text.
    void confirm(DataSettingsView &view, const QString &button)
    {
        // The ASSERT checks in this helper leave only the helper. After a failure here the calling
        // test still runs on to its next line.
        ASSERT_TRUE(testing_support::doAccessibleAction(*view.resetButton(), QStringLiteral("Press")));
        QMessageBox *box = view.confirmation();
        ASSERT_TRUE(box);
        // The button is pressed only after the dialog is really on screen, not merely created.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_EQ(box->parentWidget(), view.window());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), QStringLiteral("Are you sure you want to continue?"));
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *candidate : box->buttons()) {
            // The button is picked by its exact text, so a changed caption leaves chosen null and
            // the check below names the caption that was wanted.
            if (candidate->text() == button)
                chosen = candidate;
        }
        ASSERT_TRUE(chosen) << button.toStdString();
        ASSERT_TRUE(testing_support::doAccessibleAction(*chosen, QStringLiteral("Press")));
        // Returns only when the page has let go of the dialog, so callers see the state after the
        // choice has been handled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.confirmation(); }));
    }

    QString errorShown(DataSettingsView &view)
    {
        // The alert comes up through the event loop, so it is waited for. On a timeout the
        // returned text matches none of the expected messages, and the comparison in the test
        // fails with a readable reason.
        if (!QTest::qWaitFor([&] { return view.errorAlert() && view.errorAlert()->isVisible(); }))
            return QStringLiteral("(no error alert)");
        EXPECT_EQ(view.errorAlert()->parentWidget(), view.window());
        EXPECT_EQ(view.errorAlert()->text(), QStringLiteral("Error"));
        return view.errorAlert()->informativeText();
    }

    // The source must stay declared before the model: the model is constructed with its address,
    // and members are destroyed in reverse order, so the source outlives it.
    ManualSource source;
    CloudKitStatusModel model;
    std::shared_ptr<ScriptedResetController> controller;
    int relaunches = 0;
    bool relaunchWorks = true;
};

TEST_F(DataSettingsViewTest, TheHeightFollowsTheNumberOfFolders)
{
    struct Case
    {
        int folders;
        int height;
    };
    // Each folder adds 37 pixels to a base of 268: one gives 268 + 37 = 305, three give 268 + 111
    // = 379.
    for (const Case &c : {Case {0, 268}, Case {1, 305}, Case {3, 379}}) {
        SCOPED_TRACE(c.folders);
        QList<KivApp::DataDirectory> directories;
        for (int i = 0; i < c.folders; ++i)
            directories.append({QStringLiteral("Folder %1").arg(i), QStringLiteral("/tmp/folder-%1").arg(i)});
        const auto view = makeView(directories);
        EXPECT_EQ(view->height(), c.height);
        EXPECT_EQ(view->directoryRows().size(), c.folders);
        for (int i = 0; i < c.folders; ++i)
            EXPECT_EQ(view->directoryRows().at(i)->directory().path, QStringLiteral("/tmp/folder-%1").arg(i));
        EXPECT_TRUE(testing_support::unnamedControls(*view).isEmpty())
            << testing_support::unnamedControls(*view).join(u',').toStdString();
    }
    // As a settings tab: the standard Data label over a form holding the page.
    const KivApp::SettingsPage page = DataSettingsView::settingsPage(model, {{QStringLiteral("A"), QStringLiteral("/a")}}, controller);
    std::unique_ptr<QWidget> tab(page.makeWidget());
    EXPECT_EQ(tab->accessibleName(), QStringLiteral("Data"));
    // The form wraps the page, so the page has to be searched for inside the tab. Its height is
    // still the one-folder height of 305, unchanged by the wrapping.
    const auto *content = tab->findChild<DataSettingsView *>();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->height(), 305);
}

TEST_F(DataSettingsViewTest, TheProgramsUnavailableSourceIsSaid)
{
    // Built by hand because makeView() uses the fixture's model, whose source is available. The
    // source is declared first so that it outlives the model that points to it.
    KivApp::UnavailableCloudEventSource unavailable;
    CloudKitStatusModel idle(&unavailable);
    DataSettingsView view(idle, {}, controller);
    view.show();
    const auto *reason = view.findChild<QLabel *>(QStringLiteral("unavailable"));
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->text(), unavailable.unavailableReason());
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("Idle"));
    EXPECT_FALSE(view.activityIndicator()->isVisible());
    EXPECT_EQ(view.lastStatusTexts(), QStringList {QStringLiteral("Unknown")});
    // An available source says nothing of the kind.
    const auto available = makeView();
    EXPECT_FALSE(available->findChild<QLabel *>(QStringLiteral("unavailable")));
}

TEST_F(DataSettingsViewTest, TheStatusRowsFollowTheModel)
{
    const auto view = makeView();
    EXPECT_EQ(view->lastStatusTexts(), QStringList {QStringLiteral("Unknown")});
    const QDateTime now = QDateTime::currentDateTime();
    // An import with a start and no end, so it counts as running and the page shows "Start".
    source.report({CloudEvent::import, now, std::nullopt, true, std::nullopt});
    // The working state comes on only after the model's delay, so the event loop has to run before
    // it can be seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.isWorking(); }));
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("Importing"));
    EXPECT_TRUE(view->activityIndicator()->isVisible());
    // Today's status: its date and its time.
    EXPECT_EQ(view->lastStatusTexts(),
        (QStringList {QStringLiteral("Importing"), QStringLiteral("Start"), QLocale().toString(now.date(), QLocale::ShortFormat),
            QLocale().toString(now.time(), QLocale::ShortFormat)}));

    const QDateTime yesterday = now.addDays(-1);
    // This event has an end, so the row says "End" and shows the end's time. The start lies a
    // minute earlier, so showing it by mistake would give another text. The checks below follow
    // without a wait, so going idle must take effect within report().
    source.report({CloudEvent::exportData, yesterday.addSecs(-60), yesterday, true, std::nullopt});
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("Idle"));
    EXPECT_FALSE(view->activityIndicator()->isVisible());
    // Another day's: the time only.
    EXPECT_EQ(view->lastStatusTexts(), (QStringList {QStringLiteral("Exporting"), QStringLiteral("End"),
                                           QLocale().toString(yesterday.time(), QLocale::ShortFormat)}));
    QStringList shown;
    // Compares the labels really in the row with what lastStatusTexts() claims. Empty labels are
    // left out, since a shorter status such as this one needs fewer texts than the four shown for
    // the import.
    for (const QLabel *label : view->lastStatusRow()->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            shown.append(label->text());
    }
    EXPECT_EQ(shown, view->lastStatusTexts());
    // A screen reader gets the whole row as one phrase, the texts joined by spaces after the
    // prefix, for example "Last status: Exporting End 10:15".
    EXPECT_EQ(view->lastStatusRow()->accessibleName(), QStringLiteral("Last status: ") + view->lastStatusTexts().join(u' '));
}

TEST_F(DataSettingsViewTest, CancelLeavesEverythingInPlace)
{
    const QString file = makeItem(QStringLiteral("kept"));
    controller->urls = {QUrl::fromLocalFile(file)};
    const auto view = makeView();
    confirm(*view, QStringLiteral("Cancel"));
    // Cancelling must stop before the application is even asked to prepare, not just before the
    // files move.
    EXPECT_EQ(controller->prepared, 0);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(relaunches, 0);
    EXPECT_FALSE(view->errorAlert());
}

TEST_F(DataSettingsViewTest, AResetTrashesWhatExistsAndRelaunches)
{
    const QString file = makeItem(QStringLiteral("store.json"));
    const QString folder = makeItem(QStringLiteral("Attachments/"));
    const QString missing = dataHome() + QStringLiteral("/reset-items/never-there");
    // The missing path stands between two real ones, so the reset has to pass over it and still
    // reach the folder behind it.
    controller->urls = {QUrl::fromLocalFile(file), QUrl::fromLocalFile(missing), QUrl::fromLocalFile(folder)};
    const auto view = makeView();
    QSignalSpy relaunching(&view->resetter(), &KivApp::ResetToCloudState::relaunching);
    confirm(*view, QStringLiteral("Reset Data and Restart"));
    // Stops the test here if the controller was not asked, because answer() would then use a null
    // promise.
    ASSERT_EQ(controller->prepared, 1);
    // Nothing moves before the application is ready.
    EXPECT_TRUE(QFile::exists(file));
    controller->answer({});
    // wait() notices only a signal sent after it starts, so this relies on the trashing being
    // finished from the event loop and not inside answer(). The long limit leaves room for real
    // file work.
    ASSERT_TRUE(relaunching.wait(10000));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFileInfo::exists(folder));
    // In the desktop's trash, from where the file manager can put them back.
    EXPECT_TRUE(QFile::exists(trashed(QStringLiteral("store.json"))));
    EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("Attachments")) + QStringLiteral("/inner")));
    // With the note of where it came from, which putting it back reads.
    const QString info = QFileInfo(trashed(QStringLiteral("store.json"))).path() + QStringLiteral("/../info/store.json.trashinfo");
    // The path climbs out of "files" into its sibling "info", where the desktop's trash keeps one
    // .trashinfo file for each item.
    EXPECT_TRUE(QFile::exists(info));
    EXPECT_EQ(relaunches, 1);
    EXPECT_FALSE(view->errorAlert());
}

TEST_F(DataSettingsViewTest, FailuresStopTheResetAndAreShown)
{
    struct Case
    {
        const char *name;
        std::optional<Error> prepareFailure;
        bool trashFailsAtSecond;
        bool relaunchWorks;
        QString shown;
        // How many of the three items, counted from the front, are gone when the reset stops.
        // Items already moved are not brought back.
        int trashedBeforeStop;
    };
    const Error described(QStringLiteral("Test"), 1, QStringLiteral("The store is busy."));
    // One row for each stage that can fail: preparing, with and without a description, moving an
    // item, and starting again. A failure in preparing leaves all three items, the failing second
    // item leaves two, and a failed relaunch leaves none, since everything has moved by then.
    const QList<Case> cases {
        {"preparing fails", described, false, true, QStringLiteral("The store is busy."), 0},
        {"preparing fails without a description", Error(), false, true, QStringLiteral("An unknown error occurred."), 0},
        {"an item does not move", std::nullopt, true, true, QStringLiteral("no room in the trash"), 1},
        {"the new instance does not start", std::nullopt, false, false,
            QStringLiteral("The application could not be started again. Please start it yourself."), 3},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The round number goes into the file names, so items from an earlier round, which may lie
        // in the trash already, cannot be mistaken for this round's.
        ++round;
        QStringList items;
        for (int i = 0; i < 3; ++i)
            items.append(makeItem(QStringLiteral("round%1-item%2").arg(round).arg(i)));
        controller->urls.clear();
        for (const QString &item : items)
            controller->urls.append(QUrl::fromLocalFile(item));
        // The fixture is shared by all rounds, so the counter and the relaunch result are set
        // afresh for each one.
        relaunches = 0;
        relaunchWorks = c.relaunchWorks;
        const auto view = makeView();
        if (c.trashFailsAtSecond) {
            // Fails for the second item and sends the others to the real trash. The path is
            // captured by value, so the function does not depend on the list.
            view->resetter().setTrasher([second = items.at(1)](const QString &path) -> Result<void> {
                if (path == second)
                    return failure(Error(QStringLiteral("Test"), 2, QStringLiteral("no room in the trash")));
                return platform::moveToTrash(path);
            });
        }
        confirm(*view, QStringLiteral("Reset Data and Restart"));
        // An empty prepareFailure answers with success, which lets the reset go on to the files.
        controller->answer(c.prepareFailure ? Result<void>(failure(*c.prepareFailure)) : Result<void>());
        // Waiting for the alert comes first: the file and relaunch checks below mean something
        // only once the reset has stopped.
        EXPECT_EQ(errorShown(*view), c.shown);
        // With trashedBeforeStop at 1, item 0 must be gone and items 1 and 2 still there, so
        // nothing after the failing item was touched.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(QFile::exists(items.at(i)), i >= c.trashedBeforeStop) << i;
        // The first three rows stop before the relaunch, so none is counted. In the last row it is
        // tried once and fails.
        EXPECT_EQ(relaunches, c.relaunchWorks ? 0 : 1);
        // "OK" closes it; the page can be asked again.
        QMessageBox *alert = view->errorAlert();
        ASSERT_TRUE(testing_support::doAccessibleAction(*alert->buttons().first(), QStringLiteral("Press")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->errorAlert(); }));
        // A reset still marked as running after its failure would stand in the way of another try.
        EXPECT_FALSE(view->resetter().isRunning());
    }
}

} // namespace
