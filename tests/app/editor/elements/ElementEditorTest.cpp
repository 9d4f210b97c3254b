/*
 * Hands resources and separators to an ElementEditor one after another and checks which pane
 * appears, which element that pane is bound to, and when older panes leave. The fixture installs
 * the services, builds elements in its store and records the id of whatever the editor asks to
 * run. Each test sets the animation preference first, then calls setElement and reads the result
 * through currentPane and panes. With animations on, the old and new panes overlap for a while, so
 * those tests wait in the event loop; with them off, the pane count is checked at once.
 */
#include "app/editor/elements/ElementEditor.h"
#include "app/editor/panes/AddressPanes.h"
#include "app/editor/panes/ApplicationPanes.h"
#include "app/editor/panes/LocalItemPane.h"
#include "framework/controls/DraggableImageView.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "platform/UserDefaults.h"
#include "tests/app/editor/panes/PaneTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pane_testing;
using namespace Qt::StringLiterals;

namespace {

// Member order matters here: the editor is built from the store, so the store is declared before
// it and is destroyed after it.
class ElementEditorTest : public ::testing::Test
{
protected:
    // The editor already exists when this runs, since members are built before SetUp, so it is
    // configured through setters before any element is shown.
    void SetUp() override
    {
        testing_support::desktop::isolate();
        services.install();
        // Short enough to keep the waits brief, yet long enough that both panes can still be
        // counted right after a change.
        editor.setFadeAnimationDuration(40ms);
        editor.resize(400, 500);
        // Notes the id only, so a test can check that a run was requested, and for which resource,
        // by looking at runs.
        editor.setResourceRunner([this](const ActionPointer &action) { runs.append(action->id()); });
    }

    // The preference lives in the standard defaults, not in the fixture, so each test states the
    // value it needs and does not rely on what another one left.
    static void setAnimations(bool on)
    {
        platform::UserDefaults::standard().setValue(ElementEditor::enableAnimationsKey(), on);
    }

    // The address is set before the resource enters the store. The cast is to a reference, so a
    // class that made another kind would throw and fail the test at this point.
    ActionPointer website(const QString &address, const QString &name)
    {
        auto kind = WebsiteAddressActionType::actionTypeClass()->make();
        dynamic_cast<WebsiteAddressActionType &>(*kind).setUrl(QUrl(address));
        return store.add(kind, name);
    }

    ActionPointer customURL(const QString &address, const QString &name)
    {
        auto kind = CustomURLActionType::actionTypeClass()->make();
        dynamic_cast<CustomURLActionType &>(*kind).setUrl(QUrl(address));
        return store.add(kind, name);
    }

