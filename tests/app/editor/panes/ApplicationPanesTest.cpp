/*
 * Drives the panes that edit application, e-mail, plug-in, shortcut and separator elements with
 * drops, clicks and typed text, then checks the outcome in the pane's parts, in the model object
 * behind them and in the stored JSON. A test fills Services with the answers it wants (files,
 * plug-ins, shortcuts) and later reads back what was recorded there (alerts, revealed and edited
 * items). The usual order is to write desktop entries, install the services, add a resource to the
 * store and hand it to a pane. Saving is checked by waiting, because the stored file may lag
 * behind the model.
 */
#include "app/editor/panes/ApplicationPanes.h"
#include "app/editor/panes/PathControl.h"
#include "app/model/AppPaths.h"
#include "app/resources/kinds/ActionTypeImages.h"
#include "app/resources/kinds/ApplicationActionType.h"
#include "app/resources/kinds/EmailActionType.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "framework/controls/DraggableImageView.h"
#include "tests/app/editor/panes/PaneTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/PluginBundleFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace pane_testing;
using namespace Qt::StringLiterals;
namespace desktop = testing_support::desktop;

namespace {

// The services are not installed in SetUp, because some tests first fill in the plug-ins or
// shortcuts that the installed services are to report. A test that needs them calls
// services.install() itself, before it makes a pane.
class ApplicationPanes : public ::testing::Test
{
protected:
    void SetUp() override { desktop::isolate(); }

    // Makes the folder below the temporary root, with its parents, and returns its path. A folder
    // that already exists is no error for mkpath, so tests may ask for the same one twice.
    static QString folder(const QString &relative)
    {
        const QString path = testing_support::temporaryRoot() + QLatin1Char('/') + relative;
        QDir().mkpath(path);
        return path;
    }

