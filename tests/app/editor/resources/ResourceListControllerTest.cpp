/*
 * Calls the resource list's controller directly, with no list view, and checks rows, selection,
 * signals, delete questions and the stored file. The tests start from the workspace desk, with the
 * rows one, two, Tools (a separator) and three, and some switch to plan, a template with the
 * single row draft. Functions and signals take the view's place: delete questions go to a function
 * the test sets, while requests to edit a name or open Quick Look arrive as signals. Saving is
 * throttled, so stored results are polled with waitForFile() and not read at once.
 */
#include "app/editor/resources/ResourceListController.h"

#include "app/models/ResourceListModel.h"
#include "tests/app/editor/resources/ResourceListTestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Keeps the delete questions asked; answer() answers the oldest one still open.
struct QuestionRecorder
{
    // questions and rows keep everything asked, while answers shrinks with each reply. The lists
    // therefore only match index by index until the first answer() call.
    QStringList questions;
    QList<int> rows;
    QList<std::function<void(bool)>> answers;

    // The returned function captures this recorder by pointer, so the recorder must stay alive and
    // in place for as long as the controller may ask.
    ResourceListController::DeleteQuestion asker()
    {
        return [this](const QString &question, int row, std::function<void(bool)> answer) {
            questions.append(question);
            rows.append(row);
            answers.append(std::move(answer));
        };
    }
    // The callback leaves the list before it runs, so a question asked during the answer is queued
    // normally. With none open the check fails and nothing is called.
    void answer(bool confirmed)
    {
        ASSERT_FALSE(answers.isEmpty());
        answers.takeFirst()(confirmed);
    }
};

// One row-menu command and what the file holds after the throttled save.
struct CommandCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *name;
    std::function<void(ResourceListController &)> command;
    // Polled until it returns true, so it must only read. It takes the base fixture because
    // RowCommandTest needs CommandCase to be complete and is defined after it; the cases cast down
    // to it.
    std::function<bool(const ResourceListTest &)> stored;
};

// GoogleTest finds this by argument type and prints the case's name where it would otherwise dump
// the bytes of the struct.
void PrintTo(const CommandCase &command, std::ostream *out)
{
    *out << command.name;
}

// The readers are public because the lambdas in the table below stand outside the class.
class RowCommandTest : public ResourceListTest, public ::testing::WithParamInterface<CommandCase>
{
public:
    QString launchOf(const QString &name) const { return storedElement(u"desk"_s, name).value("launch"_L1).toString(); }
    // An element that is not in the file also reads as false, so false alone does not prove that
    // it was stored as disabled.
    bool enabledOf(const QString &name) const { return storedElement(u"desk"_s, name).value("isEnabled"_L1).toBool(); }
    QStringList names() const { return storedNames(u"desk"_s); }
};

