#include "app/editor/panes/LocalItemPane.h"
#include "app/editor/panes/PaneFactory.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "app/resources/kinds/ActionTypeImages.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/FolderActionType.h"
#include "app/resources/kinds/TerminalDirectoryActionType.h"
#include "framework/controls/DraggableImageView.h"
#include "tests/app/editor/panes/PaneTestSupport.h"
#include "platform/UserDefaults.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace pane_testing;
using namespace Qt::StringLiterals;
namespace desktop = testing_support::desktop;

namespace {

// Creates the parent folders first, because QFile does not make them. The file is closed when the
// function returns, so its content is on disk before a caller uses the path. An existing file is
// overwritten.
QString makeFile(const QString &relative, const QByteArray &content = "text")
{
    const QString path = testing_support::temporaryRoot() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

// Also succeeds for a folder that is already there, and returns the path below the temporary root.
QString makeFolder(const QString &relative)
{
    const QString path = testing_support::temporaryRoot() + QLatin1Char('/') + relative;
    QDir().mkpath(path);
    return path;
}

// Two applications take text/plain and Editor is the default for it. That gives file resources
// something to open with and the application menu a choice besides the default. No terminal is
// registered, which the terminal test relies on for its first check.
class LocalItemPanes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop::isolate();
        desktop::writeRecordingEntry(u"org.example.Editor.desktop"_s, u"Editor"_s, u"%F"_s, {u"text/plain"_s});
        desktop::writeRecordingEntry(u"org.example.Viewer.desktop"_s, u"Viewer"_s, u"%F"_s, {u"text/plain"_s});
        desktop::writeDefaults({{u"text/plain"_s, u"org.example.Editor.desktop"_s}});
        // The services are installed after this wait, so that the tests start with a registry that
        // knows both applications.
        desktop::waitUntilTheRegistryHasTheWrites();
        services.install();
    }

    Services services;
    Store store;
};

// What each of the three panes is called and what its parts are, and what a taken item
// renames a resource to.
struct LocalKindCase
{
    const char *kind;
    const char *pane;
    const char *imageView;
    const char *nameField;
    const char *well;
    // Decides whether a test makes a folder or a file for the pane to take.
    bool folder;
    const char *unavailable;
    // Works out the expected name from the item's path. A plain function pointer is enough because
    // the lambdas in the table capture nothing.
    QString (*nameFor)(const QString &path);
};

// For notes.txt the file row expects "notes", since completeBaseName() drops the last suffix. For
// a folder called Code the folder row expects "Code" and the terminal row "Code (Terminal)". The
// file pane also names its well and its image differently from the other two.
const LocalKindCase localKindCases[] = {
    {"file", "FileAction", "fileImageView", "fileNameTextField", "dragAndDropFileImageView", false,
        "File is not available.", [](const QString &path) { return QFileInfo(path).completeBaseName(); }},
    {"folder", "FolderAction", "folderImageView", "folderNameTextField", "dragAndDropImageView", true,
        "Folder is not available.", [](const QString &path) { return QFileInfo(path).fileName(); }},
    {"terminal-directory", "TerminalDirectoryAction", "folderImageView", "folderNameTextField",
        "dragAndDropImageView", true, "Folder is not available.",
        [](const QString &path) -> QString { return QFileInfo(path).fileName() + u" (Terminal)"_s; }},
};