    // Declared before the store, so it is constructed first and destroyed last.
    Services services;
    Store store;
};

// Follows one drop through the pane: the empty state before it, the model and labels right after
// it, the stored JSON, and the state when the same resource is shown again.
TEST_F(ApplicationPanes, ADroppedApplicationIsStoredAndNamesAResourceWithTheDefaultName)
{
    services.install();
    const QString entry = desktop::writeEntry({u"org.example.Calendar.desktop"_s, u"Calendar"_s, u"true"_s, {}, {}, {}, {}});
    // The entry was written a moment ago. Without this wait the drop could be judged against a
    // registry that does not list the application yet.
    desktop::waitUntilTheRegistryHasTheWrites();
    // A resource from addNew carries the default name of its kind, which the drop may replace. The
    // test after this one shows that name to be "Application".
    const ActionPointer resource = store.addNew(u"application"_s);
    ApplicationPane pane;
    pane.setAction(resource.get());
    auto *well = part<DraggableImageView>(&pane, "dragAndDropImageView");
    EXPECT_FALSE(well->isHidden());
    EXPECT_TRUE(part<PaneImageView>(&pane, "appIconImageView")->isHidden());
    EXPECT_FALSE(part<QAction>(&pane, "revealInFinderMenuItem")->isEnabled());

    ASSERT_TRUE(dropOn(well, *urlData({QUrl::fromLocalFile(entry)})));
    // The cast to a reference throws when the kind is another one, so a wrong type fails the test
    // instead of giving a null pointer to read through.
    const auto &kind = dynamic_cast<ApplicationActionType &>(*resource->type());
    ASSERT_TRUE(kind.application());
    EXPECT_EQ(kind.application()->path(), entry);
    EXPECT_EQ(resource->name(), u"Calendar"_s);
    EXPECT_EQ(part<QLabel>(&pane, "applicationNameTextField")->text(), u"Calendar"_s);
    EXPECT_EQ(part<PaneImageView>(&pane, "appIconImageView")->image(), Services::previewImage());
    // Reads type, application, path from the outside in. A level that is absent yields an empty
    // object and in the end an empty string, so the condition is simply false until the save has
    // happened.
    EXPECT_TRUE(Store::waitForStored(resource->id(), [&](const QJsonObject &stored) {
        return stored.value(u"type"_s).toObject().value(u"application"_s).toObject().value(u"path"_s).toString() == entry;
    }));

    // Shown again: present, with revealing.
    pane.setAction(resource.get());
    // The well gives way once a resource that already has its application is shown. Before the
    // drop it was the other way round, with the well visible and the icon hidden.
    EXPECT_TRUE(well->isHidden());
    EXPECT_TRUE(part<QAction>(&pane, "revealInFinderMenuItem")->isEnabled());
    // An action that was explicitly disabled ignores trigger(), so the enabled state checked above
    // is also what lets this line reach the services.
    part<QAction>(&pane, "revealInFinderMenuItem")->trigger();
    EXPECT_EQ(services.revealed, QList<QUrl> {QUrl::fromLocalFile(entry)});
}

// Goes through the file chooser instead of a drop. The refusal has to leave both the kind and the
// resource's default name as they were.
TEST_F(ApplicationPanes, AChosenFileThatIsNoApplicationIsReportedAndChangesNothing)
{
    services.install();
    const QString plain = folder(u"docs"_s) + u"/readme.txt"_s;
    // The temporary QFile is destroyed at the end of the statement, which closes it and leaves an
    // empty file on disk.
    QFile(plain).open(QIODevice::WriteOnly);
    const ActionPointer resource = store.addNew(u"application"_s);
    ApplicationPane pane;
    pane.setAction(resource.get());
    // The answer must be queued before the click, because the click is what asks for a file.
    services.fileAnswers.push_back(plain);
    QTest::mouseClick(part<DraggableImageView>(&pane, "dragAndDropImageView"), Qt::LeftButton);
    // The comparison covers the whole list, so a second alert would fail it as well as a different
    // text.
    EXPECT_EQ(services.alerts, QStringList {u"Warning|Chosen file is not an application"_s});
    EXPECT_FALSE(dynamic_cast<ApplicationActionType &>(*resource->type()).application());
    EXPECT_EQ(resource->name(), u"Application"_s);
}

TEST_F(ApplicationPanes, AGoneApplicationShowsTheWarningWithItsPath)
{
    services.install();
    const QString entry = desktop::writeEntry({u"org.example.Gone.desktop"_s, u"Gone"_s, u"true"_s, {}, {}, {}, {}});
    desktop::waitUntilTheRegistryHasTheWrites();
    // The kind is made while the entry still exists, and the entry is removed before the pane sees
    // it. In the other order fromUrl would be given a path with nothing behind it, which is not
    // the case meant here.
    const ActionPointer resource = store.add(ApplicationActionType::fromUrl(QUrl::fromLocalFile(entry)), u"Gone"_s);
    QFile::remove(entry);
    ApplicationPane pane;
    pane.setAction(resource.get());
    EXPECT_FALSE(part<QFrame>(&pane, "invalidActionBox")->isHidden());
    // The text is a fixed first line, a line break and then the path, so the user can tell which
    // application is gone.
    EXPECT_EQ(part<QLabel>(&pane, "invalidActionTextField")->text(), u"Application is not available.\n"_s + entry);
    EXPECT_EQ(part<PaneImageView>(&pane, "appIconImageView")->image(), ActionTypeImages::named(u"no-resource"_s));
    EXPECT_FALSE(part<QAction>(&pane, "revealInFinderMenuItem")->isEnabled());
}

// Covers the whole life of the option: unset, set by a drop, moved to the parent by a click on a
// component, and cleared.
TEST_F(ApplicationPanes, TheFolderOptionIsWrittenIntoTheKindAndItsComponentsMoveItUp)
{
    services.install();
    const QString entry = desktop::writeEntry({u"org.example.Files.desktop"_s, u"Files"_s, u"true"_s, {}, {}, {}, {}});
    desktop::waitUntilTheRegistryHasTheWrites();
    const ActionPointer resource = store.add(ApplicationActionType::fromUrl(QUrl::fromLocalFile(entry)), u"Files"_s);
    const QString deep = folder(u"work/projects/quillary"_s);
    ApplicationPane pane;
    pane.setAction(resource.get());
    auto *options = part<QPushButton>(&pane, "advancedButton");
    // A bold options button marks a resource with an option set. It is plain here, and bold
    // further down once the folder is stored and the resource is shown again.
    EXPECT_FALSE(options->font().bold());
    options->click();
    auto *pathControl = part<PathControl>(&pane, "pathControl");
    EXPECT_FALSE(pathControl->isHidden());

    // A dropped package or file is refused; a folder is taken.
    EXPECT_FALSE(dropOn(pathControl, *urlData({QUrl::fromLocalFile(entry)})));
    ASSERT_TRUE(dropOn(pathControl, *urlData({QUrl::fromLocalFile(deep)})));
    // This reference is read again after the later changes, so those checks also require the pane
    // to edit this same object and not to swap in a new one.
    auto &kind = dynamic_cast<ApplicationActionType &>(*resource->type());
    EXPECT_EQ(kind.path(), deep);
    // Only the presence of a string is checked. The folder itself is compared through kind.path()
    // above.
    EXPECT_TRUE(Store::waitForStored(resource->id(), [](const QJsonObject &stored) {
        return stored.value(u"type"_s).toObject().value(u"pathBookmark"_s).isString();
    }));

    pane.setAction(resource.get());
    EXPECT_EQ(pane.path(), deep);
    EXPECT_TRUE(options->font().bold());
    // absolutePath() drops the last component, so work/projects/quillary gives work/projects. The
    // next check makes sure the control really lists that parent before it is used as clicked.
    const QString parent = QFileInfo(deep).absolutePath();
    ASSERT_TRUE(pathControl->componentPaths().contains(parent));
    // Emitting the signal stands for a click on the component, which spares the test from working
    // out where it is drawn.
    Q_EMIT pathControl->componentClicked(parent);
    EXPECT_EQ(kind.path(), parent);
    EXPECT_EQ(pane.path(), parent);

    // No value means no folder. It empties the kind's path and is saved as a JSON null.
    pane.setPath(std::nullopt);
    EXPECT_TRUE(kind.path().isEmpty());
    EXPECT_TRUE(Store::waitForStored(resource->id(), [](const QJsonObject &stored) {
        // isNull() is false for a key that is absent, so the save must write the key with an
        // explicit null to pass.
        return stored.value(u"type"_s).toObject().value(u"pathBookmark"_s).isNull();
    }));
}

TEST_F(ApplicationPanes, ADroppedMessageIsStoredWithItsTitleAndNamesTheResource)
{
    services.install();
    // One drop and its outcome. A null linkTitle stands for a link that brings no title line
    // along.
    struct Case
    {
        QString name;
        QByteArray linkTitle;
        QString expectedTitle;
        QString expectedName;
    };
    // The first two rows start from "E-mail" and see the name replaced, by the title or by
    // "Untitled". The third starts from "Planning", a name of the user's own, which stays although
    // the title is still stored in the kind.
    const Case cases[] = {
        {u"E-mail"_s, "Meeting notes", u"Meeting notes"_s, u"Meeting notes"_s},
        {u"E-mail"_s, QByteArray(), u"Untitled"_s, u"Untitled"_s},
        {u"Planning"_s, "Meeting notes", u"Meeting notes"_s, u"Planning"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.name + u' ' + c.expectedTitle).toStdString());
        // The name is passed in here, unlike with addNew, so that a row can start from a default
        // name or from a given one.
        const ActionPointer resource = store.add(EmailActionType::actionTypeClass()->make(), c.name);
        EmailPane pane;
        pane.setAction(resource.get());
        auto *well = part<DraggableImageView>(&pane, "dragAndDropImageView");
        EXPECT_TRUE(part<QLabel>(&pane, "titleLabel")->isHidden());
        EXPECT_FALSE(part<QLabel>(&pane, "dropLabel")->isHidden());
        QMimeData message;
        const QByteArray link = "message:%3C1234@example.org%3E";
        // This format holds the address, a line break and the title. The first row gives the link
        // followed by "Meeting notes" on a second line, while the second row gives the link alone
        // and so leads to "Untitled".
        message.setData(u"text/x-moz-url"_s, c.linkTitle.isNull() ? link : link + "\n" + c.linkTitle);
        // The same link is offered as a URL too, so the drop carries both forms and the title is
        // found in the one above.
        message.setUrls({QUrl(QString::fromLatin1(link))});
        ASSERT_TRUE(dropOn(well, message));
        const auto &kind = dynamic_cast<EmailActionType &>(*resource->type());
        EXPECT_EQ(kind.url(), QUrl(QString::fromLatin1(link)));
        EXPECT_EQ(kind.emailTitle(), c.expectedTitle);
        EXPECT_EQ(resource->name(), c.expectedName);
        EXPECT_EQ(part<QLabel>(&pane, "titleLabel")->text(), c.expectedTitle);
        EXPECT_TRUE(Store::waitForStored(resource->id(), [&](const QJsonObject &stored) {
            return stored.value(u"type"_s).toObject().value(u"email_title"_s).toString() == c.expectedTitle;
        }));
    }
    // A plain web link is no message.
    const ActionPointer resource = store.add(EmailActionType::actionTypeClass()->make(), u"E-mail"_s);
    EmailPane pane;
    pane.setAction(resource.get());
    EXPECT_FALSE(dropOn(part<DraggableImageView>(&pane, "dragAndDropImageView"),
        *urlData({QUrl(u"https://example.org/"_s)})));
}