// At the start of each case "one" is enabled and launched manually, "two" is launched on start and
// "three" is disabled. Every command moves away from that state; a case that asked for what
// already holds could pass without any save.
const CommandCase commandCases[] = {
    {"LaunchOnFinish", [](ResourceListController &c) { c.setLaunch(0, Action::Launch::onFinish); },
        [](const ResourceListTest &t) { return static_cast<const RowCommandTest &>(t).launchOf(u"one"_s) == u"onFinish"; }},
    {"LaunchOnStart", [](ResourceListController &c) { c.setLaunch(0, Action::Launch::onStart); },
        [](const ResourceListTest &t) { return static_cast<const RowCommandTest &>(t).launchOf(u"one"_s) == u"onStart"; }},
    {"LaunchManually", [](ResourceListController &c) { c.setLaunch(1, Action::Launch::manually); },
        [](const ResourceListTest &t) { return static_cast<const RowCommandTest &>(t).launchOf(u"two"_s) == u"manually"; }},
    {"ToggleAutomaticity", [](ResourceListController &c) { c.toggleAutomaticity(0); },
        [](const ResourceListTest &t) { return static_cast<const RowCommandTest &>(t).launchOf(u"one"_s) == u"onStart"; }},
    {"EnableDisabled", [](ResourceListController &c) { c.toggleEnabled(3); },
        [](const ResourceListTest &t) { return static_cast<const RowCommandTest &>(t).enabledOf(u"three"_s); }},
    {"DisableEnabled", [](ResourceListController &c) { c.toggleEnabled(0); },
        [](const ResourceListTest &t) {
            const auto &test = static_cast<const RowCommandTest &>(t);
            // The element must be found first, since a missing one would pass for a disabled one.
            return !test.storedElement(u"desk"_s, u"one"_s).isEmpty() && !test.enabledOf(u"one"_s);
        }},
    {"DuplicateResource", [](ResourceListController &c) { c.duplicate(0); },
        [](const ResourceListTest &t) {
            // The copy goes to the end of the list, not next to its original, and " (Copy)" is
            // added to its name.
            return static_cast<const RowCommandTest &>(t).names()
                == QStringList {u"one"_s, u"two"_s, u"Tools"_s, u"three"_s, u"one (Copy)"_s};
        }},
    {"DuplicateSeparator", [](ResourceListController &c) { c.duplicate(2); },
        [](const ResourceListTest &t) {
            // A separator's copy also goes to the end but keeps its title unchanged.
            return static_cast<const RowCommandTest &>(t).names()
                == QStringList {u"one"_s, u"two"_s, u"Tools"_s, u"three"_s, u"Tools"_s};
        }},
    {"RenameInPlace",
        [](ResourceListController &c) {
            // The view edits the row the controller asks for; its edit goes through the model.
            QObject::connect(&c, &ResourceListController::editRequested, &c,
                [&c](int row) { c.model().setData(c.model().index(row, 0), u"Renamed"_s); });
            // rename() changes no name itself, it only asks for row 1 to be edited. The connection
            // has to exist before the call, or the request would be lost.
            c.rename(1);
        },
        [](const ResourceListTest &t) {
            return static_cast<const RowCommandTest &>(t).names()
                == QStringList {u"one"_s, u"Renamed"_s, u"Tools"_s, u"three"_s};
        }},
    {"DeleteAfterYes",
        [](ResourceListController &c) {
            // Answers from within the question, so the deletion has to work even when the reply
            // comes before deleteRow() has returned.
            c.setDeleteQuestion([](const QString &, int, std::function<void(bool)> answer) { answer(true); });
            c.deleteRow(1);
        },
        [](const ResourceListTest &t) {
            return static_cast<const RowCommandTest &>(t).names() == QStringList {u"one"_s, u"Tools"_s, u"three"_s};
        }},
};

TEST_P(RowCommandTest, ReachesTheStoredFile)
{
    GetParam().command(*controller);
    // If the wait runs out, the file's content is printed to show what was saved instead.
    EXPECT_TRUE(waitForFile([this] { return GetParam().stored(*this); })) << readFile(path).constData();
}

INSTANTIATE_TEST_SUITE_P(ResourceList, RowCommandTest, ::testing::ValuesIn(commandCases),
    [](const ::testing::TestParamInfo<CommandCase> &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ResourceListTest, DuplicatingSelectsTheCopyAndAsksForItsNameToBeEdited)
{
    // The spy is set up before the command, as it records only signals emitted after its creation.
    QSignalSpy edits(controller.get(), &ResourceListController::editRequested);
    controller->duplicate(0);
    ASSERT_EQ(controller->rowCount(), 5);
    // The four rows have the indexes 0 to 3, so the appended copy is row 4.
    const ActionPointer copy = controller->resource(4);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), u"one (Copy)"_s);
    // The copy needs an identifier of its own, because elements are looked up by it.
    EXPECT_NE(copy->id(), u"one"_s);
    EXPECT_EQ(controller->selectedRow(), 4);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.first().value(0).toInt(), 4);
}

TEST_F(ResourceListTest, ResourceCommandsLeaveSeparatorsAndRowsOutsideTheListAlone)
{
    const QStringList before = rowNames();
    // A separator, a negative row, the first index past the four rows and one far beyond.
    for (int row : {2, -1, 4, 99}) {
        SCOPED_TRACE(row);
        controller->setLaunch(row, Action::Launch::onFinish);
        controller->toggleAutomaticity(row);
        controller->toggleEnabled(row);
        controller->run(row);
        controller->copyURL(row);
    }
    EXPECT_EQ(rowNames(), before);
    // run() must not offer to mend a target either when there is no resource behind the row.
    EXPECT_TRUE(alerts.isEmpty());
    for (const ActionPointer &listed : desk->actions())
        EXPECT_EQ(static_cast<TestActionType &>(*listed->type()).openCount, 0);
}

