/*
 * Drives the toolbar item that starts or finishes a workspace inside a real editor window, both by
 * trigger() and by Ctrl+R. What is selected comes from the list or the selection object, what is
 * started comes from the served application, and the two meet in the text look() returns. The
 * effects are read from the fixture's log, the recorded alerts and a finish listener. Some of them
 * arrive after the triggering call has returned, so those are polled with waitUntil.
 */
#include "tests/app/editor/window/EditorWindowTestSupport.h"

#include "app/editor/toolbar/RunWorkspaceToolbarItem.h"
#include "app/editor/window/EditorWindowController.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkspaceNoticeListener.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

class EditorRunItemTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The base call makes the application and sets owner, so it has to come before the first
        // use of owner.
        EditorFixture::SetUp();
        owner->show();
        // Ctrl+R reaches the window the user works in.
        window().activateWindow();
        // A fatal failure in SetUp keeps googletest from running the test body, so no test sends
        // its keys to a window that never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    RunWorkspaceToolbarItem &runItem() const { return *window().runWorkspaceToolbarItem(); }
    void selectWorkspace(const QString &name) { selectRow(workspaceList(), rowNamed(workspaceList(), name)); }
    // What the run item shows: "start", "finish", with "(off)" while it cannot be used.
    QString look() const
    {
        // Calling look() is itself a check: the tooltip and the button's accessible name must
        // agree with the kind. A mismatch is reported but does not stop the test, and the text is
        // still returned.
        const bool finish = runItem().kind() == RunWorkspaceToolbarItem::Kind::finish;
        EXPECT_EQ(runItem().toolTip(), finish ? u"Finish workspace"_s : u"Start workspace"_s);
        // widgetForAction() gives null when the toolbar does not hold the action. The name then
        // reads as empty and the comparison fails instead of crashing.
        const QWidget *button = window().toolbar()->widgetForAction(&runItem());
        EXPECT_EQ(button ? button->accessibleName() : QString(), finish ? u"Finish"_s : u"Start"_s);
        return (finish ? u"finish"_s : u"start"_s) + (runItem().isEnabled() ? QString() : u" (off)"_s);
    }
    // w-1 ("Writing") with a-1 marked to run on finish and "Shadow" on start: a workspace
    // counts as started once its start resources ran, and only when it can finish.
    WorkspacePointer finishableWriting() const
    {
        // This changes the store's own workspace, not a copy. A second call in the same test sets
        // the same two launches again, which is why a loop may call it in each round.
        const WorkspacePointer writing = store->workspace(u"w-1"_s);
        writing->action(u"a-1"_s)->setLaunch(Action::Launch::onFinish);
        writing->action(u"w-3"_s)->setLaunch(Action::Launch::onStart);
        return writing;
    }
    // "ab cd" ("Spaced") holding f-1, run on finish, and s-1, run on start.
    WorkspacePointer finishableSpaced() const
    {
        const WorkspacePointer spaced = store->workspace(u"ab cd"_s);
        // Elements are set only while the workspace has none, so later calls in one test keep the
        // same f-1 and s-1 objects.
        if (spaced->elements().isEmpty())
            spaced->setElements({resource(u"f-1"_s, Action::Launch::onFinish), resource(u"s-1"_s, Action::Launch::onStart)});
        return spaced;
    }
    static ActionPointer resource(const QString &id, Action::Launch launch)
    {
        // Each resource gets an action type of its own, so changing one in a test cannot alter
        // another.
        auto kind = std::make_shared<TestActionType>();
        kind->target = u"t"_s;
        return std::make_shared<Action>(id, id, launch, false, true, kind, 0, std::nullopt);
    }
};

// The run item follows the selection and the started workspace without a click.
TEST_F(EditorRunItemTest, TheRunItemFollowsTheSelectionAndTheStartedWorkspace)
{
    EXPECT_EQ(look(), u"start (off)"_s) << "nothing selected";
    QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(log.entries.isEmpty()) << "Ctrl+R without a workspace does nothing";

    selectWorkspace(u"Writing"_s);
    EXPECT_EQ(look(), u"start"_s);
    // Only the started workspace changes here, not the selection, so the item has to react to the
    // application as well as to the list.
    served->setStartedWorkspace(store->workspace(u"w-1"_s));
    EXPECT_EQ(look(), u"finish"_s);
    // The item offers to finish only when the selected workspace is the started one. Writing still
    // runs here, but Spaced is selected, so the item reads "start" until Writing is selected
    // again.
    selectWorkspace(u"Spaced"_s);
    EXPECT_EQ(look(), u"start"_s);
    selectWorkspace(u"Writing"_s);
    EXPECT_EQ(look(), u"finish"_s);
    served->setStartedWorkspace(nullptr);
    EXPECT_EQ(look(), u"start"_s);

    // The list shows active workspaces; the others are selected through the selection itself.
    // The key is the item: while the item is off, Ctrl+R starts nothing either.
    selection().setWorkspace(store->workspace(u"w-2"_s));
    EXPECT_EQ(look(), u"start (off)"_s) << "archived";
    QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(log.entries.isEmpty()) << "Ctrl+R on an archived workspace: " << log.entries.join(u", "_s).toStdString();
    selection().setWorkspace(store->workspace(u"w-3"_s));
    EXPECT_EQ(look(), u"start (off)"_s) << "a template";
    QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(log.entries.isEmpty()) << "Ctrl+R on a template: " << log.entries.join(u", "_s).toStdString();
    selection().setWorkspace(nullptr);
    EXPECT_EQ(look(), u"start (off)"_s);
}