    Services services;
    Store store;
    ElementEditor editor {store.store()};
    QStringList runs;
};

TEST_F(ElementEditorTest, EveryKindGetsItsOwnPaneBoundToTheResource)
{
    setAnimations(false);
    // Pairs the kind identifier given to addNew with the object name expected on the pane. A new
    // kind needs a row here to be covered.
    const struct
    {
        const char *kind;
        const char *pane;
    } cases[] = {
        {"file", "FileAction"},
        {"folder", "FolderAction"},
        {"application", "ApplicationAction"},
        {"website_address", "WebsiteAddressAction"},
        {"email", "EmailAction"},
        {"custom_url", "CustomURLAction"},
        {"terminal-directory", "TerminalDirectoryAction"},
        {"shortcut", "ShortcutResource"},
        {"action_resource", "ActionResource"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const ActionPointer resource = store.addNew(QString::fromLatin1(c.kind));
        editor.setElement(resource);
        // Asserted, not just expected, because the lines below use the pane. A count of one also
        // proves that the pane of the previous kind has gone.
        ASSERT_EQ(editor.panes().size(), 1);
        auto *pane = qobject_cast<ResourcePane *>(editor.currentPane());
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->objectName(), QString::fromLatin1(c.pane));
        EXPECT_EQ(pane->action(), resource.get());
        // Every control a user reaches has a name for assistive technologies.
        for (QWidget *control : pane->findChildren<QWidget *>()) {
            // findChildren searches the whole tree below the pane, so controls nested in boxes are
            // checked too. Plain containers and labels fall through, as only the listed control
            // classes need a name.
            const bool isControl = qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
                || qobject_cast<QComboBox *>(control) || qobject_cast<QMenu *>(control)
                || qobject_cast<ClickableTextField *>(control) || qobject_cast<DraggableImageView *>(control);
            if (isControl) {
                EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className() << " "
                                                                  << control->objectName().toStdString();
            }
        }
    }
}

TEST_F(ElementEditorTest, SwitchingKindsFadesToTheNewPaneAndCarriesNothingOver)
{
    setAnimations(true);
    const ActionPointer site = website(u"https://kivora.example/"_s, u"Kivora"_s);
    const ActionPointer custom = customURL(u"notes://today"_s, u"Notes"_s);
    editor.setElement(site);
    // Lets the first pane settle, so that the two panes counted after the next change are the
    // website pane and its successor.
    ASSERT_TRUE(testing_support::waitUntil([&] { return editor.panes().size() == 1; }));
    QWidget *first = editor.currentPane();
    EXPECT_TRUE(qobject_cast<WebsiteAddressPane *>(first));

    editor.setElement(custom);
    // Both are there while the fade runs, the new one on top and starting transparent.
    ASSERT_EQ(editor.panes().size(), 2);
    QWidget *second = editor.currentPane();
    // The last entry of the list is the current pane, which is how the test reads the stacking
    // order.
    EXPECT_EQ(editor.panes().constLast(), second);
    // Read straight after setElement with no turn of the event loop between, so the fade has had
    // no chance to finish.
    EXPECT_LT(PaneAlpha::alpha(second), 1.0);
    auto *customPane = qobject_cast<CustomURLPane *>(second);
    ASSERT_TRUE(customPane);
    EXPECT_EQ(customPane->action(), custom.get());
    EXPECT_EQ(part<QLabel>(second, "urlLabel")->text(), u"notes://today"_s);

    ASSERT_TRUE(testing_support::waitUntil([&] { return editor.panes().size() == 1; }));
    EXPECT_EQ(editor.panes().constFirst(), second);
    // Waited for separately: the old pane being gone does not by itself say that the new one has
    // reached full opacity.
    EXPECT_TRUE(testing_support::waitUntil([&] { return PaneAlpha::alpha(second) == 1.0; }));
    // Neither resource took anything of the other.
    EXPECT_EQ(dynamic_cast<WebsiteAddressActionType &>(*site->type()).url(), QUrl(u"https://kivora.example/"_s));
    EXPECT_EQ(dynamic_cast<CustomURLActionType &>(*custom->type()).url(), QUrl(u"notes://today"_s));
    EXPECT_EQ(site->name(), u"Kivora"_s);
    EXPECT_EQ(custom->name(), u"Notes"_s);
}

// Three changes follow each other without the event loop running, so the later ones arrive while
// the first fade is still pending.
TEST_F(ElementEditorTest, QuickChangesLeaveOnlyTheNewestPaneOnceTheFadesEnd)
{
    setAnimations(true);
    const ActionPointer a = website(u"https://a.example/"_s, u"A"_s);
    const ActionPointer b = customURL(u"b://b"_s, u"B"_s);
    const auto separator = store.addElement(std::make_shared<Separator>(u"C"_s));
    editor.setElement(a);
    editor.setElement(b);
    editor.setElement(separator);
    // At least two, not exactly three: whether the middle pane is kept during the fades is left
    // open. What counts is that one remains and that it belongs to the separator.
    EXPECT_GE(editor.panes().size(), 2);
    ASSERT_TRUE(testing_support::waitUntil([&] { return editor.panes().size() == 1; }));
    EXPECT_TRUE(qobject_cast<SeparatorPane *>(editor.currentPane()));
}

TEST_F(ElementEditorTest, WithoutAnimationsAChangeLeavesExactlyOnePane)
{
    setAnimations(false);
    const ActionPointer a = website(u"https://a.example/"_s, u"A"_s);
    const ActionPointer b = customURL(u"b://b"_s, u"B"_s);
    editor.setElement(a);
    editor.setElement(b);
    EXPECT_EQ(editor.panes().size(), 1);
    EXPECT_EQ(PaneAlpha::alpha(editor.currentPane()), 1.0);
    // With true the current pane goes as well, so the list ends up empty and not with one entry.
    // The short spin gives the removal a turn of the event loop.
    editor.removeOldPanes(true);
    testing_support::spinEventLoop(10ms);
    EXPECT_TRUE(editor.panes().isEmpty());
}

TEST_F(ElementEditorTest, TheSameElementKeepsItsPaneAndNoneChangesNothing)
{
    setAnimations(false);
    const ActionPointer a = website(u"https://a.example/"_s, u"A"_s);
    editor.setElement(a);
    QWidget *pane = editor.currentPane();
    // A copy of the same resource: the pane stays and shows the copy.
    QJsonObject form = a->jsonObject();
    // QJsonObject has value semantics, so this is a copy of the nested object. It has to be put
    // back into the form after the change, or the new address would be lost.
    QJsonObject type = form.value(u"type"_s).toObject();
    type.insert(u"url"_s, u"https://copy.example/"_s);
    form.insert(u"type"_s, type);
    const ActionPointer copy = *Action::fromJson(form);
    // The premise of the test: two different objects with one id count as the same element.
    ASSERT_EQ(copy->id(), a->id());
    editor.setElement(copy);
    EXPECT_EQ(editor.currentPane(), pane);
    // Keeping the widget is not enough. It must point to the copy, or later edits would land in
    // the object that was replaced.
    EXPECT_EQ(qobject_cast<ResourcePane *>(pane)->action(), copy.get());
    EXPECT_EQ(part<QLabel>(pane, "urlLabel")->text(), u"https://copy.example/"_s);
    // Null is not a request to clear: the last pane stays as it was.
    editor.setElement(nullptr);
    EXPECT_EQ(editor.currentPane(), pane);
    EXPECT_EQ(editor.panes().size(), 1);
}

TEST_F(ElementEditorTest, TheSeparatorPaneEditsTheSelectedSeparator)
{
    setAnimations(false);
    const auto separator = store.addElement(std::make_shared<Separator>(u"Before"_s));
    editor.setElement(separator);
    auto *pane = qobject_cast<SeparatorPane *>(editor.currentPane());
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->separator(), separator.get());
    // isHidden tells whether the widget itself was hidden. isVisible would be false in either case
    // here, because the editor is never shown.
    EXPECT_TRUE(part<QWidget>(&editor, "launchArea")->isHidden());
    auto *field = part<QLineEdit>(pane, "titleTextField");
    EXPECT_EQ(field->text(), u"Before"_s);
    // setText does not emit textEdited, so the signal is sent by hand. The field is empty while
    // the signal carries "After", so the title can only have come from the signal's argument.
    field->setText(QString());
    Q_EMIT field->textEdited(u"After"_s);
    EXPECT_EQ(separator->title(), u"After"_s);
    // A separator is not run.
    editor.runCurrentResource();
    EXPECT_TRUE(runs.isEmpty());
}