TEST_F(ResourceListTest, RunningARowRunsItsResourceOrOffersToMendAMissingTarget)
{
    controller->run(0);
    const auto &kind = static_cast<TestActionType &>(*controller->resource(0)->type());
    // The opening is waited for, as it need not have happened when run() returns.
    EXPECT_TRUE(testing_support::waitUntil([&kind] { return kind.openCount == 1; }));
    EXPECT_TRUE(alerts.isEmpty());

    const ActionPointer missing = resource(u"gone"_s, Action::Launch::manually, true, false);
    controller->appendElement(missing, false);
    // The appended resource is the last row. Its kind must not be asked to open anything; the one
    // alert takes the place of the run.
    controller->run(controller->rowCount() - 1);
    EXPECT_EQ(static_cast<TestActionType &>(*missing->type()).openCount, 0);
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(ResourceListTest, CopyURLPutsTheStartAddressOnTheClipboard)
{
    controller->copyURL(1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"quillary://start/two"_s);
}

TEST_F(ResourceListTest, ShowInFileManagerRevealsTheKindsLocation)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ActionPointer shown = builtIn(QUrl::fromLocalFile(folder.path()), ActionTypeIdentifier::folder, u"Folder"_s);
    ASSERT_TRUE(shown);
    controller->appendElement(shown, false);
    QList<QUrl> revealed;
    // Replaces the step that shows a location, so the test collects the URLs and opens no file
    // manager.
    controller->setReveal([&revealed](const QUrl &url) { revealed.append(url); });
    controller->showInFileManager(0); // the test kind has no location
    controller->showInFileManager(2); // a separator
    controller->showInFileManager(4);
    ASSERT_EQ(revealed.size(), 1);
    // Both paths are normalised, so a trailing slash in the revealed URL makes no difference.
    EXPECT_EQ(QDir::cleanPath(revealed.first().toLocalFile()), QDir::cleanPath(folder.path()));
}

TEST_F(ResourceListTest, TheRowMenuFollowsTheClickedRow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString filePath = folder.filePath(u"notes.txt"_s);
    writeFile(filePath, QByteArrayLiteral("x"));
    // Becomes row 4, the only row here with a file to preview and to show. Its 24-character name
    // is long enough to be cut in the menu title.
    controller->appendElement(builtIn(QUrl::fromLocalFile(filePath), ActionTypeIdentifier::file, u"Project documents folder"_s), false);

    // Builds the menu anew on each call, so every check sees the row and workspace as they are at
    // that moment.
    const auto menu = [this](int row) { return controller->rowMenu(row); };
    EXPECT_TRUE(menu(0).isResourceMenu);
    EXPECT_EQ(menu(0).markedLaunch, Action::Launch::manually);
    EXPECT_EQ(menu(1).markedLaunch, Action::Launch::onStart);
    // The title names what the command will do, not the present state: the enabled row 0 offers
    // "Disable", the disabled row 3 "Enable".
    EXPECT_EQ(menu(0).enableTitle, u"Disable"_s);
    EXPECT_EQ(menu(3).enableTitle, u"Enable"_s);
    EXPECT_TRUE(menu(0).copyURL.visible);
    // The test kind has nothing to preview and no place in the file manager.
    EXPECT_FALSE(menu(0).quickLook.visible);
    EXPECT_FALSE(menu(0).showInFileManager.visible);
    EXPECT_FALSE(menu(0).editAction.visible);

    const auto file = menu(4);
    EXPECT_TRUE(file.quickLook.visible);
    EXPECT_EQ(file.quickLookTitle, u"Quick Look \"Project documen...\""_s);
    EXPECT_EQ(file.showInFileManager, (ResourceListController::MenuItemState {true, true}));

    // A separator, or no row: the separator menu.
    EXPECT_EQ(menu(2), ResourceListController::RowMenu {});
    // Row 9 is past the five rows. The whole menu is compared with a default one, so a field
    // filled in by mistake would show up.
    EXPECT_EQ(menu(9), ResourceListController::RowMenu {});

    // A template's resources are never started by address.
    controller->setWorkspace(plan);
    EXPECT_TRUE(menu(0).isResourceMenu);
    EXPECT_FALSE(menu(0).copyURL.visible);
}