TEST_F(EditorRunItemTest, ArchivingOrTemplatingTheSelectedWorkspaceTurnsTheItemOff)
{
    for (const bool archive : {true, false}) {
        SCOPED_TRACE(archive ? "archived" : "made a template");
        const WorkspacePointer writing = store->workspace(u"w-1"_s);
        // Both rounds use the same stored workspace, and the first one leaves it archived. Without
        // these resets the second round would begin with the item already off.
        writing->setIsArchived(false);
        writing->setIsTemplate(false);
        // A selection and a controller apart from the window are used, so no list can move the
        // selection when the workspace is archived. The controller is declared second and
        // therefore destroyed before the selection it was given.
        EditorSelection chosen(*store);
        EditorWindowController controller(*served, chosen);
        chosen.setWorkspace(writing);
        ASSERT_TRUE(controller.isRunEnabled());
        // The spy starts after the selection is made, so the expected count of 1 covers only the
        // change of the flag.
        QSignalSpy changes(&controller, &EditorWindowController::runItemChanged);
        if (archive)
            writing->setIsArchived(true);
        else
            writing->setIsTemplate(true);
        EXPECT_FALSE(controller.isRunEnabled());
        EXPECT_EQ(changes.size(), 1);
    }
}

TEST_F(EditorRunItemTest, TheItemStartsTheSelectedWorkspaceAndThenFinishesIt)
{
    // The listener exists before anything runs, so it cannot miss the notice that the workspace
    // finished.
    FinishListener finishes;
    const WorkspacePointer writing = finishableWriting();
    selectWorkspace(u"Writing"_s);
    runItem().trigger();
    EXPECT_TRUE(log.entries.contains(u"start w-1"_s)) << log.entries.join(u", "_s).toStdString();
    // A workspace that can finish counts as started once its start resources have launched.
    ASSERT_TRUE(waitUntil([&] { return served->startedWorkspace() == writing; }));
    EXPECT_EQ(look(), u"finish"_s) << "the item follows the start";

    // With the log emptied, the later check that "start w-1" is absent speaks about the second
    // activation alone.
    log.entries.clear();
    QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
    // The started workspace is already cleared when the key click returns, so this is checked
    // directly, while the finish notice below is waited for.
    EXPECT_EQ(served->startedWorkspace(), nullptr);
    EXPECT_TRUE(log.entries.contains(u"run a-1"_s)) << log.entries.join(u", "_s).toStdString();
    EXPECT_FALSE(log.entries.contains(u"start w-1"_s));
    EXPECT_TRUE(waitUntil([&] { return finishes.identifiers == QStringList {u"w-1"_s}; }));
    EXPECT_EQ(look(), u"start"_s);
}