// Showing the resource is enough to change it: setAction() on a kind without a plug-in picks one,
// and that choice is saved without any click.
TEST_F(ApplicationPanes, APlugInResourceWithoutPlugInGetsTheFirstInstalledOne)
{
    const QString plugins = folder(u"plugins"_s);
    // CanEdit is set for Alpha and left out for Beta. That one key separates the enabled Edit
    // button here from the disabled one at the end.
    const QString first = testing_support::writePluginBundle(plugins, u"Alpha"_s, u"alpha"_s,
        u"<key>IsQuillaryAction</key><true/><key>CanEdit</key><true/>"_s, false);
    const QString second = testing_support::writePluginBundle(plugins, u"Beta"_s, u"beta"_s,
        u"<key>IsQuillaryAction</key><true/>"_s, false);
    // Must be filled before install(). The order counts too, since the pane is expected to take
    // the first entry, Alpha.
    services.plugins = {*Application::fromPath(first), *Application::fromPath(second)};
    services.install();
    const ActionPointer resource = store.add(WorkspaceActionActionType::actionTypeClass()->make(), u"Action"_s);
    PluginActionPane pane;
    pane.setAction(resource.get());
    const auto &kind = dynamic_cast<WorkspaceActionActionType &>(*resource->type());
    ASSERT_TRUE(kind.application());
    EXPECT_EQ(kind.application()->path(), first);
    EXPECT_TRUE(part<QFrame>(&pane, "invalidActionBox")->isHidden());
    EXPECT_TRUE(part<QLabel>(&pane, "noPluginsTextField")->isHidden());
    EXPECT_FALSE(part<QPushButton>(&pane, "editButton")->isHidden());
    EXPECT_TRUE(part<QAction>(&pane, "revealInFinderMenuItem")->isEnabled());
    EXPECT_TRUE(Store::waitForStored(resource->id(), [&](const QJsonObject &stored) {
        return stored.value(u"type"_s).toObject().value(u"application"_s).toObject().value(u"path"_s).toString() == first;
    }));

    // The click hands the resource's id to the services, not the plug-in's path.
    part<QPushButton>(&pane, "editButton")->click();
    EXPECT_EQ(services.editedResources, QStringList {resource->id()});

    // A plug-in that does not edit configurations is not asked to.
    const ActionPointer other = store.add(WorkspaceActionActionType::actionTypeClass()->fromURL(QUrl::fromLocalFile(second)), u"B"_s);
    pane.setAction(other.get());
    EXPECT_FALSE(part<QPushButton>(&pane, "editButton")->isEnabled());
    // Called directly, past the disabled button, to show that the method itself declines. The
    // recorded list still holds just the one id from the click on Alpha's resource.
    pane.editConfiguration();
    EXPECT_EQ(services.editedResources, QStringList {resource->id()});
}

