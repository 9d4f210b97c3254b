/*
 * Runs workspaces' resources through an ActionController and checks what a user would notice: what
 * opened and when, which alerts came up, which sounds played and which applications were hidden.
 * The resources write into the fixture's log as they open, and the scripted presenter answers an
 * alert within the call that shows it. Time is split in two: the warning about an empty run and
 * the question about a missing file are there when the call returns, while openings and
 * completions come out of the event loop. So the tests check the former directly, wait for the
 * latter, and spin the loop longer to show that nothing more follows.
 */
#include "app/core/ActionController.h"

#include "LaunchingTestSupport.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/resources/kinds/FolderActionType.h"
#include "platform/SystemSound.h"
#include "platform/UserDefaults.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace testing_support::desktop;
using K = QuillaryDefaultsKey;
using Launch = Action::Launch;
using Running = platform::RunningApplications::Application;

// Adds two things to the launching fixture: a pretended list of running applications, put in the
// process-wide slot, and a controller made over the fixture's App. Alerts, sounds, completions and
// the log are inherited and gather over a whole test, so a test that loops over cases clears the
// ones it compares.
class ActionControllerTest : public LaunchingTest
{
protected:
    // The order matters: isolate() runs before the base registers the defaults and loads the
    // shared store, and the controller is made last because it needs the App that the base
    // creates.
    void SetUp() override
    {
        isolate();
        LaunchingTest::SetUp();
        auto fake = std::make_unique<FakeRunningApplications>();
        running = fake.get();
        platform::RunningApplications::setShared(std::move(fake));
        controller = ActionController::make(*app);
    }
    // Goes backwards through SetUp: the controller was made from the App, so it is let go before
    // the base destroys the App, and the fake leaves the shared slot last.
    void TearDown() override
    {
        controller.reset();
        LaunchingTest::TearDown();
        platform::RunningApplications::setShared(nullptr);
    }

    // Gives each alert as "title: text", so that one list comparison checks the number, the order
    // and the wording of the alerts together.
    QStringList alertTexts() const
    {
        QStringList texts;
        for (const Alert &alert : alerts)
            texts.append(alert.messageText + QStringLiteral(": ") + alert.informativeText);
        return texts;
    }
    // The desktop's file manager is a recording entry; its program runs as process 30.
    Running fileManager()
    {
        const QString path = writeRecordingEntry(QStringLiteral("quillary-test-files.desktop"), QStringLiteral("Files"),
            QStringLiteral("%U"), {QStringLiteral("inode/directory")});
        writeDefaults({{QStringLiteral("inode/directory"), QStringLiteral("quillary-test-files.desktop")}});
        Q_UNUSED(path);
        // canonicalFilePath() gives an empty string for a file that does not exist, so the entry
        // and its program have to be written before the path is asked for.
        return Running {30, QFileInfo(binFolder() + QStringLiteral("/quillary-test-files")).canonicalFilePath(),
            QStringLiteral("Files"), false};
    }

    // Borrowed: the shared slot owns the fake once SetUp has moved it there, so this pointer
    // serves until TearDown empties the slot.
    FakeRunningApplications *running = nullptr;
    // The tests' own hold on the controller; resetting it in the middle of a run plays an owner
    // that has replaced it.
    std::shared_ptr<ActionController> controller;
};