// Starting one workspace while another that can finish runs asks first.
TEST_F(EditorRunItemTest, StartingWhileAnotherRunsAsksFirst)
{
    struct Case
    {
        const char *answer;
        int button;
        bool runningFinished; // its finish resources ran and it is no longer the started one
        bool selectedStarted;
    };
    // "Finish" runs a-1 and ends Writing but does not go on to start Spaced, so nothing is started
    // afterwards. "Cancel" leaves Writing running. "Finish immediately" skips a-1 and starts
    // Spaced.
    const std::vector<Case> cases {
        {"Finish", alertFirstButtonReturn, true, false},
        {"Cancel", alertSecondButtonReturn, false, false},
        {"Finish immediately", alertThirdButtonReturn, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        const WorkspacePointer writing = finishableWriting();
        const WorkspacePointer spaced = finishableSpaced();
        // Writing is made the started workspace directly, without a run of its start resources, so
        // each round begins from the same state whatever the previous answer led to.
        served->setStartedWorkspace(writing);
        FinishListener finishes;
        QList<Alert> asked;
        // The presenter notes each alert in asked and answers it with this round's button, so
        // trigger() needs no user.
        AlertPresenter::setShared(std::make_unique<RecordingAlertPresenter>(asked, c.button));
        selectWorkspace(u"Spaced"_s);
        log.entries.clear();

        runItem().trigger();
        // This is fatal because the next line reads the first alert, which must exist.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.first().messageText.contains(u"Writing"_s)) << asked.first().messageText.toStdString();
        EXPECT_EQ(log.entries.contains(u"run a-1"_s), c.runningFinished);
        EXPECT_EQ(log.entries.contains(u"start ab cd"_s), c.selectedStarted);
        EXPECT_FALSE(log.entries.contains(u"run f-1"_s));
        // For the three rows in turn this gives null, writing and spaced.
        const WorkspacePointer expectedStarted = c.selectedStarted ? spaced : (c.runningFinished ? nullptr : writing);
        EXPECT_TRUE(waitUntil([&] { return served->startedWorkspace() == expectedStarted; }));
        if (c.runningFinished) {
            EXPECT_TRUE(waitUntil([&] { return finishes.identifiers == QStringList {u"w-1"_s}; }));
        }
        // Spaced stays selected throughout. After "Cancel" the item therefore reads "start"
        // although Writing is still the started workspace.
        EXPECT_EQ(look(), c.selectedStarted ? u"finish"_s : u"start"_s);
        // The recording presenter is replaced before asked, the list it fills, goes out of scope
        // at the end of the round.
        AlertPresenter::setShared(nullptr);
    }
}

TEST_F(EditorRunItemTest, StartingWhileAnUnfinishableWorkspaceRunsAsksNothing)
{
    served->setStartedWorkspace(store->workspace(u"w-1"_s)); // no finish resources
    const WorkspacePointer spaced = finishableSpaced();
    selectWorkspace(u"Spaced"_s);
    // Nothing would be lost by leaving w-1, which has no resource to run on finish, so Spaced
    // starts at once and the fixture's alerts stay empty.
    runItem().trigger();
    EXPECT_TRUE(log.entries.contains(u"run s-1"_s));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(log.entries.contains(u"start ab cd"_s));
    EXPECT_TRUE(waitUntil([&] { return served->startedWorkspace() == spaced; }));
}

TEST_F(EditorRunItemTest, TheToolbarHoldsTheRunAndSettingsItems)
{
    QToolBar &toolbar = *window().toolbar();
    // The cast gives null when the toolbar shows an action with something other than a tool
    // button, and the assertion below then stops the test before the pointers are used.
    const auto button = [&](QAction *action) { return qobject_cast<QToolButton *>(toolbar.widgetForAction(action)); };
    QToolButton *run = button(window().runWorkspaceToolbarItem());
    QToolButton *settings = button(window().settingsToolbarItem());
    ASSERT_TRUE(run && settings);
    EXPECT_FALSE(run->icon().isNull());
    EXPECT_FALSE(settings->icon().isNull());
    // The run button reads as the alerts name it ("click START button"), and a screen reader
    // names it.
    EXPECT_EQ(run->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(run->text(), u"START"_s);
    EXPECT_EQ(run->accessibleName(), u"Start"_s);
    EXPECT_EQ(run->toolTip(), u"Start workspace"_s);
    // The settings button may be named by its accessible name or, when that is empty, by its text,
    // and either one satisfies the check.
    EXPECT_EQ(settings->accessibleName().isEmpty() ? settings->text() : settings->accessibleName(), u"Settings"_s);
    QTest::mouseClick(settings, Qt::LeftButton);
    // The whole log is compared, so a click that also caused some other request would fail here.
    EXPECT_EQ(log.entries, QStringList {u"settings -"_s}) << "the settings window on the section it shows";

    // The two kinds look different.
    RunWorkspaceToolbarItem item;
    // QIcon::cacheKey() identifies an icon's content, so comparing keys shows whether the icon was
    // replaced without comparing pixels. setKind() alone leaves the icon as it was, and
    // updateAppearance() is the step that applies the kind.
    const qint64 startIcon = item.icon().cacheKey();
    item.setKind(RunWorkspaceToolbarItem::Kind::finish);
    EXPECT_EQ(item.icon().cacheKey(), startIcon) << "the kind shows with updateAppearance()";
    item.updateAppearance();
    EXPECT_NE(item.icon().cacheKey(), startIcon);
    EXPECT_EQ(item.toolTip(), u"Finish workspace"_s);
    EXPECT_EQ(item.iconText(), u"FINISH"_s);
    EXPECT_EQ(item.accessibleName(), u"Finish"_s);
}

} // namespace
