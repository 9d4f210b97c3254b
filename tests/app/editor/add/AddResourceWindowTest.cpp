/*
 * Drives the single-resource window through its widgets, as a user would, and compares the menus,
 * the texts and the saved workspaces with what is expected. Tests build candidates from a folder,
 * an address or a dropped message, open a window on them, pick menu rows by index and read the
 * result from the view, the store or workspaces.json. The row numbers used throughout follow the
 * menu contents that the first two tests pin down.
 */
#include "AddResourcesFixture.h"
#include "app/editor/add/AddResourceWindows.h"
#include "app/resources/kinds/EmailActionType.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "framework/controls/ElidedLabel.h"

#include <QComboBox>
#include <QDir>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class AddResourceWindowTest : public AddResourcesFixture
{
protected:
    // The base class goes first because it creates the store that open() hands to the controller.
    void SetUp() override
    {
        AddResourcesFixture::SetUp();
        QDir(root.path()).mkpath(u"Projects"_s);
        folder = root.path() + u"/Projects"_s;
    }

    // The caller owns the controller, which is given a plain pointer to the current store. A
    // window therefore belongs to the store it was opened on: after makeStore() a test opens a new
    // one.
    std::unique_ptr<AddResourceWindowController> open(QList<ActionPointer> candidates)
    {
        auto window = std::make_unique<AddResourceWindowController>(
            AddResourceController::Services {store.get(), lastOpened()}, std::move(candidates));
        window->window()->show();
        return window;
    }
    // A folder shared by another program: a folder and a terminal candidate.
    QList<ActionPointer> folderCandidates() const
    {
        return MultiActionTypeBuilder::buildActions(QUrl::fromLocalFile(folder));
    }

    // Flattens a menu into one string per row, so that order, separators and disabled rows can be
    // compared in a single expectation.
    static QStringList entries(QComboBox *box)
    {
        QStringList list;
        const auto *model = qobject_cast<QStandardItemModel *>(box->model());
        for (int i = 0; i < box->count(); ++i) {
            // QComboBox marks its separator rows with this text under the accessible description
            // role.
            const bool separator = box->itemData(i, Qt::AccessibleDescriptionRole).toString() == u"separator"_s;
            QString text = separator ? u"---"_s : box->itemText(i);
            // Enabled state is read from a standard item model; with another kind of model the
            // cast gives null and no row is marked as disabled.
            if (model && !separator && !model->item(i)->isEnabled())
                text += u" (disabled)"_s;
            list.append(text);
        }
        return list;
    }
    static void choose(QComboBox *box, int index)
    {
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so it is emitted by hand. It is also emitted when the index stays the same, which lets a
        // test choose the current row again.
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    QTemporaryDir root;
    QString folder;
};

} // namespace

// Recent (300) comes before Writing (100), and Never, which has no opening time, comes last.
// Archive is left out although its 900 is the highest, and so is Template. The separator takes row
// 1, which puts Recent at row 2 and Writing at row 3.
TEST_F(AddResourceWindowTest, TheDestinationMenuListsANewWorkspaceThenTheActiveOnesMostRecentFirst)
{
    auto window = open(folderCandidates());
    AddResourceView &view = window->view();
    EXPECT_EQ(entries(view.workspacePopUpButton()),
        QStringList({u"New Workspace"_s, u"---"_s, u"Recent"_s, u"Writing"_s, u"Never"_s}));
    EXPECT_EQ(view.workspacePopUpButton()->currentText(), u"Recent"_s);
    EXPECT_FALSE(view.newWorkspaceTextField()->isEnabled());
    choose(view.workspacePopUpButton(), 0);
    EXPECT_TRUE(view.newWorkspaceTextField()->isEnabled());
    choose(view.workspacePopUpButton(), 3);
    EXPECT_FALSE(view.newWorkspaceTextField()->isEnabled());

    // With no workspaces there is nothing to preselect, so the new workspace row stands alone,
    // without a separator, and its name field is enabled from the start.
    makeStore(QJsonArray {});
    auto empty = open(folderCandidates());
    EXPECT_EQ(entries(empty->view().workspacePopUpButton()), QStringList({u"New Workspace"_s}));
    EXPECT_TRUE(empty->view().newWorkspaceTextField()->isEnabled());
}