// The two warnings tell apart why nothing can run. Disabled start resources count as none at all,
// just like a workspace with only manual ones; a start resource that is enabled but has no target
// gets the text about enabled resources.
TEST_F(ActionControllerTest, AWorkspaceWithNothingAvailableToRunIsWarnedAbout)
{
    const struct
    {
        const char *name;
        QList<ResourceSpec> resources;
        const char *text;
    } cases[] = {
        {"only disabled start resources", {{QStringLiteral("a"), Launch::onStart, true, false}},
            "This workspace has no resources set to be run when you click START button."},
        {"enabled start resources without targets", {{QStringLiteral("b"), Launch::onStart, false}},
            "This workspace has no enabled resources set to be run when you click START button."},
        {"no start resources", {{QStringLiteral("c"), Launch::manually}},
            "This workspace has no resources set to be run when you click START button."},
    };
    int index = 0;
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        alerts.clear();
        // The shared store keeps the workspaces of the earlier cases, so the counter gives each
        // case an identifier of its own: w1, w2, w3.
        controller->runAutomaticResources(
            add(QStringLiteral("w%1").arg(++index), testCase.resources), recordCompletions());
        EXPECT_EQ(alertTexts(), QStringList({QStringLiteral("Warning: ") + QString::fromUtf8(testCase.text)}));
    }
    // The warning is the whole outcome of such a run: the completion is not called even with
    // false, so a caller cannot count on hearing back.
    testing_support::spinEventLoop(100ms);
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(ActionControllerTest, EveryDelayCountsFromTheStart)
{
    const WorkspacePointer workspace = add(QStringLiteral("w"),
        {{QStringLiteral("a"), Launch::onStart, true, true, 0.0},
            {QStringLiteral("b"), Launch::onStart, true, true, 0.6},
            {QStringLiteral("c"), Launch::onStart, true, true, 0.3}});
    controller->runAutomaticResources(workspace, recordCompletions());
    // Even a delay of zero goes through the event loop, so nothing has opened when the call
    // returns.
    EXPECT_TRUE(opened().isEmpty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !completions.isEmpty(); }));
    // One after the other, c would open after b.
    EXPECT_EQ(opened(), QStringList({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}));
    // openedAfter is read from the fixture's clock, which started in SetUp and thus before the
    // run. The reading can therefore be more than the delay, and the bounds are lower ones, each
    // 50 ms under the delay to allow for a timer that fires early.
    EXPECT_GE(kindOf(workspace->action(QStringLiteral("b"))).openedAfter, 550);
    EXPECT_GE(kindOf(workspace->action(QStringLiteral("c"))).openedAfter, 250);
    EXPECT_EQ(completions, QList<bool>({true}));
    EXPECT_EQ(sounds, QStringList({QStringLiteral("complete")}));
    // The workspace was opened now.
    EXPECT_TRUE(workspace->lastOpen().has_value());
}

// The owner may let the controller go while its run is under way (a new start replaced it):
// the resources still open, but nothing of the gone controller follows, launched or failed.
TEST_F(ActionControllerTest, TheRunOfAControllerThatWentOpensItsResourcesAndTellsNothing)
{
    QuillaryDefaults::setValue(K::enableSounds, true);
    const WorkspacePointer workspace = add(QStringLiteral("gone"),
        {{QStringLiteral("gone-a"), Launch::onStart, true, true, 0.2},
            {QStringLiteral("gone-b"), Launch::onStart, true, true, 0.3, true}});
    controller->runAutomaticResources(workspace, recordCompletions());
    controller.reset();

    ASSERT_TRUE(testing_support::waitUntil([&] { return opened().contains(QStringLiteral("gone-a")); }));
    // gone-b is due 0.1 seconds after gone-a and fails to open; 400 ms leave time for that failure
    // too, so the silence checked below covers a launched resource as well as a failed one.
    testing_support::spinEventLoop(400ms);
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_TRUE(sounds.isEmpty());
}