TEST(ResourceListQuickLookTitle, CutsLongNamesAfterFifteenCharacters)
{
    // The limit is 15: "Weekly planning" has exactly 15 characters and stays whole, while the
    // added "!" makes 16, so the first 15 are kept and "..." follows. Each emoji takes two QChars,
    // so the row of 16 is 32 units long and is cut after 30; a plain cut at 15 units would split
    // one in half.
    const struct
    {
        QString name;
        QString shown;
    } cases[] = {
        {u"Project documents folder"_s, u"Project documen..."_s},
        {u"Weekly planning"_s, u"Weekly planning"_s},
        {u"Weekly planning!"_s, u"Weekly planning..."_s},
        // Characters as the user sees them: a letter and its accent count once.
        {QString(15, QChar(u'e')).replace(u"e"_s, u"e\u0301"_s), QString(15, QChar(u'e')).replace(u"e"_s, u"e\u0301"_s)},
        {u"\U0001F600"_s.repeated(16), u"\U0001F600"_s.repeated(15) + u"..."_s},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ResourceListController::quickLookTitle(c.name), u"Quick Look \"%1\""_s.arg(c.shown));
    }
}

TEST_F(ResourceListTest, DeleteQuestionsNameWhatTheyDelete)
{
    QuestionRecorder asked;
    controller->setDeleteQuestion(asked.asker());
    controller->deleteRow(0);
    // Each question is answered before the next one, because deleteRow() asks nothing while one is
    // open. The answer no keeps all rows, so "Tools" is still row 2 afterwards.
    asked.answer(false);
    controller->deleteRow(2);
    asked.answer(false);
    controller->setWorkspace(plan);
    controller->deleteRow(0);
    asked.answer(false);
    EXPECT_EQ(asked.questions,
        (QStringList {u"Are you sure you want to delete this resource from the workspace?"_s,
            u"Are you sure you want to delete this separator?"_s,
            u"Are you sure you want to delete this resource from the template?"_s}));
    EXPECT_EQ(asked.rows, (QList<int> {0, 2, 0}));
}

TEST_F(ResourceListTest, TheAnswerDeletesTheElementAskedAboutWhereverItsRowIsNow)
{
    QuestionRecorder asked;
    controller->setDeleteQuestion(asked.asker());
    // Held here so that the very same object can be looked for after its deletion.
    const WorkspaceElementPointer two = controller->element(1);
    controller->deleteRow(1);
    // Meanwhile a new element came first and the user selected another row.
    QList<WorkspaceElementPointer> elements = desk->elements();
    // Moves "two" from row 1 to row 2 and puts "one" at row 1. An answer that went by the
    // remembered row would delete "one".
    elements.prepend(resource(u"new"_s));
    desk->setElements(elements);
    // Row 3 is now "Tools". Once "two" is gone it sits at row 2, which is why the selection is
    // compared further down by element, using the local list that still has all five.
    controller->selectRow(3);
    ASSERT_EQ(controller->element(1)->id(), u"one"_s);

    asked.answer(true);
    EXPECT_EQ(rowNames(), (QStringList {u"new"_s, u"one"_s, u"Tools"_s, u"three"_s}));
    EXPECT_FALSE(desk->elements().contains(two));
    // The menu's deletion leaves the selection where it was: on the same element.
    EXPECT_EQ(controller->selectedElement()->id(), elements.at(3)->id());
    EXPECT_TRUE(waitForFile([this] { return storedNames(u"desk"_s) == rowNames(); }));
}

TEST_F(ResourceListTest, TheAnswerDeletesFromTheWorkspaceAskedAboutAfterTheListMovedOn)
{
    QuestionRecorder asked;
    controller->setDeleteQuestion(asked.asker());
    controller->deleteRow(0);
    controller->setWorkspace(plan);
    // The list now shows plan, whose row 0 is "draft". The answer must still take "one" out of
    // desk, leaving three elements there and plan's single one untouched.
    asked.answer(true);
    EXPECT_EQ(desk->elements().size(), 3);
    EXPECT_EQ(plan->elements().size(), 1);
    EXPECT_EQ(rowNames(), QStringList {u"draft"_s});
}

TEST_F(ResourceListTest, AnAnswerThatComesAfterTheListWentDeletesNothing)
{
    QuestionRecorder asked;
    controller->setDeleteQuestion(asked.asker());
    controller->deleteRow(0);
    // Makes sure an answer is really pending before the controller goes away.
    ASSERT_EQ(asked.answers.size(), 1);
    const QList<WorkspaceElementPointer> before = desk->elements();
    controller.reset();
    // The recorder still holds the callback after the controller's destruction, so the callback
    // must notice that and do nothing.
    asked.answer(true);
    EXPECT_EQ(desk->elements(), before);
}