// The plug-in list stays empty here, so setAction() has nothing to pick. Having no plug-in and
// having one that is gone must look different: a hint on installing in the first case, the warning
// box in the second.
TEST_F(ApplicationPanes, APlugInResourceShowsNoPlugInOrAGoneOne)
{
    services.install();
    const ActionPointer none = store.add(WorkspaceActionActionType::actionTypeClass()->make(), u"Action"_s);
    PluginActionPane pane;
    pane.setAction(none.get());
    EXPECT_TRUE(part<PaneImageView>(&pane, "appIconImageView")->isHidden());
    EXPECT_TRUE(part<QFrame>(&pane, "invalidActionBox")->isHidden());
    EXPECT_FALSE(part<QAction>(&pane, "revealInFinderMenuItem")->isEnabled());
    // With no plug-in installed the pane says so and how to install one, instead of an Edit
    // button that can never be used.
    auto *noPlugins = part<QLabel>(&pane, "noPluginsTextField");
    EXPECT_FALSE(noPlugins->isHidden());
    EXPECT_TRUE(noPlugins->text().startsWith(u"No plug-in offers actions."_s)) << noPlugins->text().toStdString();
    EXPECT_TRUE(noPlugins->text().contains(u"Name.app"_s));
    EXPECT_TRUE(noPlugins->text().contains(u"Contents/Info.plist"_s));
    EXPECT_TRUE(noPlugins->text().contains(u"Contents/Linux"_s));
    EXPECT_TRUE(noPlugins->text().contains(appPath(AppPath::pluginsFolder))) << noPlugins->text().toStdString();
    // Plain text keeps Qt from reading the message as markup, so the folder path and file names
    // appear literally.
    EXPECT_EQ(noPlugins->textFormat(), Qt::PlainText);
    EXPECT_FALSE(noPlugins->accessibleName().isEmpty());
    EXPECT_TRUE(part<QPushButton>(&pane, "editButton")->isHidden());

    const QString bundle = testing_support::writePluginBundle(folder(u"gone"_s), u"Gone"_s, u"gone"_s, QString(), false);
    const ActionPointer gone = store.add(WorkspaceActionActionType::actionTypeClass()->fromURL(QUrl::fromLocalFile(bundle)), u"G"_s);
    // The bundle has to exist while the kind is made from it and be gone when the pane shows it.
    QDir(bundle).removeRecursively();
    pane.setAction(gone.get());
    EXPECT_TRUE(part<QLabel>(&pane, "noPluginsTextField")->isHidden());
    EXPECT_FALSE(part<QFrame>(&pane, "invalidActionBox")->isHidden());
    // The first line says "File" here, where the application pane says "Application".
    EXPECT_EQ(part<QLabel>(&pane, "invalidActionTextField")->text(), u"File is not available.\n"_s + bundle);
    EXPECT_EQ(part<PaneImageView>(&pane, "appIconImageView")->image(),
        ActionTypeImages::named(u"resource-icon-action"_s));
    EXPECT_FALSE(part<QAction>(&pane, "revealInFinderMenuItem")->isEnabled());
}