// The menu keeps a row for each offered kind and disables those without a candidate, so the
// indexes do not depend on what was dropped: here Folder is row 1 and Terminal is row 4.
TEST_F(AddResourceWindowTest, TheKindMenuOffersTheCandidatesKindsAndTheirTitlesAndTargets)
{
    auto window = open(folderCandidates());
    AddResourceView &view = window->view();
    EXPECT_EQ(entries(view.kindPopUpButton()),
        QStringList({u"File (disabled)"_s, u"Folder"_s, u"Website (disabled)"_s, u"URL (disabled)"_s, u"Terminal"_s,
            u"Application (disabled)"_s}));
    EXPECT_EQ(view.kindPopUpButton()->currentText(), u"Folder"_s);
    EXPECT_EQ(view.titleTextField()->text(), u"Projects"_s);
    EXPECT_EQ(view.targetLabel()->text(), folder);

    choose(view.kindPopUpButton(), 4);
    EXPECT_EQ(view.titleTextField()->text(), u"Projects (Terminal)"_s);
    EXPECT_EQ(view.targetLabel()->text(), folder);
    // A title typed for the kind stays when the same kind is chosen again.
    QTest::keyClicks(view.titleTextField(), u" here"_s);
    choose(view.kindPopUpButton(), 4);
    EXPECT_EQ(view.titleTextField()->text(), u"Projects (Terminal) here"_s);
    // Moving to a different kind replaces the typed title with the one that candidate proposes.
    choose(view.kindPopUpButton(), 1);
    EXPECT_EQ(view.titleTextField()->text(), u"Projects"_s);
}

// Another program may send any name or address: the window keeps a sane width, and long texts
// are shown elided in the middle, whole in their tips.
TEST_F(AddResourceWindowTest, KeepsASaneWidthWithAHugeWorkspaceNameAndAddress)
{
    // The name comes to 10,010 characters and the address to over a million. Their distinct
    // beginnings and endings show later that the middle is what gets cut.
    const QString name = u"Start "_s + QString(10000, u'n') + u" end"_s;
    store->workspace(u"w-4"_s)->setName(name);
    const QString address = u"https://example.org/"_s + QString(1 << 20, u'a') + u"/last"_s;
    QList<ActionPointer> candidates = MultiActionTypeBuilder::buildActions(QUrl(address));
    ASSERT_FALSE(candidates.isEmpty());
    auto window = open(candidates);
    AddResourceView &view = window->view();
    window->window()->adjustSize();
    const int sane = 900;
    // The hints are checked as well as the actual width, because a layout with a huge minimum
    // would force the window wide later on.
    EXPECT_LE(window->window()->width(), sane);
    EXPECT_LE(window->window()->minimumSizeHint().width(), sane);
    EXPECT_LE(window->window()->sizeHint().width(), sane);

    ElidedLabel *target = view.targetLabel();
    // The label keeps the whole address in fullText(), while text() is the shortened form on
    // display, with an ellipsis (U+2026) in it.
    EXPECT_EQ(target->fullText(), address);
    EXPECT_TRUE(target->text().startsWith(u"https://"_s)) << target->text().left(40).toStdString();
    EXPECT_TRUE(target->text().endsWith(u"/last"_s));
    EXPECT_TRUE(target->text().contains(QChar(0x2026)));
    EXPECT_LE(target->fontMetrics().horizontalAdvance(target->text()), target->contentsRect().width());

    QComboBox *workspaces = view.workspacePopUpButton();
    // The row is looked up by its tip, since the item text is shortened and would not match the
    // full name.
    const int row = workspaces->findData(name, Qt::ToolTipRole);
    ASSERT_GE(row, 0);
    const QString shown = workspaces->itemText(row);
    EXPECT_TRUE(shown.startsWith(u"Start "_s) && shown.endsWith(u" end"_s) && shown.contains(QChar(0x2026)))
        << shown.toStdString();
    EXPECT_EQ(workspaces->itemData(row, Qt::AccessibleTextRole).toString(), name);
    // Its list is no wider than a modest line either.
    EXPECT_LE(workspaces->view()->sizeHintForColumn(0), sane);
    // Short texts stay whole.
    EXPECT_EQ(workspaces->itemText(workspaces->findText(u"Writing"_s)), u"Writing"_s);
    // A tip is set just for names that had to be shortened.
    EXPECT_FALSE(workspaces->itemData(workspaces->findText(u"Writing"_s), Qt::ToolTipRole).isValid());
}