// The starting point is a resource with its default name and no item, so the drop is free to
// rename it.
TEST_F(LocalItemPanes, ANewResourceShowsTheWellAndADroppedItemIsTakenRenamedAndSaved)
{
    for (const LocalKindCase &c : localKindCases) {
        SCOPED_TRACE(c.kind);
        const ActionPointer resource = store.addNew(QString::fromLatin1(c.kind));
        // The pane comes from the factory by the identifier the kind reports, so the link between
        // kind and pane is tested along with the pane. The unique_ptr owns the result.
        std::unique_ptr<ResourcePane> pane(PaneFactory::makeResourcePane(resource->type()->paneIdentifier()));
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->objectName(), QString::fromLatin1(c.pane));
        pane->setAction(resource.get());
        auto *well = part<DraggableImageView>(pane.get(), c.well);
        auto *image = part<PaneImageView>(pane.get(), c.imageView);
        auto *name = part<QLabel>(pane.get(), c.nameField);
        ASSERT_TRUE(well && image && name);
        EXPECT_FALSE(well->isHidden());
        EXPECT_TRUE(image->isHidden());

        // The kind is part of the path, so no round meets an item that another one made.
        const QString item = c.folder ? makeFolder(u"items/%1/Code"_s.arg(QLatin1String(c.kind)))
                                      : makeFile(u"items/%1/notes.txt"_s.arg(QLatin1String(c.kind)));
        const auto data = urlData({QUrl::fromLocalFile(item)});
        ASSERT_TRUE(dropOn(well, *data));

        EXPECT_EQ(resource->name(), c.nameFor(item));
        EXPECT_FALSE(image->isHidden());
        // The picture is the one the services supply, which shows that the pane asked for a
        // preview instead of drawing one of its own.
        EXPECT_EQ(image->image(), Services::previewImage());
        EXPECT_EQ(name->text(), QFileInfo(item).fileName());
        // The well stays where it was, transparent, and still takes drops.
        EXPECT_FALSE(well->isHidden());
        // Full transparency lets the item's image show through while the well remains a drop
        // target. Hiding it would end that, which is why isHidden() and the alpha are checked
        // separately.
        EXPECT_EQ(PaneAlpha::alpha(well), 0.0);
        // The name and the path must both be in the same stored object, so a save that caught just
        // one of the two changes does not pass. On failure the stored JSON is printed.
        EXPECT_TRUE(Store::waitForStored(resource->id(), [&](const QJsonObject &stored) {
            return stored.value(u"name"_s).toString() == c.nameFor(item)
                && stored.value(u"type"_s).toObject().value(u"lastAvailablePath"_s).toString() == item;
        })) << qPrintable(QString::fromUtf8(QJsonDocument(Store::stored(resource->id())).toJson()));
    }
}

// The counterpart of the renaming test: the drop is just as valid, but the resource starts with a
// name that is not its kind's default.
TEST_F(LocalItemPanes, ANameTheUserGaveStaysWhenAnItemIsTaken)
{
    for (const LocalKindCase &c : localKindCases) {
        SCOPED_TRACE(c.kind);
        const auto kindClass = ActionTypeStore().actionTypeClass(QString::fromLatin1(c.kind));
        const ActionPointer resource = store.add(kindClass->make(), u"My own name"_s);
        std::unique_ptr<ResourcePane> pane(PaneFactory::makeResourcePane(resource->type()->paneIdentifier()));
        pane->setAction(resource.get());
        const QString item = c.folder ? makeFolder(u"kept/%1/Build"_s.arg(QLatin1String(c.kind)))
                                      : makeFile(u"kept/%1/build.txt"_s.arg(QLatin1String(c.kind)));
        ASSERT_TRUE(dropOn(part<DraggableImageView>(pane.get(), c.well), *urlData({QUrl::fromLocalFile(item)})));
        EXPECT_EQ(resource->name(), u"My own name"_s);
        // Makes sure the item was in fact taken. Otherwise a refused drop would keep the name too
        // and the check above would prove nothing.
        EXPECT_FALSE(resource->type()->fileManagerURL().value_or(QUrl()).isEmpty());
    }
}