// The shortcut pane's check, by what the tool answers.
TEST_F(ApplicationPanes, TheShortcutCheckShowsWhatIsMissing)
{
    // A message without a value means that the box stays hidden, so "no complaint" and "an empty
    // complaint" cannot be confused.
    struct Case
    {
        bool installed;
        QString name;
        std::optional<QString> message;
    };
    // The known shortcuts are Morning and Backup. "Evening" is unknown, and "morning" is reported
    // too because the match heeds case. An empty name has nothing to look for and brings no
    // message. A missing tool is reported even for Morning, a name that would otherwise be found.
    const Case cases[] = {
        {true, u"Morning"_s, std::nullopt},
        {true, u"Evening"_s, u"\"Evening\" shortcut could not be found"_s},
        {true, u"morning"_s, u"\"morning\" shortcut could not be found"_s},
        {true, QString(), std::nullopt},
        {false, u"Morning"_s, u"The shortcuts tool is not installed."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.name + (c.installed ? u" installed"_s : u" missing"_s)).toStdString());
        services.shortcutsToolInstalled = c.installed;
        services.shortcuts = {u"Morning"_s, u"Backup"_s};
        // Installed again in each round, after the fields above have been set for that row.
        services.install();
        // The empty name stands for a resource without a shortcut, which is built with make()
        // instead of from an identifier.
        const ActionPointer resource = store.add(
            c.name.isEmpty() ? ShortcutActionType::actionTypeClass()->make() : ShortcutActionType::fromResourceIdentifier(c.name),
            u"Shortcut"_s);
        ShortcutPane pane;
        pane.setAction(resource.get());
        EXPECT_EQ(part<QLabel>(&pane, "shortcutNameLabel")->text(), c.name);
        // The check runs on after setAction() returns. Reading the box before the count is back at
        // zero could see the state from before the answer. The name label above needs no such
        // wait.
        ASSERT_TRUE(testing_support::waitUntil([&] { return pane.runningChecks() == 0; }));
        EXPECT_EQ(!part<QFrame>(&pane, "messageBox")->isHidden(), c.message.has_value());
        if (c.message) {
            EXPECT_EQ(part<QLabel>(&pane, "messageLabel")->text(), *c.message);
        }
    }
}

