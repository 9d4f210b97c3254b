/*
 * Starts and finishes workspaces through WorkspaceController and checks the traces this leaves:
 * run counts, dates, the current workspace in the defaults, the App's started workspace, and the
 * notices on the session bus. A start may first ask about empty resources or about another running
 * workspace; once the answer allows it, the start is counted and announced before any resource
 * opens. The rest comes out of the event loop, and a full launch makes a workspace with finish
 * resources the started one. Finishing goes the other way: it clears the started workspace at once
 * and then opens the finish resources.
 */
#include "app/core/WorkspaceController.h"

#include "LaunchingTestSupport.h"
#include "app/core/ActionController.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "platform/SystemSound.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using K = QuillaryDefaultsKey;
using Launch = Action::Launch;

// Notices travel over the bus and come back through the event loop, so they are not there yet when
// a start or finish returns; heardAfter() is how the tests read them.
class WorkspaceControllerTest : public LaunchingTest
{
protected:
    // Waits until the bus has brought this many notifications, and a moment longer for any
    // that should not come.
    QStringList heardAfter(qsizetype count)
    {
        // A wait that runs out is not reported here: the caller compares the returned list with
        // the expected one and fails there, showing what did arrive. With a count of 0 the wait
        // ends at once, and the time below serves to prove silence.
        testing_support::waitUntil([&] { return listener.heard.size() >= count; });
        testing_support::spinEventLoop(150ms);
        return listener.heard;
    }

};