TEST_F(ResourceListTest, KeysAreOffWhileAQuestionIsOpenAndACancelKeepsTheElement)
{
    QuestionRecorder asked;
    controller->setDeleteQuestion(asked.asker());
    QSignalSpy keys(controller.get(), &ResourceListController::keysEnabledChanged);
    controller->selectRow(0);
    controller->deleteSelected();
    EXPECT_FALSE(controller->keysEnabled());
    // A second Delete while the question is open asks nothing.
    controller->deleteSelected();
    // A row given explicitly is held back just like the Delete key, so only one question can be
    // open at a time.
    controller->deleteRow(1);
    EXPECT_EQ(asked.questions.size(), 1);

    asked.answer(false);
    EXPECT_TRUE(controller->keysEnabled());
    // One change when the question opens and one when it is answered. The two attempts in between
    // emit nothing.
    EXPECT_EQ(keys.count(), 2);
    EXPECT_EQ(rowNames(), (QStringList {u"one"_s, u"two"_s, u"Tools"_s, u"three"_s}));
    EXPECT_EQ(controller->selectedRow(), 0);
}

TEST_F(ResourceListTest, DeletingTheSelectedRowMovesTheSelectionFirst)
{
    const struct
    {
        int selected;
        QString selectedAfter; // none: no selection
    } cases[] = {
        {0, u"two"_s}, // the first of several: the next one
        {2, u"two"_s}, // another row: the one before it
        {3, u"Tools"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected);
        // The previous round removed a row, so every case starts again from the same four.
        desk->setElements({resource(u"one"_s), resource(u"two"_s), separator(u"Tools"_s), resource(u"three"_s)});
        controller->setDeleteQuestion([](const QString &, int, std::function<void(bool)> answer) { answer(true); });
        controller->selectRow(c.selected);
        controller->deleteSelected();
        EXPECT_EQ(rowNames().size(), 3);
        ASSERT_TRUE(controller->selectedElement());
        // The name is compared because indexes shift: deleting row 0 moves "two" from row 1 to row
        // 0, while deleting row 2 leaves it selected at row 1.
        EXPECT_EQ(controller->model().index(*controller->selectedRow(), 0).data().toString(), c.selectedAfter);
    }
}

TEST_F(ResourceListTest, DeletingTheOnlyRowClearsTheSelectionAndEmptiesTheList)
{
    controller->setWorkspace(plan);
    controller->setDeleteQuestion([](const QString &, int, std::function<void(bool)> answer) { answer(true); });
    // The signal must come exactly once, when the template's only row goes.
    QSignalSpy emptied(controller.get(), &ResourceListController::becameEmpty);
    controller->selectRow(0);
    controller->deleteSelected();
    EXPECT_EQ(controller->rowCount(), 0);
    // selectedRow() is an optional and holds no value without a selection, so other tests check
    // for a selection before reading it.
    EXPECT_FALSE(controller->selectedRow());
    EXPECT_EQ(emptied.count(), 1);
    // Without a selection the key deletes nothing and asks nothing.
    QuestionRecorder asked;
    // Replaces the function that says yes at once, so that any question would now be recorded.
    controller->setDeleteQuestion(asked.asker());
    controller->deleteSelected();
    EXPECT_TRUE(asked.questions.isEmpty());
}

TEST_F(ResourceListTest, SeparatorsGoAfterTheSelectedRowAndResourcesAtTheEnd)
{
    QSignalSpy edits(controller.get(), &ResourceListController::editRequested);
    controller->selectRow(2);
    // With "Tools" selected at row 2, the new separator becomes row 3 and pushes "three" to row 4.
    // The true asks for its title to be edited.
    controller->insertSeparator(separator(QString()), true);
    EXPECT_EQ(rowNames(), (QStringList {u"one"_s, u"two"_s, u"Tools"_s, QString(), u"three"_s}));
    EXPECT_EQ(controller->selectedRow(), 3);
    ASSERT_EQ(edits.count(), 1);
    // Taking the signal out leaves the spy empty, so the isEmpty() check below speaks for the
    // second separator alone.
    EXPECT_EQ(edits.takeFirst().value(0).toInt(), 3);

    // Row -1 clears the selection. With no row to follow, the separator goes to the end.
    controller->selectRow(-1);
    controller->insertSeparator(separator(u"End"_s), false);
    EXPECT_EQ(rowNames().last(), u"End"_s);
    EXPECT_TRUE(edits.isEmpty());

    const ActionPointer added = resource(u"added"_s);
    controller->selectRow(0);
    controller->appendElement(added, true);
    controller->appendElement(added, true); // the same object twice: one row
    EXPECT_EQ(rowNames(), (QStringList {u"one"_s, u"two"_s, u"Tools"_s, QString(), u"three"_s, u"End"_s, u"added"_s}));
    // Joining the list also makes the workspace the resource's delegate.
    EXPECT_EQ(added->delegate(), desk.get());
    // Six rows came before it, so the resource is row 6, although row 0 was selected: resources
    // ignore the selection when they are placed.
    EXPECT_EQ(controller->selectedRow(), 6);
    EXPECT_TRUE(waitForFile([this] { return storedNames(u"desk"_s) == rowNames(); }));
}