// A refused drop must return false and also leave the kind without an item, so both are checked
// for each row.
TEST_F(LocalItemPanes, TheWellRefusesTwoItemsAndItemsOfAnotherKind)
{
    const QString file = makeFile(u"refused/a.txt"_s);
    const QString otherFile = makeFile(u"refused/b.txt"_s);
    const QString folder = makeFolder(u"refused/folder"_s);
    struct Case
    {
        const char *kind;
        const char *well;
        QList<QUrl> urls;
    };
    // The rows refuse for different reasons: too many items, a web address, or a file where a
    // folder is wanted. In the row with two folders the second is the parent, reached through
    // "..", which exists and is a folder, so the number of items is what rules it out.
    const Case cases[] = {
        {"file", "dragAndDropFileImageView", {QUrl::fromLocalFile(file), QUrl::fromLocalFile(otherFile)}},
        {"file", "dragAndDropFileImageView", {QUrl(u"https://example.org/"_s)}},
        {"folder", "dragAndDropImageView", {QUrl::fromLocalFile(file)}},
        {"folder", "dragAndDropImageView", {QUrl::fromLocalFile(folder), QUrl::fromLocalFile(folder + u"/.."_s)}},
        {"terminal-directory", "dragAndDropImageView", {QUrl::fromLocalFile(file)}},
        {"terminal-directory", "dragAndDropImageView", {QUrl(u"https://example.org/"_s)}},
    };
    for (const Case &c : cases) {
        // The kind alone would not tell the rows apart, so the URLs are added to the trace.
        SCOPED_TRACE(std::string(c.kind) + " " + QUrl::toStringList(c.urls).join(u' ').toStdString());
        const ActionPointer resource = store.addNew(QString::fromLatin1(c.kind));
        std::unique_ptr<ResourcePane> pane(PaneFactory::makeResourcePane(resource->type()->paneIdentifier()));
        pane->setAction(resource.get());
        EXPECT_FALSE(dropOn(part<DraggableImageView>(pane.get(), c.well), *urlData(c.urls)));
        EXPECT_FALSE(resource->type()->hasResource());
    }
}

// The order of steps matters: make the item, build the kind from it, read its URL once, delete the
// item, and only then show the pane.
TEST_F(LocalItemPanes, AGoneItemShowsTheWarningWithItsLastPathAndDisablesRevealing)
{
    for (const LocalKindCase &c : localKindCases) {
        SCOPED_TRACE(c.kind);
        const QString item = c.folder ? makeFolder(u"gone/%1/Projects"_s.arg(QLatin1String(c.kind)))
                                      : makeFile(u"gone/%1/report.txt"_s.arg(QLatin1String(c.kind)));
        const auto kindClass = ActionTypeStore().actionTypeClass(QString::fromLatin1(c.kind));
        const ActionPointer resource = store.add(kindClass->fromURL(QUrl::fromLocalFile(item)), u"Gone"_s);
        ASSERT_TRUE(resource->type());
        // Read once while it exists, as showing it anywhere would: the last path is kept.
        ASSERT_TRUE(resource->type()->fileManagerURL());
        // A folder and a file need different calls to delete them. Both return bool, so they fit
        // in one conditional expression, whose value is not used.
        c.folder ? QDir(item).removeRecursively() : QFile::remove(item);

        std::unique_ptr<ResourcePane> pane(PaneFactory::makeResourcePane(resource->type()->paneIdentifier()));
        pane->setAction(resource.get());
        auto *box = part<QFrame>(pane.get(), "invalidActionBox");
        auto *text = part<QLabel>(pane.get(), "invalidActionTextField");
        EXPECT_FALSE(box->isHidden());
        // The expected path is the one the item had before it was deleted, which the kind can no
        // longer find on disk.
        EXPECT_EQ(text->text(), QString::fromLatin1(c.unavailable) + QLatin1Char('\n') + item);
        EXPECT_EQ(part<PaneImageView>(pane.get(), c.imageView)->image(),
            ActionTypeImages::named(u"no-resource"_s));
        EXPECT_FALSE(part<QAction>(pane.get(), "revealInFinderMenuItem")->isEnabled());
        // Not each of these panes has to have an options button, so a null result is skipped.
        // Where there is one, it is hidden, as options for an item that is gone serve no purpose.
        if (auto *options = part<QPushButton>(pane.get(), "advancedButton")) {
            EXPECT_TRUE(options->isHidden());
        }
        // A gone item gets the fixed picture, so no preview may be asked for. The list is not
        // cleared between rounds and therefore covers the earlier kinds as well.
        EXPECT_TRUE(services.previewRequests.isEmpty());
    }
}