// Covers each button of the alert about resources without a target. "Continue" runs what can be
// run, "Edit" opens the editor at the first resource to repair, and "Cancel" does nothing; the
// last two must leave no trace of a start.
TEST_F(WorkspaceControllerTest, TheEmptyResourcesAlertLetsTheUserContinueEditOrCancel)
{
    const struct
    {
        const char *name;
        AlertOutcome outcome;
        bool starts;
        QStringList editor;
    } cases[] = {
        // Ticking the box turns the alert off for later starts.
        {"continue", {alertFirstButtonReturn, true}, true, {}},
        {"edit", {alertSecondButtonReturn, false}, false,
            {QStringLiteral("editor:front"), QStringLiteral("editor:workspacesMode"),
                QStringLiteral("editor:workspace edit"), QStringLiteral("editor:element edit-gone")}},
        {"cancel", {alertThirdButtonReturn, false}, false, {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString id = QString::fromLatin1(testCase.name);
        // Both settings are put back for each case, because the first case changes them: its
        // ticked box turns the alert off, and its start records the current workspace.
        QuillaryDefaults::setValue(K::showWorkspaceRunError, true);
        QuillaryDefaults::removeValue(K::currentWorkspaceID);
        alerts.clear();
        log.entries.clear();
        listener.heard.clear();
        answer({testCase.outcome});
        // Two start resources lack their target, the disabled one included; a missing
        // resource that runs by hand does not count.
        const WorkspacePointer workspace = add(id,
            {{id + QStringLiteral("-ok")}, {id + QStringLiteral("-gone"), Launch::onStart, false},
                {id + QStringLiteral("-off"), Launch::onStart, false, false},
                {id + QStringLiteral("-manual"), Launch::manually, false}});

        // The controller is a temporary and goes at the end of this statement. The resource still
        // opens afterwards, since a run does not depend on the controller that began it.
        WorkspaceController::make(workspace, *app)->start();

        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first().messageText, QStringLiteral("Empty Resources"));
        EXPECT_EQ(alerts.first().informativeText, QStringLiteral("This workspace contains 2 empty resources."));
        EXPECT_EQ(alerts.first().buttons,
            QStringList({QStringLiteral("Continue"), QStringLiteral("Edit"), QStringLiteral("Cancel")}));
        EXPECT_TRUE(alerts.first().showsSuppressionButton);
        // The setting is the reverse of the tick box: ticked stores false, and left alone it stays
        // true.
        EXPECT_EQ(
            QuillaryDefaults::value(K::showWorkspaceRunError), QVariant(!testCase.outcome.suppressionButtonChecked));

        QStringList editorEntries;
        for (const QString &entry : log.entries) {
            if (entry.startsWith(QLatin1String("editor:")))
                editorEntries.append(entry);
        }
        // With "Edit" the editor goes to edit-gone and not to edit-off, though both lack a target:
        // a disabled resource is counted in the alert but not chosen for editing.
        EXPECT_EQ(editorEntries, testCase.editor);
        if (testCase.starts) {
            EXPECT_EQ(workspace->numberOfRuns(), 1);
            EXPECT_TRUE(workspace->lastOpen().has_value());
            EXPECT_EQ(QuillaryDefaults::stringValue(K::currentWorkspaceID), id);
            ASSERT_TRUE(testing_support::waitUntil([&] { return !opened().isEmpty(); }));
            EXPECT_EQ(opened(), QStringList({id + QStringLiteral("-ok")}));
        } else {
            EXPECT_EQ(workspace->numberOfRuns(), 0);
            EXPECT_FALSE(workspace->lastOpen().has_value());
            EXPECT_FALSE(QuillaryDefaults::stringValue(K::currentWorkspaceID).has_value());
            // Waiting for 0 notices still listens for 150 ms, which also gives a resource opened
            // by mistake the time to show up in the log.
            EXPECT_EQ(heardAfter(0), QStringList());
            EXPECT_EQ(opened(), QStringList());
        }

        if (testCase.outcome.suppressionButtonChecked) {
            // The next start asks nothing.
            alerts.clear();
            WorkspaceController::make(workspace, *app)->start();
            EXPECT_TRUE(alerts.isEmpty());
            EXPECT_EQ(workspace->numberOfRuns(), 2);
            // The list was last cleared before the first start, so it holds a start and a launch
            // notice for each of the two starts: 4 in all, 2 of them about starting. Waiting for
            // all four also keeps late ones out of the next case, which expects none.
            EXPECT_EQ(heardAfter(4).count(QStringLiteral("QYDidStartWorkspace ") + id), 2);
        }
    }
}

// The question does not hold the program: the start waits for its answer while the event loop
// goes on, and then does what the answer says; an answer that comes after the controller was
// replaced still starts what the user chose.
TEST_F(WorkspaceControllerTest, AStartWaitsForTheAnswerWhileTheEventLoopGoesOn)
{
    QuillaryDefaults::setValue(K::showWorkspaceRunError, true);
    ScriptedAlertPresenter &presenter = answer({{alertFirstButtonReturn, false}});
    // From here on the presenter keeps the alert open instead of answering it inside start(), as a
    // real window would.
    presenter.answerLater = true;
    const WorkspacePointer workspace
        = add(QStringLiteral("later"), {{QStringLiteral("later-ok")}, {QStringLiteral("later-gone"), Launch::onStart, false}});
    std::optional<bool> decided;
    auto controller = WorkspaceController::make(workspace, *app);
    // The second callback tells whether the workspace was started, which is a different matter
    // from the completion of its resources. An optional keeps "not decided yet" apart from a
    // decision against starting.
    controller->start({}, [&decided](bool started) { decided = started; });
    ASSERT_EQ(presenter.openCount(), 1);
    bool fired = false;
    // A timer that fires while the alert is open shows that start() has returned to the event loop
    // and does not run a blocking dialog.
    QTimer::singleShot(1, app.get(), [&fired] { fired = true; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return fired; }));
    EXPECT_FALSE(decided);
    EXPECT_EQ(workspace->numberOfRuns(), 0);
    controller.reset();

    presenter.answerOpen();
    // The answer is acted on within answerOpen(): the decision and the run count are there without
    // waiting, and just the opening of the resource needs the event loop.
    ASSERT_TRUE(decided);
    EXPECT_TRUE(*decided);
    EXPECT_EQ(workspace->numberOfRuns(), 1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !opened().isEmpty(); }));
    EXPECT_EQ(opened(), QStringList({QStringLiteral("later-ok")}));
}