// Walks the input option through its states, from workspace id to none, to a file and back to the
// workspace id, and then changes the shortcut itself through the menu.
TEST_F(ApplicationPanes, TheShortcutsInputChoicesAreStoredAndAFileComesFromThePathControl)
{
    // Files the file kind takes: a type with a default application.
    desktop::writeRecordingEntry(u"org.example.Editor.desktop"_s, u"Editor"_s, u"%F"_s, {u"text/plain"_s});
    desktop::writeDefaults({{u"text/plain"_s, u"org.example.Editor.desktop"_s}});
    desktop::waitUntilTheRegistryHasTheWrites();
    services.knownShortcuts = {u"Morning"_s, u"Backup"_s};
    services.shortcuts = services.knownShortcuts;
    services.install();
    // The test keeps this pointer and reads the kind through it after the pane's changes, so the
    // pane has to work on the very object handed to the store.
    auto kind = ShortcutActionType::fromResourceIdentifier(u"Morning"_s);
    kind->setInput(ShortcutInput::workspaceID());
    const ActionPointer resource = store.add(kind, u"Morning"_s);
    ShortcutPane pane;
    pane.setAction(resource.get());
    auto *input = part<QComboBox>(&pane, "inputPopUpButton");
    EXPECT_EQ(input->currentIndex(), ShortcutPane::workspaceID);
    part<QPushButton>(&pane, "advancedButton")->click();
    EXPECT_FALSE(input->isHidden());
    auto *pathControl = part<PathControl>(&pane, "pathControl");
    EXPECT_TRUE(pathControl->isHidden());

    pane.chooseInput(ShortcutPane::noInput);
    EXPECT_FALSE(kind->input());
    EXPECT_TRUE(Store::waitForStored(resource->id(), [](const QJsonObject &stored) {
        // As with the folder option, this needs a written null. A key left out would not count.
        return stored.value(u"type"_s).toObject().value(u"input"_s).isNull();
    }));

    // Choosing the file item shows the control; the input becomes a file with the file.
    pane.chooseInput(ShortcutPane::file);
    EXPECT_FALSE(pathControl->isHidden());
    // Choosing the item alone sets no input. There is no file yet, so the kind stays without one
    // until the drop below.
    EXPECT_FALSE(kind->input());
    const QString file = folder(u"input"_s) + u"/list.txt"_s;
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(dropOn(pathControl, *urlData({QUrl::fromLocalFile(file)})));
    EXPECT_EQ(kind->inputPath(), file);
    EXPECT_TRUE(Store::waitForStored(resource->id(), [&](const QJsonObject &stored) {
        // Looks for the file name within the stored string, so the check does not depend on what
        // surrounds it there.
        return stored.value(u"type"_s).toObject().value(u"input"_s).toString().contains(u"list.txt"_s);
    }));

    pane.chooseInput(ShortcutPane::workspaceID);
    EXPECT_EQ(kind->input(), ShortcutInput::workspaceID());
    // The control may take a moment to disappear, so its state is waited for, while the kind's
    // input is right at once.
    EXPECT_TRUE(testing_support::waitUntil([&] { return pathControl->isHidden(); }));

    // Another shortcut from the pane's menu.
    QMenu *menu = part<QPushButton>(&pane, "chooseShortcutButton")->menu();
    // Emitting the signal stands for opening the menu without putting it on screen. Afterwards
    // there are two entries, Morning at 0 and Backup at 1.
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions().at(1)->trigger();
    EXPECT_EQ(kind->shortcutName(), u"Backup"_s);
    EXPECT_EQ(part<QLabel>(&pane, "shortcutNameLabel")->text(), u"Backup"_s);
    EXPECT_TRUE(Store::waitForStored(resource->id(), [](const QJsonObject &stored) {
        return stored.value(u"type"_s).toObject().value(u"shortcutName"_s).toString() == u"Backup"_s;
    }));
}

TEST_F(ApplicationPanes, TheSeparatorPaneWritesTheTitle)
{
    const auto separator = store.addElement(std::make_shared<Separator>(u"Morning"_s));
    SeparatorPane pane;
    pane.setSeparator(separator.get());
    auto *field = part<QLineEdit>(&pane, "titleTextField");
    EXPECT_EQ(field->text(), u"Morning"_s);
    // The typing must replace the old title. Without the selection the keys would add to it and
    // give "MorningEvening".
    field->selectAll();
    QTest::keyClicks(field, u"Evening"_s);
    EXPECT_EQ(separator->title(), u"Evening"_s);
    // The file is opened afresh at each try, since the save comes after the change to the title.
    // The search includes the quotation marks, so a longer title that merely contains the word
    // does not match.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        QFile file(appPath(AppPath::workspacesJSON));
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("\"Evening\"");
    }));
    // Without a separator there is nothing to write to, so the field has to refuse input.
    pane.setSeparator(nullptr);
    EXPECT_FALSE(field->isEnabled());
}

} // namespace