// A run reports in one of two ways: a single true once everything has launched, or one false for
// each resource that failed. With two failures beside one good resource the caller gets false,
// false and no closing true, so a caller must be ready for more than one call.
TEST_F(ActionControllerTest, OnlyAFullyLaunchedRunPlaysTheStartSound)
{
    const struct
    {
        const char *name;
        bool soundsOn;
        QList<bool> failing;
        QList<bool> completions;
        QStringList sounds;
        QStringList alerts;
    } cases[] = {
        {"all launched", true, {false, false}, {true}, {QStringLiteral("complete")}, {}},
        {"sounds off", false, {false, false}, {true}, {}, {}},
        // Each failure is told and counted on its own; the others still open.
        {"two failing", true, {true, true}, {false, false}, {},
            {QStringLiteral("Warning: \"two failing-0\" could not be run"),
                QStringLiteral("Warning: \"two failing-1\" could not be run")}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString prefix = QString::fromLatin1(testCase.name);
        completions.clear();
        sounds.clear();
        alerts.clear();
        QuillaryDefaults::setValue(K::enableSounds, testCase.soundsOn);
        QList<ResourceSpec> specs;
        for (int i = 0; i < testCase.failing.size(); ++i)
            specs.append(ResourceSpec(
                prefix + QStringLiteral("-%1").arg(i), Launch::onStart, true, true, std::nullopt, testCase.failing[i]));
        // One resource that opens is in every case; in the failing case it shows that launching
        // something is not enough for the sound or for a true completion.
        specs.append(ResourceSpec(prefix + QStringLiteral("-ok")));
        controller->runAutomaticResources(add(prefix, specs), recordCompletions());
        ASSERT_TRUE(testing_support::waitUntil([&] { return completions.size() == testCase.completions.size(); }));
        // The wait ends as soon as the expected number of completions is reached; the extra time
        // lets a surplus one arrive and break the comparison.
        testing_support::spinEventLoop(50ms);
        EXPECT_EQ(completions, testCase.completions);
        EXPECT_EQ(sounds, testCase.sounds);
        EXPECT_EQ(alertTexts(), testCase.alerts);
    }
}

// Covers a file that vanishes after the run was put together. The user is asked within the call,
// and whichever button is chosen, the other resource still opens and the run reports a single
// false.
TEST_F(ActionControllerTest, AMissingTargetAtRunTimeIsOfferedForEditingOrDeleting)
{
    const struct
    {
        const char *name;
        int response;
        QStringList editor;
        bool deleted;
    } cases[] = {
        {"edit", alertFirstButtonReturn,
            {QStringLiteral("editor:front"), QStringLiteral("editor:workspace edit"),
                QStringLiteral("editor:element edit-gone")},
            false},
        {"cancel", alertSecondButtonReturn, {}, false},
        {"delete", alertThirdButtonReturn, {}, true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString id = QString::fromLatin1(testCase.name);
        alerts.clear();
        log.entries.clear();
        completions.clear();
        answer({{testCase.response, false}});
        const WorkspacePointer workspace
            = add(id, {{id + QStringLiteral("-ok")}, {id + QStringLiteral("-gone"), Launch::onStart, true}});
        const ActionPointer gone = workspace->action(id + QStringLiteral("-gone"));
        // The target goes between the choice of what to run and the run.
        const QList<ActionPointer> resources = workspace->availableAutomaticActions();
        // The list above was taken while both targets existed, because a resource without a target
        // would have been left out of it. Clearing the target now makes the run itself come upon
        // the missing file.
        kindOf(gone).target.clear();
        const int writes = store->writeCount();

        controller->runResources(resources, true, true, recordCompletions());

        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first().messageText, QStringLiteral("File was not found."));
        EXPECT_EQ(alerts.first().informativeText, QStringLiteral("You can edit or delete this resource."));
        EXPECT_EQ(alerts.first().buttons,
            QStringList({QStringLiteral("Edit"), QStringLiteral("Cancel"), QStringLiteral("Delete")}));
        QStringList editorEntries = log.entries;
        // The same log also receives the "open" lines of the resources, so it is reduced to the
        // editor's entries before comparing.
        editorEntries.removeIf([](const QString &entry) { return !entry.startsWith(QLatin1String("editor:")); });
        EXPECT_EQ(editorEntries, testCase.editor);
        EXPECT_EQ(workspace->action(gone->id()) == nullptr, testCase.deleted);
        // A missing resource counts as a failed launch: the run is not complete.
        ASSERT_TRUE(testing_support::waitUntil([&] { return opened().size() == 1; }));
        EXPECT_EQ(completions, QList<bool>({false}));
        if (testCase.deleted) {
            // The store need not have written by the time the run returns, so the test waits for
            // the write count to rise above the one taken before the run.
            EXPECT_TRUE(testing_support::waitUntil([&] { return store->writeCount() > writes; }));
        }
    }
}

// The resource is set up with everything a manual run has to ignore: a delay of 30 seconds, the
// hidden flag, and the setting that hides other applications while an editor is running.
TEST_F(ActionControllerTest, AResourceRunByHandOpensAtOnceShownAndAnnounced)
{
    QuillaryDefaults::setValue(K::hideOtherApplications, true);
    running->running = {Running {20, QStringLiteral("/usr/bin/editor"), QStringLiteral("Editor"), false}};
    const WorkspacePointer workspace = add(QStringLiteral("w"),
        {{QStringLiteral("slow"), Launch::onStart, true, true, 30.0, false, true},
            {QStringLiteral("gone"), Launch::manually, false}});

    EXPECT_TRUE(controller->runResource(workspace->action(QStringLiteral("slow")), recordCompletions()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !completions.isEmpty(); }));
    EXPECT_EQ(completions, QList<bool>({true}));
    EXPECT_FALSE(kindOf(workspace->action(QStringLiteral("slow"))).lastHidden);
    EXPECT_TRUE(workspace->lastOpen().has_value());
    EXPECT_TRUE(running->hidden.isEmpty());
    // No sound for a single resource.
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_TRUE(testing_support::waitUntil([&] { return !listener.heard.isEmpty(); }));
    EXPECT_EQ(listener.heard, QStringList({QStringLiteral("QYDidLaunchResource slow")}));

    // A missing target is offered for editing and runs nothing; the completion is not called.
    completions.clear();
    EXPECT_FALSE(controller->runResource(workspace->action(QStringLiteral("gone")), recordCompletions()));
    EXPECT_EQ(
        alertTexts(), QStringList({QStringLiteral("File was not found.: You can edit or delete this resource.")}));
    testing_support::spinEventLoop(100ms);
    EXPECT_TRUE(completions.isEmpty());
}

