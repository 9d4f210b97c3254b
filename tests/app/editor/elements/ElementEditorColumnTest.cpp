#include "app/editor/elements/ElementEditor.h"
#include "app/editor/elements/ElementEditorColumnView.h"
#include "app/editor/panes/AddressPanes.h"
#include "app/editor/panes/ApplicationPanes.h"
#include "app/editor/panes/ResourcePane.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "platform/UserDefaults.h"
#include "tests/app/editor/panes/PaneTestSupport.h"
#include "tests/app/editor/window/EditorWindowTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The element editor in its place: the right-hand column of a real editor window, following
// the window's selection.
class ElementEditorColumnTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first; the store, the window and the selection used below come from
        // it.
        EditorFixture::SetUp();
        services.install();
        // With animations off, a change of selection takes full effect at once and can be checked
        // on the next line. The second test turns them on for some of its cases.
        platform::UserDefaults::standard().setValue(ElementEditor::enableAnimationsKey(), false);
        EditorColumnFactories columns = EditorColumnFactories::simple();
        // Only this column uses the factory of the real application. The factories have to be
        // complete before `serve()` takes them.
        columns.elementEditor = EditorColumnFactories::defaults().elementEditor;
        serve(columns);
        window().show();
        workspace = store->workspaces().at(0);
        selection().setWorkspace(workspace);
    }

    // Looks the editor up through the split view on every call, so the tests work with whatever
    // column the window has at that moment.
    ElementEditor &editor() const
    {
        auto *column = qobject_cast<ElementEditorColumnView *>(split().elementEditorColumn());
        EXPECT_TRUE(column);
        return *column->elementEditor();
    }

    // Appends to the list and hands the whole list back, so the change goes through `setElements`.
    // Returns the same object with its own type, which lets a test compare a pane's element by
    // address.
    template <typename Element>
    std::shared_ptr<Element> add(std::shared_ptr<Element> element)
    {
        QList<WorkspaceElementPointer> elements = workspace->elements();
        elements.append(element);
        workspace->setElements(elements);
        return element;
    }

    pane_testing::Services services;
    WorkspacePointer workspace;
};

TEST_F(ElementEditorColumnTest, TheSelectedElementsPaneFollowsTheSelection)
{
    auto kind = CustomURLActionType::actionTypeClass()->make();
    // The cast is to a reference, so a wrong type would throw here instead of giving a null
    // pointer.
    dynamic_cast<CustomURLActionType &>(*kind).setUrl(QUrl(u"notes://today"_s));
    const auto resource = add(std::make_shared<Action>(
        u"custom-1"_s, u"Notes"_s, Action::Launch::manually, false, true, kind, 0, std::nullopt));
    const auto separator = add(std::make_shared<Separator>(u"Later"_s));

    ASSERT_TRUE(selection().setElement(resource));
    auto *pane = qobject_cast<CustomURLPane *>(editor().currentPane());
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->action(), resource.get());
    EXPECT_TRUE(pane->isVisible());

    ASSERT_TRUE(selection().setElement(separator));
    auto *separatorPane = qobject_cast<SeparatorPane *>(editor().currentPane());
    ASSERT_TRUE(separatorPane);
    EXPECT_EQ(separatorPane->separator(), separator.get());
    // The pane of the element selected before must be gone, not merely covered by the new one.
    EXPECT_EQ(editor().panes().size(), 1);

    // The application object's reload (a volume came or went) shows a new pane.
    QPointer<QWidget> before = editor().currentPane();
    served->services().editor->reloadElementEditor();
    EXPECT_NE(editor().currentPane(), before.data());
    EXPECT_TRUE(qobject_cast<SeparatorPane *>(editor().currentPane()));

    // Nothing selected: no pane stays behind.
    selection().setElement(nullptr);
    // Lets delayed work run, so that a pane put back late would be noticed.
    testing_support::spinEventLoop(10ms);
    EXPECT_FALSE(selection().element());
    EXPECT_TRUE(editor().panes().isEmpty()) << editor().panes().size();
    ASSERT_TRUE(selection().setElement(resource));
    EXPECT_TRUE(qobject_cast<CustomURLPane *>(editor().currentPane()));
}

// The element shown last, selected again after the selection went empty (deselected, or
// another workspace and back), gets its pane again: the editor never stays blank.
TEST_F(ElementEditorColumnTest, TheSameElementSelectedAgainAfterNothingShowsItsPaneAgain)
{
    // Needs a store with at least two workspaces.
    const WorkspacePointer other = store->workspaces().at(1);
    const auto resource = add(std::make_shared<Action>(u"custom-2"_s, u"Notes"_s, Action::Launch::manually, false,
        true, CustomURLActionType::actionTypeClass()->make(), 0, std::nullopt));
    // Two ways to empty the selection, each with and without fading. The names appear in the
    // failure messages.
    const struct
    {
        const char *name;
        bool animations;
        std::function<void()> emptySelection;
    } cases[] = {
        {"deselected", false, [this] { selection().setElement(nullptr); }},
        {"deselected, fading", true, [this] { selection().setElement(nullptr); }},
        {"another workspace", false, [&] { selection().setWorkspace(other); }},
        {"another workspace, fading", true, [&] { selection().setWorkspace(other); }},
    };
    for (const auto &c : cases) {
        // Written before the selection changes, so the panes of this case already follow it.
        platform::UserDefaults::standard().setValue(ElementEditor::enableAnimationsKey(), c.animations);
        // A short fade keeps the wait for full opacity brief.
        editor().setFadeAnimationDuration(20ms);
        selection().setWorkspace(workspace);
        ASSERT_TRUE(selection().setElement(resource)) << c.name;
        ASSERT_TRUE(editor().currentPane()) << c.name;
        c.emptySelection();
        // Checked without waiting, also with fading on: the old pane has to leave the list at
        // once, even if a fade is set.
        EXPECT_TRUE(editor().panes().isEmpty()) << c.name;
        // Changes something only after the cases that went to the other workspace; the element can
        // be selected only in its own.
        selection().setWorkspace(workspace);
        ASSERT_TRUE(selection().setElement(resource)) << c.name;
        auto *pane = qobject_cast<CustomURLPane *>(editor().currentPane());
        ASSERT_TRUE(pane) << c.name;
        EXPECT_EQ(pane->action(), resource.get()) << c.name;
        EXPECT_EQ(editor().panes().size(), 1) << c.name;
        // Asks whether the button would show within the editor, regardless of what is around the
        // editor.
        EXPECT_TRUE(editor().launchMenuPopUpButton()->isVisibleTo(&editor())) << c.name;
        // The pane could be deleted while the wait runs. The null check before reading its opacity
        // then makes the wait fail instead of touching a dead pane.
        const QPointer<QWidget> shown(pane);
        EXPECT_TRUE(testing_support::waitUntil([&] { return shown && PaneAlpha::alpha(shown) == 1.0; })) << c.name;
        EXPECT_TRUE(pane->isVisible()) << c.name;
        // Empties the selection again, so the next case starts without a pane.
        selection().setElement(nullptr);
        EXPECT_TRUE(editor().panes().isEmpty()) << c.name;
    }
}

} // namespace
