/*
 * Renders the element editor once for each prepared resource and saves each picture as a PNG. The
 * test first builds a small isolated desktop with applications, documents and a plugin bundle,
 * then fills a Store with resources that point at them, including new ones and one whose file is
 * gone. A single window hosts one ElementEditor, which is given the elements in turn, left to
 * settle and grabbed. The fixtures and settings have to be in place before the editor is built,
 * since the panes draw on them.
 */
#include "app/editor/elements/ElementEditor.h"
#include "app/editor/panes/LocalItemPane.h"
#include "app/resources/kinds/ApplicationActionType.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/EmailActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/FolderActionType.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/TerminalDirectoryActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "platform/UserDefaults.h"
#include "tests/app/editor/panes/PaneTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/PluginBundleFixture.h"

#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pane_testing;
using namespace Qt::StringLiterals;
namespace desktop = testing_support::desktop;

namespace {

// Pictures of every pane in the element editor, written only when QUILLARY_PANE_SCREENSHOTS
// names a folder (run under a real display: xcb on Xvfb). Previews come from the program's own
// preview controller.
TEST(PaneScreenshots, EveryKindsPane)
{
    const QString folder = qEnvironmentVariable("QUILLARY_PANE_SCREENSHOTS");
    // Checked before anything is written, so an ordinary test run leaves no fixtures behind and
    // counts as skipped rather than passed.
    if (folder.isEmpty())
        GTEST_SKIP() << "set QUILLARY_PANE_SCREENSHOTS to a folder to write the pictures";
    desktop::isolate();
    const QString editorEntry =
        desktop::writeEntry({u"org.example.TextEditor.desktop"_s, u"Text Editor"_s, u"true"_s, {u"text/plain"_s}, {},
            u"accessories-text-editor"_s, {}});
    desktop::writeEntry({u"org.example.Notes.desktop"_s, u"Notes"_s, u"true"_s, {u"text/plain"_s}, {}, {}, {}});
    const QString calendar = desktop::writeEntry(
        {u"org.example.Calendar.desktop"_s, u"Calendar"_s, u"true"_s, {}, {}, u"x-office-calendar"_s, {}});
    desktop::writeEntry({u"org.example.Terminal.desktop"_s, u"Terminal"_s, u"true"_s, {}, {u"System"_s, u"TerminalEmulator"_s},
        u"utilities-terminal"_s, {}});
    // Two entries handle text/plain, so the default decides which of them opens the notes file.
    desktop::writeDefaults({{u"text/plain"_s, u"org.example.TextEditor.desktop"_s}});
    desktop::waitUntilTheRegistryHasTheWrites();
    platform::UserDefaults::standard().setValue(u"defaultTerminalAppPath"_s, u"org.example.Terminal.desktop"_s);
    // With animations off, a grab cannot catch a pane halfway through a transition.
    platform::UserDefaults::standard().setValue(ElementEditor::enableAnimationsKey(), false);

    const QString root = testing_support::temporaryRoot() + u"/Documents"_s;
    // One call creates both folders: Projects is shown in the folder pane and Projects/Quillary in
    // the terminal pane.
    QDir().mkpath(root + u"/Projects/Quillary"_s);
    QFile notes(root + u"/Meeting notes.txt"_s);
    notes.open(QIODevice::WriteOnly);
    notes.write("Agenda\n");
    // The QFile object lives until the test ends, so without this close the text could stay in its
    // buffer while the preview reads an empty file.
    notes.close();
    const QString plugin = testing_support::writePluginBundle(testing_support::temporaryRoot() + u"/Plugins"_s,
        u"Timer"_s, u"timer"_s, u"<key>IsQuillaryAction</key><true/><key>CanEdit</key><true/>"_s, false);

    Store store;
    auto website = WebsiteAddressActionType::actionTypeClass()->make();
    // make() hands back the general kind, so the cast is needed to reach setUrl. Casting to a
    // reference throws std::bad_cast if the class made something else.
    dynamic_cast<WebsiteAddressActionType &>(*website).setUrl(QUrl(u"https://www.example.org/docs"_s));
    auto custom = CustomURLActionType::actionTypeClass()->make();
    dynamic_cast<CustomURLActionType &>(*custom).setUrl(QUrl(u"notes://open/today"_s));
    auto email = EmailActionType::actionTypeClass()->make();
    dynamic_cast<EmailActionType &>(*email).setEmailTitle(u"Re: Quarterly planning"_s);
    // %3C and %3E are the percent-encoded angle brackets around the message's identifier.
    dynamic_cast<EmailActionType &>(*email).setUrl(QUrl(u"message:%3C1234@example.org%3E"_s));
    auto shortcut = ShortcutActionType::fromResourceIdentifier(u"Morning Routine"_s);
    const QString gone = root + u"/Old report.txt"_s;
    // The temporary QFile closes at the end of the statement and leaves an empty file for the kind
    // to be made from.
    QFile(gone).open(QIODevice::WriteOnly);
    // The order matters: the kind is made and its path asked for while the file exists, and only
    // then is the file removed. The resource therefore refers to something that was once there,
    // which is what the file-missing picture shows.
    auto goneKind = FileActionType::fromUrl(QUrl::fromLocalFile(gone));
    (void)goneKind->path();
    QFile::remove(gone);

    struct Shot
    {
        QString name;
        WorkspaceElementPointer element;
        // True clicks the pane's options button before the picture is taken. Entries that leave it
        // out keep the options as the pane first shows them.
        bool options = false;
    };
    // The two entries for the notes file are separate resources, so opening the options for one
    // picture cannot alter the other.
    const QList<Shot> shots = {
        {u"file"_s, store.add(FileActionType::fromUrl(QUrl::fromLocalFile(root + u"/Meeting notes.txt"_s)), u"Meeting notes"_s)},
        {u"file-options"_s, store.add(FileActionType::fromUrl(QUrl::fromLocalFile(root + u"/Meeting notes.txt"_s)), u"Meeting notes"_s), true},
        {u"file-missing"_s, store.add(goneKind, u"Old report"_s)},
        {u"file-new"_s, store.addNew(u"file"_s)},
        {u"folder"_s, store.add(FolderActionType::fromUrl(QUrl::fromLocalFile(root + u"/Projects"_s)), u"Projects"_s)},
        {u"application"_s, store.add(ApplicationActionType::fromUrl(QUrl::fromLocalFile(calendar)), u"Calendar"_s)},
        {u"application-new"_s, store.addNew(u"application"_s)},
        {u"website"_s, store.add(website, u"example.org"_s)},
        {u"website-new"_s, store.addNew(u"website_address"_s)},
        {u"email"_s, store.add(email, u"Quarterly planning"_s)},
        {u"custom-url"_s, store.add(custom, u"Today's notes"_s)},
        {u"terminal"_s, store.add(TerminalDirectoryActionType::actionTypeClass()->fromURL(
                              QUrl::fromLocalFile(root + u"/Projects/Quillary"_s)), u"Quillary (Terminal)"_s)},
        {u"shortcut"_s, store.add(shortcut, u"Morning Routine"_s), true},
        {u"plugin"_s, store.add(WorkspaceActionActionType::actionTypeClass()->fromURL(QUrl::fromLocalFile(plugin)), u"Timer"_s)},
        {u"separator"_s, store.addElement(std::make_shared<Separator>(u"Afternoon"_s))},
    };
    Q_UNUSED(editorEntry);

    QWidget window;
    window.setWindowTitle(u"Element editor"_s);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The editor is on the stack and also has the window as its parent. Declared after the window,
    // it is destroyed first and detaches itself; in the opposite order the window would delete an
    // object it does not own.
    ElementEditor editor(store.store(), &window);
    layout->addWidget(&editor);
    // One fixed size for the window keeps the pictures comparable.
    window.resize(380, 560);
    window.show();
    for (const Shot &shot : shots) {
        editor.setElement(shot.element);
        if (shot.options) {
            // The button is searched for in the pane that setElement has just put up, so this must
            // follow it. A pane without the button is pictured as it is.
            if (auto *options = editor.currentPane()->findChild<QPushButton *>(u"advancedButton"_s))
                options->click();
        }
        // Previews arrive from the preview controller's queues.
        testing_support::spinEventLoop(std::chrono::milliseconds(1500));
        // The shot file-options becomes panes-file-options.png. The folder is not created here, so
        // a missing one makes save() return false; the failure names the shot and the loop goes on
        // to the next.
        EXPECT_TRUE(window.grab().save(folder + u"/panes-"_s + shot.name + u".png"_s)) << shot.name.toStdString();
    }
}

} // namespace