// With an empty path the line break goes together with the placeholder, leaving "File is not
// available." alone. With "/a b/" the path follows on a second line, its space unchanged.
TEST_F(LocalItemPanes, ThereIsNoTrailingLineWithoutALastPath)
{
    EXPECT_EQ(unavailableMessage(u"File is not available.\n%1"_s, QString()), u"File is not available."_s);
    EXPECT_EQ(unavailableMessage(u"File is not available.\n%1"_s, u"/a b/"_s), u"File is not available.\n/a b/"_s);
}

TEST_F(LocalItemPanes, ClickingTheWellChoosesAnItemAndAFileTheKindRefusesIsReported)
{
    const QString accepted = makeFile(u"chosen/letter.txt"_s);
    // The length is given because the content starts with a zero byte. Without it the text would
    // end there and the file would be empty.
    const QString refused = makeFile(u"chosen/data.unknownextension"_s, QByteArray("\x00\x01\x02\xff", 4));
    const ActionPointer resource = store.addNew(u"file"_s);
    FilePane pane;
    pane.setAction(resource.get());
    auto *well = part<DraggableImageView>(&pane, "dragAndDropFileImageView");

    // Three clicks follow, each with its answer queued beforehand: a file the kind refuses, no
    // file at all, and one it accepts. The first two must leave the resource empty, so that the
    // third starts from the same state.
    services.fileAnswers.push_back(refused);
    QTest::mouseClick(well, Qt::LeftButton);
    EXPECT_EQ(services.alerts, QStringList {u"Chosen resource cannot be added to your workspace"_s});
    EXPECT_FALSE(resource->type()->hasResource());
    // Stops the test if no choice was recorded, because the next lines read entry 0.
    ASSERT_EQ(services.fileChoices.size(), 1);
    // The request carries its own test for files. It has to agree with the pane, which took
    // letter.txt and reported the other one.
    EXPECT_TRUE(services.fileChoices.at(0).accepts(accepted));
    EXPECT_FALSE(services.fileChoices.at(0).accepts(refused));

    // An answer without a value stands for a dialog that was closed without choosing.
    services.fileAnswers.push_back(std::nullopt);
    QTest::mouseClick(well, Qt::LeftButton);
    EXPECT_FALSE(resource->type()->hasResource());

    services.fileAnswers.push_back(accepted);
    QTest::mouseClick(well, Qt::LeftButton);
    EXPECT_EQ(dynamic_cast<FileActionType *>(resource->type().get())->path(), accepted);
    // The new name is the file's name without its suffix, so letter.txt gives "letter", just as
    // after a drop.
    EXPECT_EQ(resource->name(), u"letter"_s);
}

TEST_F(LocalItemPanes, TheFoldersChooserOffersFoldersAndTheTakenFolderIsOpenedByReveal)
{
    const QString folder = makeFolder(u"picked/Music"_s);
    for (const char *kind : {"folder", "terminal-directory"}) {
        SCOPED_TRACE(kind);
        // The services live through both rounds. Without clearing, the second comparison would
        // find the first round's folder in the list too.
        services.opened.clear();
        const ActionPointer resource = store.addNew(QString::fromLatin1(kind));
        std::unique_ptr<ResourcePane> pane(PaneFactory::makeResourcePane(resource->type()->paneIdentifier()));
        pane->setAction(resource.get());
        services.fileAnswers.push_back(folder);
        QTest::mouseClick(part<DraggableImageView>(pane.get(), "dragAndDropImageView"), Qt::LeftButton);
        // The recorded choices pile up over the rounds, so the newest is the one to look at.
        EXPECT_EQ(services.fileChoices.constLast().mode, PaneEnvironment::FileChoice::Mode::folder);
        // Shows the resource again, now with its folder, before the reveal action is used.
        pane->setAction(resource.get());
        part<QAction>(pane.get(), "revealInFinderMenuItem")->trigger();
        EXPECT_EQ(services.opened, QList<QUrl> {QUrl::fromLocalFile(folder)});
    }
}