// The disabled resource still raises the alert, but there is no enabled one to repair, so the
// editor stops at the workspace and selects no element.
TEST_F(WorkspaceControllerTest, EditingWhenOnlyADisabledResourceIsMissingSelectsTheWorkspace)
{
    answer({{alertSecondButtonReturn, false}});
    const WorkspacePointer workspace
        = add(QStringLiteral("w"), {{QStringLiteral("ok")}, {QStringLiteral("off"), Launch::onStart, false, false}});
    WorkspaceController::make(workspace, *app)->start();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().informativeText, QStringLiteral("This workspace contains 1 empty resources."));
    // The whole log is compared here, without a filter, so an opened resource would show up as
    // well.
    EXPECT_EQ(log.entries,
        QStringList({QStringLiteral("editor:front"), QStringLiteral("editor:workspacesMode"),
            QStringLiteral("editor:workspace w")}));
    EXPECT_EQ(workspace->numberOfRuns(), 0);
}

// Separates what a start does within the call from what follows later. The finish resource is not
// opened by the start; it is there to make the workspace one that can become the started
// workspace.
TEST_F(WorkspaceControllerTest, AStartCountsStampsRecordsAndAnnouncesBeforeAnyResourceOpens)
{
    const WorkspacePointer workspace = add(QStringLiteral("w"),
        {{QStringLiteral("a")}, {QStringLiteral("b"), Launch::onStart, true, true, 0.2},
            {QStringLiteral("fin"), Launch::onFinish}});
    const auto controller = WorkspaceController::make(workspace, *app);
    controller->start(recordCompletions());

    EXPECT_EQ(workspace->numberOfRuns(), 1);
    EXPECT_TRUE(workspace->lastOpen().has_value());
    EXPECT_EQ(QuillaryDefaults::stringValue(K::currentWorkspaceID), QStringLiteral("w"));
    EXPECT_TRUE(opened().isEmpty());
    // The workspace is recorded as the current one in the defaults right away, but the App takes
    // it as started once all its resources have launched, which has not happened yet.
    EXPECT_EQ(app->startedWorkspace(), nullptr);

    ASSERT_TRUE(testing_support::waitUntil([&] { return !completions.isEmpty(); }));
    EXPECT_EQ(opened(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // Announced from the start itself, so before either resource's own notice.
    EXPECT_EQ(heardAfter(3),
        QStringList({QStringLiteral("QYDidStartWorkspace w"), QStringLiteral("QYDidLaunchResource a"),
            QStringLiteral("QYDidLaunchResource b")}));
    EXPECT_EQ(completions, QList<bool>({true}));
    // Finishable and fully launched: it is the running workspace now.
    EXPECT_EQ(app->startedWorkspace(), workspace);
    EXPECT_EQ(sounds, QStringList({QStringLiteral("complete")}));
    // A resource keeps a run count of its own, apart from the workspace's count checked above.
    EXPECT_EQ(workspace->action(QStringLiteral("a"))->numberOfRuns(), 1);
}

// The workspace has a finish resource and one of its start resources does open, so the failures of
// b and c are all that keeps it from becoming the started one.
TEST_F(WorkspaceControllerTest, AWorkspaceWhoseResourceFailsDoesNotBecomeTheRunningOne)
{
    const WorkspacePointer workspace = add(QStringLiteral("w"),
        {{QStringLiteral("a")}, {QStringLiteral("b"), Launch::onStart, true, true, std::nullopt, true},
            {QStringLiteral("c"), Launch::onStart, true, true, std::nullopt, true},
            {QStringLiteral("fin"), Launch::onFinish}});
    const auto controller = WorkspaceController::make(workspace, *app);
    controller->start(recordCompletions());
    // One false comes for each failed resource, so the test waits for two; the time after it would
    // let a third completion or a late sound appear.
    ASSERT_TRUE(testing_support::waitUntil([&] { return completions.size() == 2; }));
    testing_support::spinEventLoop(100ms);

    EXPECT_EQ(completions, QList<bool>({false, false}));
    QStringList warnings;
    for (const Alert &alert : alerts)
        warnings.append(alert.messageText + QStringLiteral(": ") + alert.informativeText);
    EXPECT_EQ(warnings,
        QStringList(
            {QStringLiteral("Warning: \"b\" could not be run"), QStringLiteral("Warning: \"c\" could not be run")}));
    EXPECT_EQ(app->startedWorkspace(), nullptr);
    EXPECT_TRUE(sounds.isEmpty());
    // The failed resources send no launch notice, so the start and the launch of a are all that is
    // heard.
    EXPECT_EQ(
        heardAfter(2), QStringList({QStringLiteral("QYDidStartWorkspace w"), QStringLiteral("QYDidLaunchResource a")}));
}

// An empty start is still a start: it is counted and announced, though no completion follows.
// Since completing is what replaces the started workspace, the one that was running before keeps
// its place.
TEST_F(WorkspaceControllerTest, AWorkspaceWithNothingToRunWarnsAndStillCountsAndAnnounces)
{
    const WorkspacePointer running = add(QStringLiteral("running"), {{QStringLiteral("r"), Launch::onFinish}});
    app->setStartedWorkspace(running);
    const WorkspacePointer workspace = add(QStringLiteral("w"), {{QStringLiteral("by-hand"), Launch::manually}});

    WorkspaceController::make(workspace, *app)->start(recordCompletions());

    // One alert and no more: a manual resource is not counted as an empty one, so the question
    // about empty resources does not come before the warning.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Warning"));
    EXPECT_EQ(alerts.first().informativeText,
        QStringLiteral("This workspace has no resources set to be run when you click START button."));
    EXPECT_EQ(workspace->numberOfRuns(), 1);
    EXPECT_EQ(heardAfter(1), QStringList({QStringLiteral("QYDidStartWorkspace w")}));
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_EQ(app->startedWorkspace(), running);
}

// Once its controller is gone, a start has no further effect on the workspace: the caller hears
// nothing, and the App does not take the workspace as started although it launched in full.
TEST_F(WorkspaceControllerTest, TheCompletionsOfAReplacedControllerChangeNothing)
{
    const WorkspacePointer workspace
        = add(QStringLiteral("w"), {{QStringLiteral("a")}, {QStringLiteral("fin"), Launch::onFinish}});
    auto controller = WorkspaceController::make(workspace, *app);
    controller->start(recordCompletions());
    controller.reset();

    // The resource still opens; nothing follows from it for the workspace.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !opened().isEmpty(); }));
    EXPECT_EQ(
        heardAfter(2), QStringList({QStringLiteral("QYDidStartWorkspace w"), QStringLiteral("QYDidLaunchResource a")}));
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_EQ(app->startedWorkspace(), nullptr);
    EXPECT_TRUE(sounds.isEmpty());

    // Also when its runs are held elsewhere and end in full: the gone controller hears nothing
    // of them, and the workspace does not become the running one.
    log.entries.clear();
    const WorkspacePointer held = add(QStringLiteral("held"),
        {{QStringLiteral("held-a")}, {QStringLiteral("held-fin"), Launch::onFinish}});
    auto replaced = WorkspaceController::make(held, *app);
    // Taken before the controller is let go. This second hold keeps the run's own controller
    // alive, so the run ends in the normal way while nobody is left to pass its result on.
    const std::shared_ptr<ActionController> runs = replaced->actionController();
    replaced->start(recordCompletions());
    replaced.reset();
    // The sound is the sign that the run ended in full. None has played so far in this test, so
    // the first one belongs to this run.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !sounds.isEmpty(); }));
    EXPECT_EQ(opened(), QStringList({QStringLiteral("held-a")}));
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_EQ(app->startedWorkspace(), nullptr);
}

// Each resource stands for one rule of finishing: s belongs to the start and is left out, f1 has a
// delay of 30 seconds that is ignored, f2 is marked hidden but opens shown, and f-off is disabled
// and skipped.
TEST_F(WorkspaceControllerTest, FinishingRunsTheFinishResourcesByHandAndAnnouncesAtOnce)
{
    const WorkspacePointer workspace = add(QStringLiteral("w"),
        {{QStringLiteral("s")}, {QStringLiteral("f1"), Launch::onFinish, true, true, 30.0},
            {QStringLiteral("f2"), Launch::onFinish, true, true, std::nullopt, false, true},
            {QStringLiteral("f-off"), Launch::onFinish, true, false}});
    app->setStartedWorkspace(workspace);

    const auto controller = WorkspaceController::make(workspace, *app);
    controller->finish(recordCompletions());
    // The started workspace is cleared within the call, before any finish resource has opened, so
    // a slow or failing one cannot keep it running.
    EXPECT_EQ(app->startedWorkspace(), nullptr);
    EXPECT_TRUE(opened().isEmpty());

    // Neither the delay nor the hidden flag applies to a finish.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !completions.isEmpty(); }));
    EXPECT_EQ(opened(), QStringList({QStringLiteral("f1"), QStringLiteral("f2")}));
    EXPECT_FALSE(kindOf(workspace->action(QStringLiteral("f2"))).lastHidden);
    EXPECT_EQ(completions, QList<bool>({true}));
    EXPECT_EQ(heardAfter(3),
        QStringList({QStringLiteral("QYDidFinishWorkspace w"), QStringLiteral("QYDidLaunchResource f1"),
            QStringLiteral("QYDidLaunchResource f2")}));
    // Finishing counts no start and leaves the last-open date alone.
    EXPECT_EQ(workspace->numberOfRuns(), 0);
    EXPECT_FALSE(workspace->lastOpen().has_value());
}

// Each case makes two workspaces, finishes the first and looks at what the App holds as started
// afterwards. Finishing must compare the two before clearing, or a workspace finished by hand
// would end the one that is running.
TEST_F(WorkspaceControllerTest, FinishingClearsTheRunningWorkspaceOnlyWhenItIsTheFinishedOne)
{
    const struct
    {
        const char *name;
        const char *running; // none: nothing runs
        const char *stillRunning; // none: nothing runs afterwards
    } cases[] = {
        {"itself", "f", nullptr},
        // A workspace finished by hand while another one runs: that one keeps running.
        {"another", "other", "other"},
        {"none", nullptr, nullptr},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString prefix = QString::fromLatin1(testCase.name) + u'-';
        const WorkspacePointer finished
            = add(prefix + QStringLiteral("f"), {{prefix + QStringLiteral("end"), Launch::onFinish}});
        const WorkspacePointer other
            = add(prefix + QStringLiteral("other"), {{prefix + QStringLiteral("other-end"), Launch::onFinish}});
        // Turns the names in the table into the workspaces of this case: "f" is the finished one,
        // any other name the other one, and null means that none is running.
        const auto pick = [&](const char *which) -> WorkspacePointer {
            if (!which)
                return nullptr;
            return qstrcmp(which, "f") == 0 ? finished : other;
        };
        app->setStartedWorkspace(pick(testCase.running));
        listener.heard.clear();
        completions.clear();
        // The log is not cleared between the cases, so the number of entries so far marks where
        // this case's openings begin.
        const QStringList openedBefore = opened();

        WorkspaceController::make(finished, *app)->finish(recordCompletions());

        EXPECT_EQ(app->startedWorkspace(), pick(testCase.stillRunning));
        ASSERT_TRUE(testing_support::waitUntil([&] { return !completions.isEmpty(); }));
        // Only the finished workspace's own finish resource opens.
        EXPECT_EQ(opened().mid(openedBefore.size()), QStringList({prefix + QStringLiteral("end")}));
        EXPECT_EQ(heardAfter(2),
            QStringList({QStringLiteral("QYDidFinishWorkspace ") + prefix + QStringLiteral("f"),
                QStringLiteral("QYDidLaunchResource ") + prefix + QStringLiteral("end")}));
    }
}

// With another finishable workspace running, a start asks what to do about that one first.
// "Finish" ends the running one and starts nothing, "Cancel" changes nothing, and "Finish
// immediately" starts the new one without touching the old one's finish resources.
TEST_F(WorkspaceControllerTest, TheFinishFirstAlertFinishesCancelsOrFinishesImmediately)
{
    const struct
    {
        const char *name;
        int response;
        // Whether a controller is handed to the keep step: for "Finish" it is the one that
        // finishes the running workspace, for "Finish immediately" the one that starts the new
        // one, and for "Cancel" none is made.
        bool returnsController;
        QStringList heard;
        QStringList opened;
        bool stillRunning;
    } cases[] = {
        // The new workspace does not start: the user starts it again.
        {"finish", alertFirstButtonReturn, true,
            {QStringLiteral("QYDidFinishWorkspace finish-r"), QStringLiteral("QYDidLaunchResource finish-r-end")},
            {QStringLiteral("finish-r-end")}, false},
        {"cancel", alertSecondButtonReturn, false, {}, {}, true},
        // The new one starts at once; the running one is left without its finish resources
        // and without a finish notice.
        {"now", alertThirdButtonReturn, true,
            {QStringLiteral("QYDidStartWorkspace now-w"), QStringLiteral("QYDidLaunchResource now-w-start")},
            {QStringLiteral("now-w-start")}, true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString prefix = QString::fromLatin1(testCase.name);
        alerts.clear();
        log.entries.clear();
        listener.heard.clear();
        answer({{testCase.response, false}});
        const WorkspacePointer running
            = add(prefix + QStringLiteral("-r"), {{prefix + QStringLiteral("-r-end"), Launch::onFinish}});
        const WorkspacePointer next = add(prefix + QStringLiteral("-w"), {{prefix + QStringLiteral("-w-start")}});
        app->setStartedWorkspace(running);

        std::shared_ptr<WorkspaceController> controller;
        WorkspaceController::StartSteps steps;
        // The alert is answered inside the call below, so the controller, if there is one, has
        // already been handed over when the call returns.
        steps.keep = [&controller](const std::shared_ptr<WorkspaceController> &made) { controller = made; };
        WorkspaceController::startAskingToFinishRunningFirst(next, *app, nullptr, std::move(steps));

        ASSERT_EQ(alerts.size(), 1);
        const QString name = running->name();
        EXPECT_EQ(alerts.first().messageText,
            QStringLiteral("To start the workspace, you need to finish \"%1\" workspace first. Would you like to "
                           "finish it now?")
                .arg(name));
        EXPECT_EQ(alerts.first().informativeText,
            QStringLiteral("If you choose \"Finish Immediately\" option, \"%1\" workspace will be finished without "
                           "performing resources that have been checked as launched on finish.")
                .arg(name));
        EXPECT_EQ(alerts.first().buttons,
            QStringList({QStringLiteral("Finish"), QStringLiteral("Cancel"), QStringLiteral("Finish immediately")}));
        EXPECT_EQ(controller != nullptr, testCase.returnsController);
        // After "Cancel" the expected list is empty, and heardAfter(0) still listens for a moment
        // before it is compared.
        EXPECT_EQ(heardAfter(testCase.heard.size()), testCase.heard);
        EXPECT_EQ(opened(), testCase.opened);
        // "Finish" clears the started workspace; "Cancel" and "Finish immediately" keep it (a
        // new start replaces it only with a workspace that has finish resources itself).
        EXPECT_EQ(app->startedWorkspace(), testCase.stillRunning ? running : nullptr);
        // Choosing "Finish" does not count as a start of the new workspace; the count rises for
        // "Finish immediately" alone.
        EXPECT_EQ(next->numberOfRuns(), testCase.response == alertThirdButtonReturn ? 1 : 0);
    }
}

// The finish-first question may be answered after the application object went (a quit while
// it was up): whatever the answer, nothing is made or started for it, and the caller hears
// once that the workspace did not start.
TEST_F(WorkspaceControllerTest, AFinishFirstAnswerAfterTheApplicationWentStartsNothing)
{
    const struct
    {
        const char *name;
        int response;
    } cases[] = {
        {"finish", alertFirstButtonReturn},
        {"cancel", alertSecondButtonReturn},
        {"now", alertThirdButtonReturn},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString prefix = QString::fromLatin1(testCase.name);
        // Each case destroys the App, so from the second case on a new one is made over the same
        // store, which the App does not own.
        if (!app)
            app = std::make_unique<App>(*store, recordingServices(log));
        // The presenter belongs to the shared slot and not to the App, so this reference still
        // serves after the App is gone.
        ScriptedAlertPresenter &presenter = answer({{testCase.response, false}});
        presenter.answerLater = true;
        const WorkspacePointer running
            = add(prefix + QStringLiteral("-r"), {{prefix + QStringLiteral("-r-end"), Launch::onFinish}});
        const WorkspacePointer next = add(prefix + QStringLiteral("-w"), {{prefix + QStringLiteral("-w-start")}});
        app->setStartedWorkspace(running);
        // Comes after making the App and adding the workspaces, so that anything recorded
        // meanwhile is dropped and the log begins with the question.
        log.entries.clear();

        bool kept = false;
        QList<bool> decided;
        WorkspaceController::StartSteps steps;
        steps.keep = [&kept](const std::shared_ptr<WorkspaceController> &) { kept = true; };
        steps.completion = recordCompletions();
        steps.decided = [&decided](bool started) { decided.append(started); };
        WorkspaceController::startAskingToFinishRunningFirst(next, *app, nullptr, std::move(steps));
        ASSERT_EQ(presenter.openCount(), 1);

        // The App goes while the question is open. The pending answer therefore has to find out
        // for itself whether the App still exists before it uses it.
        app.reset();
        presenter.answerOpen();

        // A list and not a flag, so that a decision told twice would be noticed; with "Cancel" the
        // caller hears the same single false.
        EXPECT_EQ(decided, QList<bool>({false}));
        EXPECT_FALSE(kept);
        EXPECT_EQ(next->numberOfRuns(), 0);
        // A run started by mistake would open its resources from the event loop, so the loop has
        // to turn before their absence means anything.
        testing_support::spinEventLoop(150ms);
        EXPECT_EQ(opened(), QStringList());
        EXPECT_TRUE(completions.isEmpty());
    }
}

// The question is for a different workspace that has finish resources of its own. With none
// running, with one that has nothing to finish, or with the same workspace started again, the
// start goes ahead without asking.
TEST_F(WorkspaceControllerTest, StartingAsksFirstOnlyWhileAnotherFinishableWorkspaceRuns)
{
    const WorkspacePointer unfinishable = add(QStringLiteral("u"), {{QStringLiteral("u-start")}});
    const WorkspacePointer finishable
        = add(QStringLiteral("f"), {{QStringLiteral("f-start")}, {QStringLiteral("f-end"), Launch::onFinish}});
    const struct
    {
        const char *name;
        WorkspacePointer running;
        WorkspacePointer started;
    } cases[] = {
        {"none running", nullptr, finishable},
        {"running without finish resources", unfinishable, finishable},
        {"the same workspace", finishable, finishable},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        alerts.clear();
        app->setStartedWorkspace(testCase.running);
        // The same workspace is started in all three cases and its count goes on from 0 to 3, so
        // each case compares with the count just before it.
        const qint64 runs = testCase.started->numberOfRuns();
        bool started = false;
        WorkspaceController::StartSteps steps;
        steps.decided = [&started](bool didStart) { started = didStart; };
        WorkspaceController::startAskingToFinishRunningFirst(testCase.started, *app, nullptr, std::move(steps));
        // Without a question the decision is made within the call, so it can be checked here
        // without waiting for the event loop.
        EXPECT_TRUE(started);
        EXPECT_TRUE(alerts.isEmpty());
        EXPECT_EQ(testCase.started->numberOfRuns(), runs + 1);
    }
}

// Goes through the states in turn: nothing started, a started workspace without finish resources,
// and one that has them. In the first two no controller is made, and the second also leaves the
// started workspace as it was.
TEST_F(WorkspaceControllerTest, FinishingTheRunningWorkspaceNeedsOneWithFinishResources)
{
    EXPECT_EQ(WorkspaceController::finishStartedWorkspace(*app), nullptr);
    const WorkspacePointer unfinishable = add(QStringLiteral("u"), {{QStringLiteral("u-start")}});
    app->setStartedWorkspace(unfinishable);
    EXPECT_EQ(WorkspaceController::finishStartedWorkspace(*app), nullptr);
    EXPECT_EQ(app->startedWorkspace(), unfinishable);

    const WorkspacePointer finishable = add(QStringLiteral("f"), {{QStringLiteral("f-end"), Launch::onFinish}});
    app->setStartedWorkspace(finishable);
    // This goes through the App, which keeps the controller it made; that is why the controller
    // can still be asked for its workspace below.
    app->finishStartedWorkspace();
    ASSERT_TRUE(app->workspaceController());
    EXPECT_EQ(app->workspaceController()->workspace(), finishable);
    EXPECT_EQ(app->startedWorkspace(), nullptr);
    EXPECT_EQ(heardAfter(2),
        QStringList({QStringLiteral("QYDidFinishWorkspace f"), QStringLiteral("QYDidLaunchResource f-end")}));
}

} // namespace