TEST_F(AddResourceWindowTest, CandidatesOfKindsNotOfferedLeaveNothingToAdd)
{
    QMimeData message;
    message.setData(u"text/x-moz-url"_s, "imap://me@mail.example.org/fetch%3EUID%3E/INBOX%3E7\nHello");
    QList<ActionPointer> candidates = MultiActionTypeBuilder::buildActions(message);
    // Keeps the email candidate alone, a kind for which the menu has no row. That leaves no
    // current kind and a disabled button, and add() called directly has to refuse too.
    candidates.removeIf([](const ActionPointer &candidate) { return candidate->type()->identifier() != u"email"_s; });
    ASSERT_EQ(candidates.size(), 1);
    auto window = open(candidates);
    EXPECT_EQ(window->view().kindPopUpButton()->currentIndex(), -1);
    EXPECT_FALSE(window->view().addButton()->isEnabled());
    EXPECT_FALSE(window->controller().add());
    EXPECT_EQ(savedSummary().size(), 5);
}

// Each case picks a destination and a kind, replaces the title and clicks Add. The outcome is then
// checked in three places: the saved file, the workspace passed to onAdded and the resource at its
// end.
TEST_F(AddResourceWindowTest, AddsOneResourceWithTheEditedTitleAndSaves)
{
    const struct
    {
        const char *name;
        // 0 is the new workspace, 2 is Recent and 3 is Writing.
        int workspace; // row of the destination menu
        int kind; // row of the kind menu
        QString title; // typed over the proposed one
        QString newName;
        QStringList saved;
    } cases[] = {
        {"to an existing workspace", 3, 1, u"My projects"_s, {},
            {u"Writing: One, My projects"_s, u"Archive: "_s, u"Template: "_s, u"Recent: "_s, u"Never: "_s}},
        {"with an empty title", 2, 4, QString(), {},
            {u"Writing: One"_s, u"Archive: "_s, u"Template: "_s, u"Recent: "_s, u"Never: "_s}},
        {"to a new workspace named in the field", 0, 1, u"Projects"_s, u"Work"_s,
            {u"Writing: One"_s, u"Archive: "_s, u"Template: "_s, u"Recent: "_s, u"Never: "_s, u"Work: Projects"_s}},
        {"to a new workspace left unnamed", 0, 1, u"Projects"_s, {},
            {u"Writing: One"_s, u"Archive: "_s, u"Template: "_s, u"Recent: "_s, u"Never: "_s,
                u"New Workspace: Projects"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case keeps earlier additions out of the expected lists.
        makeStore(fixtureJson());
        auto window = open(folderCandidates());
        AddResourceView &view = window->view();
        WorkspacePointer destination;
        window->onAdded = [&destination](const WorkspacePointer &workspace) { destination = workspace; };
        choose(view.workspacePopUpButton(), c.workspace);
        choose(view.kindPopUpButton(), c.kind);
        // Clears the proposed title first; when the case's title is empty, nothing is typed and
        // the field stays empty.
        view.titleTextField()->selectAll();
        QTest::keyClick(view.titleTextField(), Qt::Key_Backspace);
        QTest::keyClicks(view.titleTextField(), c.title);
        QTest::keyClicks(view.newWorkspaceTextField(), c.newName);
        QTest::mouseClick(view.addButton(), Qt::LeftButton);
        EXPECT_FALSE(window->window()->isVisible());
        QTest::mouseClick(view.addButton(), Qt::LeftButton); // never twice
        EXPECT_EQ(savedSummary(), c.saved);
        ASSERT_TRUE(destination);
        const QString kind = c.kind == 1 ? u"folder"_s : u"terminal-directory"_s;
        ASSERT_FALSE(savedKinds(destination->name()).isEmpty());
        EXPECT_EQ(savedKinds(destination->name()).last(), kind);
        // The new resource is expected last: in Writing it follows "One".
        const auto *resource = qobject_cast<const Action *>(destination->elements().last().get());
        ASSERT_TRUE(resource);
        EXPECT_EQ(resource->name(), c.title);
    }
}

TEST_F(AddResourceWindowTest, EscapeClosesTheWindowAndAddsNothing)
{
    auto window = open(folderCandidates());
    // The spy must exist before the window closes, or the signal would be missed.
    QSignalSpy finished(window.get(), &ModalWindowController::finished);
    window->open();
    EXPECT_TRUE(window->window()->isModal());
    QTest::keyClicks(window->view().titleTextField(), u"typed"_s);
    QTest::keyClick(window->view().titleTextField(), Qt::Key_Escape);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(window->window()->isVisible());
    EXPECT_EQ(store->workspaces().size(), 5);
    // w-4 is the preselected destination, so it is where an unwanted resource would have landed.
    EXPECT_EQ(store->workspace(u"w-4"_s)->elements().size(), 0);
}