// Follows a choice from the menu into the kind and the stored JSON, into a second pane, and back
// to the default.
TEST_F(LocalItemPanes, TheFilePanesMenuStoresTheChosenApplicationAndDefaultClearsIt)
{
    const QString path = makeFile(u"menu/notes.txt"_s);
    const ActionPointer resource = store.add(FileActionType::fromUrl(QUrl::fromLocalFile(path)), u"Notes"_s);
    FilePane pane;
    pane.setAction(resource.get());
    auto *menu = part<ApplicationMenu>(&pane, "applicationMenu");
    auto *options = part<QPushButton>(&pane, "advancedButton");
    ASSERT_TRUE(menu && options);
    // Separators have no title to compare, so they are left out. What remains must be Default, the
    // two applications registered for text/plain, and Other..., in that order.
    QStringList titles;
    for (QAction *item : menu->actions()) {
        if (!item->isSeparator())
            titles.append(item->text());
    }
    EXPECT_EQ(titles, (QStringList {u"Default"_s, u"Editor"_s, u"Viewer"_s, u"Other..."_s}));
    EXPECT_EQ(menu->selectedItem(), menu->defaultItem());
    EXPECT_FALSE(options->font().bold());

    // The item is found by its title, so the test does not depend on where separators put it in
    // the menu.
    for (QAction *item : menu->actions()) {
        if (item->text() == u"Viewer"_s)
            item->trigger();
    }
    auto *file = dynamic_cast<FileActionType *>(resource->type().get());
    ASSERT_TRUE(file->application());
    EXPECT_EQ(file->application()->name(), u"Viewer"_s);
    // The button turns bold as soon as an application other than the default is chosen, and plain
    // again when the choice is cleared below.
    EXPECT_TRUE(options->font().bold());
    EXPECT_TRUE(Store::waitForStored(resource->id(), [](const QJsonObject &stored) {
        return stored.value(u"type"_s).toObject().value(u"application"_s).toObject().value(u"path"_s).toString().endsWith(
            u"org.example.Viewer.desktop"_s);
    }));

    // Shown again, the stored choice is the one selected.
    FilePane again;
    again.setAction(resource.get());
    EXPECT_EQ(part<ApplicationMenu>(&again, "applicationMenu")->selectedItem()->text(), u"Viewer"_s);

    // Default is stored as no application at all, not as the path of Editor. The resource thus
    // stays with whatever the default is, and the JSON holds an explicit null.
    menu->defaultItem()->trigger();
    EXPECT_FALSE(file->application());
    EXPECT_FALSE(options->font().bold());
    EXPECT_TRUE(Store::waitForStored(resource->id(), [](const QJsonObject &stored) {
        return stored.value(u"type"_s).toObject().value(u"application"_s).isNull();
    }));
}

// The options share the pane with the image, so opening them shrinks the image and its caption,
// and closing them must bring back the former sizes.
TEST_F(LocalItemPanes, TheOptionsToggleMovesTheImageAndShowsTheMenu)
{
    const QString path = makeFile(u"options/notes.txt"_s);
    const ActionPointer resource = store.add(FileActionType::fromUrl(QUrl::fromLocalFile(path)), u"Notes"_s);
    FilePane pane;
    pane.setAction(resource.get());
    auto *options = part<QPushButton>(&pane, "advancedButton");
    auto *popup = part<QPushButton>(&pane, "applicationPopupButton");
    EXPECT_TRUE(popup->isHidden());
    // The second round starts from a pane that has been opened and closed, and would show a size
    // or a visibility that was not put back.
    for (int round = 0; round < 2; ++round) {
        options->click();
        EXPECT_FALSE(popup->isHidden());
        EXPECT_TRUE(popup->isEnabled());
        EXPECT_EQ(pane.imageArea()->side(), LocalItemPane::smallImageSide);
        // The caption goes to 14 points beside the small image and returns to 16 beside the large
        // one.
        EXPECT_EQ(part<QLabel>(&pane, "fileNameTextField")->font().pointSize(), 14);
        options->click();
        EXPECT_TRUE(popup->isHidden());
        EXPECT_EQ(pane.imageArea()->side(), LocalItemPane::imageSide);
        EXPECT_EQ(part<QLabel>(&pane, "fileNameTextField")->font().pointSize(), 16);
        // The label that goes with the menu is faded out when the options close, so its alpha is
        // checked and not whether it is hidden.
        EXPECT_EQ(PaneAlpha::alpha(part<QLabel>(&pane, "launchTextLabel")), 0.0);
    }
}