TEST_F(ResourceListTest, PastingAppendsTheProposedResourceOfTheIndex)
{
    QMimeData mimeData;
    mimeData.setText(u"https://example.org/page"_s);
    // The same data is built here to learn which resources are proposed and in what order, since
    // the index passed to the controller counts in that order.
    const QList<ActionPointer> proposed = MultiActionTypeBuilder::buildActions(mimeData);
    ASSERT_FALSE(proposed.isEmpty());
    QSignalSpy edits(controller.get(), &ResourceListController::editRequested);

    // Tries two proposals at most, and fewer if the address yields only one.
    for (int index = 0; index < 2 && index < proposed.size(); ++index) {
        SCOPED_TRACE(index);
        controller->pasteProposedResource(index, mimeData);
        const ActionPointer pasted = controller->resource(controller->rowCount() - 1);
        ASSERT_TRUE(pasted);
        EXPECT_EQ(pasted->type()->identifier(), proposed.at(index)->type()->identifier());
        EXPECT_EQ(controller->selectedRow(), controller->rowCount() - 1);
        // Removing the signal makes the next round read its own request and not this one.
        EXPECT_EQ(edits.takeFirst().value(0).toInt(), controller->rowCount() - 1);
    }
    const int count = controller->rowCount();
    // The size is the first index past the last proposal. Like -1, it must add nothing.
    controller->pasteProposedResource(int(proposed.size()), mimeData);
    controller->pasteProposedResource(-1, mimeData);
    EXPECT_EQ(controller->rowCount(), count);
}

TEST_F(ResourceListTest, QuickLookShowsTheSelectedResourceWithSomethingToPreview)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString filePath = folder.filePath(u"notes.txt"_s);
    writeFile(filePath, QByteArrayLiteral("x"));
    const ActionPointer file = builtIn(QUrl::fromLocalFile(filePath), ActionTypeIdentifier::file, u"Notes"_s);
    controller->appendElement(file, false);
    QSignalSpy requested(controller.get(), &ResourceListController::quickLookRequested);
    // The first signal asks for Quick Look to open, the second tells an open one which resource to
    // show now.
    QSignalSpy followed(controller.get(), &ResourceListController::quickLookResourceChanged);

    // Row 4 is the appended file. quickLook() selects the row it is called for, then asks for the
    // preview.
    controller->quickLook(4);
    EXPECT_EQ(controller->selectedRow(), 4);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.first().value(0).value<ActionPointer>(), file);

    // A separator, or a resource with nothing to preview: Quick Look closes and none opens.
    controller->selectRow(2);
    // A null resource in the signal means that there is nothing left to show.
    EXPECT_EQ(followed.last().value(0).value<ActionPointer>(), nullptr);
    controller->quickLook(0);
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(ResourceListTest, EditsOfTheWorkspaceChangeRowsNeverTheWholeList)
{
    // A reset would make an attached view drop its selection and any open editor, so edits have to
    // arrive as changes to single rows.
    QSignalSpy resets(&controller->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(&controller->model(), &QAbstractItemModel::dataChanged);
    controller->selectRow(1);
    controller->resource(0)->setName(u"First"_s);
    controller->duplicate(1);
    controller->setLaunch(3, Action::Launch::onFinish);
    EXPECT_EQ(resets.count(), 0);
    // Only a lower bound, because the later commands may report changes too. The first report
    // comes from the new name and must cover row 0 alone, from its first index to its last.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.first().value(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.first().value(1).toModelIndex().row(), 0);
}

} // namespace