TEST_F(ElementEditorTest, TheLaunchModeFollowsChangesOfTheShownResourceOnly)
{
    setAnimations(false);
    const ActionPointer shown = website(u"https://a.example/"_s, u"A"_s);
    const ActionPointer other = website(u"https://b.example/"_s, u"B"_s);
    editor.setElement(shown);
    QComboBox *launch = editor.launchMenuPopUpButton();
    EXPECT_FALSE(part<QWidget>(&editor, "launchArea")->isHidden());
    // The pop-up's rows follow the numeric values of Action::Launch, so an index can be compared
    // with the enum directly. Reordering either one breaks this match.
    EXPECT_EQ(launch->currentIndex(), int(Action::Launch::manually));

    shown->setLaunch(Action::Launch::onFinish);
    EXPECT_EQ(launch->currentIndex(), int(Action::Launch::onFinish));
    // Uses a mode different from the one on show, so a change leaking in from the other resource
    // would move the index.
    other->setLaunch(Action::Launch::onStart);
    EXPECT_EQ(launch->currentIndex(), int(Action::Launch::onFinish));

    // Chosen in the pop-up: written into the resource and saved.
    launch->setCurrentIndex(int(Action::Launch::onStart));
    // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so the test
    // emits it.
    Q_EMIT launch->activated(int(Action::Launch::onStart));
    EXPECT_EQ(shown->launch(), Action::Launch::onStart);
    // Saving happens later, so the stored form is polled. Either a number or the text form is
    // accepted, and the default of -1 keeps a missing or textual value from being read as mode 0.
    EXPECT_TRUE(Store::waitForStored(shown->id(), [](const QJsonObject &stored) {
        return stored.value(u"launch"_s).toInt(-1) == int(Action::Launch::onStart)
            || stored.value(u"launch"_s).toString() == Action::jsonText(Action::Launch::onStart);
    })) << qPrintable(QString::fromUtf8(QJsonDocument(Store::stored(shown->id())).toJson()));

    part<QPushButton>(&editor, "runResourceButton")->click();
    EXPECT_EQ(runs, QStringList {shown->id()});
}

TEST_F(ElementEditorTest, ReloadingShowsANewPaneForTheSameElement)
{
    setAnimations(false);
    const ActionPointer a = website(u"https://a.example/"_s, u"A"_s);
    editor.setElement(a);
    // A QPointer becomes null when its widget is deleted, so the comparison below never uses a
    // stale address, which a new pane could happen to reuse.
    QPointer<QWidget> before = editor.currentPane();
    // Created after the first setElement, so it counts only the pane shown by the reload.
    QSignalSpy shown(&editor, &ElementEditor::paneShown);
    editor.reloadElementEditor();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_NE(editor.currentPane(), before.data());
    EXPECT_EQ(editor.panes().size(), 1);
}

} // namespace