// Calls takeItem() directly, since a drop would be filtered by the well first. The file itself is
// acceptable, so it is the resource that makes the pane decline: once of the wrong kind, once
// none.
TEST_F(LocalItemPanes, ThePaneOfAnotherKindOrOfNoResourceChangesNothing)
{
    const QString path = makeFile(u"other/notes.txt"_s);
    const ActionPointer folder = store.addNew(u"folder"_s);
    FilePane pane;
    pane.setAction(folder.get());
    pane.takeItem(QUrl::fromLocalFile(path));
    EXPECT_FALSE(folder->type()->hasResource());
    EXPECT_EQ(folder->name(), u"Folder"_s);
    // With no resource set, the same call must neither crash nor reach the folder shown before.
    pane.setAction(nullptr);
    pane.takeItem(QUrl::fromLocalFile(path));
    EXPECT_FALSE(folder->type()->hasResource());
}

// Without a choice of the user's, the desktop's own terminal (its first terminal entry here);
// with one, the one chosen; with none on the desktop, the pane says so.
TEST_F(LocalItemPanes, TheTerminalPaneNamesTheTerminalOfTheSettings)
{
    const ActionPointer resource = store.addNew(u"terminal-directory"_s);
    TerminalDirectoryPane pane;
    pane.setAction(resource.get());
    // The fixture registers no terminal, so this has to be read before the two entries below are
    // written.
    EXPECT_EQ(part<QLabel>(&pane, "terminalTextField")->text(), u"No terminal application found"_s);
    desktop::writeRecordingEntry(u"org.example.Term.desktop"_s, u"Example Terminal"_s, u""_s, {},
        {u"System"_s, u"TerminalEmulator"_s});
    desktop::writeRecordingEntry(u"org.example.Other.desktop"_s, u"Other Terminal"_s, u""_s, {},
        {u"System"_s, u"TerminalEmulator"_s});
    desktop::waitUntilTheRegistryHasTheWrites();
    // Showing the resource again makes the pane look for a terminal anew, now with two on the
    // desktop.
    pane.setAction(resource.get());
    const QString desktopsOwn = part<QLabel>(&pane, "terminalTextField")->text();
    // Which of the two entries counts as the first is not settled by the test, so either name is
    // accepted and the rest builds on the one found.
    EXPECT_TRUE(desktopsOwn == u"Opens in Example Terminal"_s || desktopsOwn == u"Opens in Other Terminal"_s)
        << desktopsOwn.toStdString();
    // Picks the terminal that is not showing. If the pane says Example Terminal, the setting
    // becomes org.example.Other.desktop, so a pane that ignored the setting would keep its text
    // and fail below.
    const QString chosen = desktopsOwn == u"Opens in Example Terminal"_s ? u"org.example.Other.desktop"_s
                                                                          : u"org.example.Term.desktop"_s;
    // The pane on screen follows the settings' new choice at once.
    platform::UserDefaults::standard().setValue(QuillaryDefaultAppManager::terminalSettingKey(), chosen);
    // There is no setAction() between the new setting and this line, so the label must have
    // changed through the setting alone.
    EXPECT_NE(part<QLabel>(&pane, "terminalTextField")->text(), desktopsOwn);
    EXPECT_TRUE(part<QLabel>(&pane, "terminalTextField")->text().startsWith(u"Opens in "_s));
}

} // namespace