// Which applications a start hides: the program itself (own) and one that is hidden already (22)
// are passed over, while one with neither path nor name (23) is hidden like any other. The file
// manager (30) follows after its own delay, unless the run opens a folder in it.
TEST_F(ActionControllerTest, AStartHidesTheOtherApplicationsAndTheFileManagerAMomentLater)
{
    const Running files = fileManager();
    const QString folder = testing_support::temporaryRoot() + QStringLiteral("/Projects");
    QDir().mkpath(folder);
    QuillaryDefaults::setValue(K::hideOtherApplications, true);
    const qint64 own = QCoreApplication::applicationPid();
    EXPECT_EQ(controller->fileManagerHidingDelay(), 500ms);
    controller->setFileManagerHidingDelay(100ms);

    const struct
    {
        const char *name;
        bool setting;
        bool withFolder;
        QList<qint64> hiddenAtOnce;
        QList<qint64> hiddenLater;
    } cases[] = {
        {"hiding on", true, false, {21, 23}, {21, 23, 30}},
        // The folder opens in the file manager: it stays.
        {"a folder for the file manager", true, true, {21, 23}, {21, 23}},
        {"hiding off", false, false, {}, {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QuillaryDefaults::setValue(K::hideOtherApplications, testCase.setting);
        running->hidden.clear();
        // Filled anew for each case because the fake marks an application as hidden when asked to
        // hide it, and a hidden one would be passed over in the next case.
        running->running = {Running {own, {}, QStringLiteral("Quillary"), false},
            Running {21, QStringLiteral("/usr/bin/editor"), QStringLiteral("Editor"), false}, files,
            Running {22, QStringLiteral("/usr/bin/player"), QStringLiteral("Player"), true},
            Running {23, {}, {}, false}};
        QList<ResourceSpec> specs {{QString::fromLatin1(testCase.name) + QStringLiteral("-a")}};
        WorkspacePointer workspace = add(QString::fromLatin1(testCase.name), specs);
        QList<ActionPointer> resources = workspace->availableAutomaticActions();
        if (testCase.withFolder) {
            auto folderKind = FolderActionType::fromUrl(QUrl::fromLocalFile(folder));
            // The folder joins the list for this run and not the workspace; the run goes by the
            // list it is given.
            resources.append(std::make_shared<Action>(QStringLiteral("folder"), QStringLiteral("Projects"),
                Launch::onStart, false, true, folderKind, 0, std::nullopt));
        }
        controller->runResources(resources, true, true, {});
        EXPECT_EQ(running->hidden, testCase.hiddenAtOnce);
        // The delay is 100 ms here, so the loop runs for 400 ms: long enough for the file manager
        // to be hidden, or to be seen to stay.
        testing_support::spinEventLoop(controller->fileManagerHidingDelay() + 300ms);
        EXPECT_EQ(running->hidden, testCase.hiddenLater);
    }
}

// A desktop that offers no way to hide windows must not hold up a start: the run still completes
// with true, and a single line in the launch log tells why nothing was hidden.
TEST_F(ActionControllerTest, WhereNothingCanBeHiddenTheStartSaysSoOnce)
{
    QuillaryDefaults::setValue(K::hideOtherApplications, true);
    running->available = false;
    LogCapture logged("quillary.launch");
    controller->runResources(add(QStringLiteral("w"), {{QStringLiteral("a")}})->availableAutomaticActions(), true, true,
        recordCompletions());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !completions.isEmpty(); }));
    EXPECT_EQ(completions, QList<bool>({true}));
    EXPECT_EQ(logged.lines.size(), 1);
    EXPECT_TRUE(running->hidden.isEmpty());
}

// Either sign is enough. The window class is compared with the entry's name regardless of case, so
// "Quillary-Test-Files" matches quillary-test-files.desktop even though the program's path is a
// different one.
TEST_F(ActionControllerTest, TheFileManagerIsKnownByItsProgramOrItsWindowClass)
{
    const Running files = fileManager();
    const struct
    {
        const char *name;
        Running application;
        bool isFileManager;
    } cases[] = {
        {"its program", files, true},
        {"its entry's name as window class",
            Running {31, QStringLiteral("/usr/lib/x/launcher"), QStringLiteral("Quillary-Test-Files"), false}, true},
        {"another program", Running {32, QStringLiteral("/usr/bin/editor"), QStringLiteral("Editor"), false}, false},
        {"nothing known", Running {33, {}, {}, false}, false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(ActionController::isFileManager(testCase.application), testCase.isFileManager);
    }
    // Two of the three match, and the first in the list is taken: 32 is no file manager, 31
    // matches by its window class, and 30 is not reached.
    running->running = {cases[2].application, cases[1].application, files};
    ASSERT_TRUE(ActionController::runningFileManager().has_value());
    EXPECT_EQ(ActionController::runningFileManager()->processIdentifier, 31);
}

} // namespace