namespace {

// The program's file dialog: opened over the pane's window without running an event loop of
// its own, in the home folder at first (never the working folder), then where the user last
// chose; a folder the choice names comes first. A cancelled dialog answers nothing.
TEST(PaneFileDialog, OpensWithoutWaitingInTheHomeFolderThenWhereTheUserChoseLast)
{
    // Home and working folder are different places, so a dialog that opened in the working folder
    // would not pass for one that opened at home.
    const QString home = makeFolder(u"home"_s);
    const QString working = makeFolder(u"working"_s);
    const QString chosenFolder = makeFolder(u"home/Documents"_s);
    const QString chosenFile = makeFile(u"home/Documents/notes.txt"_s);
    const QString applications = makeFolder(u"applications"_s);
    // The environment and the current folder belong to the whole process, so both are kept here
    // and put back at the end for the tests that follow.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    const QString savedWorking = QDir::currentPath();
    QDir::setCurrent(working);

    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    // Uses the program's own environment, not the fixture's Services, so real dialogs appear.
    const PaneEnvironment environment = PaneEnvironment::standard();
    // The callbacks write here by reference, so the list has to outlive the dialogs.
    QStringList answers;
    // Opens a dialog and returns it while it is still up, or null if there is none. An empty
    // startFolder means that the choice names no folder.
    const auto open = [&](const QString &startFolder) -> QFileDialog * {
        PaneEnvironment::FileChoice choice;
        choice.title = u"Choose File"_s;
        choice.startFolder = startFolder;
        environment.chooseFile(&owner, choice, [&answers](const QString &path) { answers.append(path); });
        // Back at once, with the dialog up.
        const QList<QFileDialog *> dialogs = owner.findChildren<QFileDialog *>();
        // Exactly one also means that the previous dialog is gone, which is why the test waits for
        // it after closing. EXPECT is used because ASSERT cannot return from a lambda that has a
        // result.
        EXPECT_EQ(dialogs.size(), 1);
        if (dialogs.isEmpty())
            return nullptr;
        EXPECT_TRUE(dialogs.first()->isVisible());
        // Window modality blocks the owner's window alone and leaves the application's other
        // windows usable.
        EXPECT_EQ(dialogs.first()->windowModality(), Qt::WindowModal);
        return dialogs.first();
    };
    // A closed dialog may be deleted a little later, so callers wait for this condition instead of
    // testing it once.
    const auto closed = [&owner] { return owner.findChildren<QFileDialog *>().isEmpty(); };

    QFileDialog *first = open(QString());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->directory().absolutePath(), QDir(home).absolutePath());
    first->reject();
    EXPECT_TRUE(testing_support::waitUntil(closed));
    // Cancelling must not call back with an empty path, which would appear here as an entry.
    EXPECT_TRUE(answers.isEmpty());

    QFileDialog *second = open(QString());
    ASSERT_TRUE(second);
    // Moves to home/Documents and chooses a file there. That folder is what the third dialog is
    // expected to start in.
    second->setDirectory(chosenFolder);
    second->selectFile(chosenFile);
    static_cast<QDialog *>(second)->accept(); // QFileDialog makes accept() protected
    // The answer has arrived by the time accept() returns, so it is compared without waiting.
    EXPECT_EQ(answers, QStringList {chosenFile});
    EXPECT_TRUE(testing_support::waitUntil(closed));

    QFileDialog *third = open(QString());
    ASSERT_TRUE(third);
    // No folder was named, so the last accepted choice decides: home/Documents, not home as for
    // the first dialog.
    EXPECT_EQ(third->directory().absolutePath(), QDir(chosenFolder).absolutePath());
    third->reject();
    EXPECT_TRUE(testing_support::waitUntil(closed));
    // A folder named by the choice outranks the remembered one, so this dialog starts in
    // applications although home/Documents was used last.
    QFileDialog *fourth = open(applications);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->directory().absolutePath(), QDir(applications).absolutePath());
    fourth->reject();
    EXPECT_TRUE(testing_support::waitUntil(closed));

    QDir::setCurrent(savedWorking);
    qputenv("HOME", savedHome);
}

} // namespace
