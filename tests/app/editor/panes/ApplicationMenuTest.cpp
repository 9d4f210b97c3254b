/*
 * Checks the menu of applications that panes offer for opening something: its entries and their
 * order, what a choice reports, and the "Other..." entry. Tests write desktop entries or bundles
 * to disk, turn them into Application values and pass these to reloadApplications();
 * insertDefaultItem() then puts "Default" on top. Choices made by select() or through "Other..."
 * reach a recording delegate. Tests that write desktop entries wait for the registry before they
 * fill the menu.
 */
#include "app/editor/panes/ApplicationMenu.h"
#include "tests/app/editor/panes/PaneTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"

#include <QDir>
#include <QFile>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace pane_testing;
using namespace Qt::StringLiterals;
namespace desktop = testing_support::desktop;

namespace {

// Stores paths rather than Application values, so that choices can be compared directly. A choice
// that carries no application, such as the default entry, is recorded as nullopt.
class RecordingDelegate : public QObject, public ApplicationMenuDelegate
{
public:
    QList<std::optional<QString>> choices; // the chosen applications' paths
    void didSelect(const std::optional<Application> &application) override
    {
        choices.append(application ? std::optional<QString>(application->path()) : std::nullopt);
    }
};

// Separators are left out here but still count in menu.actions(), so a position in this list need
// not be an index there.
QStringList titles(const ApplicationMenu &menu)
{
    QStringList result;
    for (QAction *item : menu.actions()) {
        if (!item->isSeparator())
            result.append(item->text());
    }
    return result;
}

// Writes a desktop entry and loads it straight from its path. The result is dereferenced at once,
// so the entry must be one that fromPath() accepts. The wait for the registry is left to the
// caller, which can then write several entries and wait once.
Application entry(const QString &id, const QString &name)
{
    const QString path = desktop::writeEntry({id, name, u"true"_s, {}, {}, {}, {}});
    return *Application::fromPath(path);
}

// A bundle "<folder>/<name>.app", with a version when one is given.
Application bundle(const QString &folder, const QString &name, const QString &version)
{
    // The folder is part of the path only. Bundles "a/Arc" and "b/Arc" thus share both name and
    // identifier, org.example.Arc, and differ just in path and version.
    const QString path = testing_support::temporaryRoot() + u"/bundles/"_s + folder + u'/' + name + u".app"_s;
    QDir().mkpath(path + u"/Contents/Linux"_s);
    // Opening the temporary for writing creates an empty file, enough for the executable that the
    // plist names; the file is closed when the temporary goes.
    QFile(path + u"/Contents/Linux/program"_s).open(QIODevice::WriteOnly);
    QFile info(path + u"/Contents/Info.plist"_s);
    info.open(QIODevice::WriteOnly);
    // Without a version the key is left out altogether, rather than written with an empty value.
    const QString versionEntry =
        version.isEmpty() ? QString() : u"<key>CFBundleShortVersionString</key><string>%1</string>"_s.arg(version);
    info.write(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleExecutable</key><string>program</string>"
               "<key>CFBundleIdentifier</key><string>org.example.%1</string>%2</dict></plist>\n"_s.arg(name, versionEntry)
                   .toUtf8());
    // Closing writes out the buffered text; fromPath() reads the bundle next and needs the plist
    // complete.
    info.close();
    return *Application::fromPath(path);
}

class ApplicationMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop::isolate();
        services.install();
        // The menu is given a plain pointer to the delegate. The delegate is declared before the
        // menu, so it is destroyed after it.
        menu.setApplicationDelegate(&delegate);
    }

    Services services;
    RecordingDelegate delegate;
    ApplicationMenu menu;
};

TEST_F(ApplicationMenus, EntriesAreSortedByNameWhateverTheCaseWithTheDefaultFirstAndOtherLast)
{
    const Application safari = entry(u"org.example.safari.desktop"_s, u"safari"_s);
    const Application mail = entry(u"org.example.Mail.desktop"_s, u"Mail"_s);
    const Application arc = entry(u"org.example.Arc.desktop"_s, u"Arc"_s);
    desktop::waitUntilTheRegistryHasTheWrites();
    // Mail is passed twice and must be listed once, which the count of three confirms.
    menu.reloadApplications(QList<Application> {safari, mail, arc, mail});
    EXPECT_EQ(titles(menu), (QStringList {u"Arc"_s, u"Mail"_s, u"safari"_s, u"Other..."_s}));
    EXPECT_EQ(menu.applications().size(), 3) << "each application once";
    menu.insertDefaultItem(mail);
    EXPECT_EQ(titles(menu), (QStringList {u"Default"_s, u"Arc"_s, u"Mail"_s, u"safari"_s, u"Other..."_s}));
    EXPECT_FALSE(menu.applicationFor(menu.defaultItem()));
    // Index 0 is "Default" and 1 is Arc, so Mail is at 2. The tooltip holds the path.
    EXPECT_EQ(menu.applicationFor(menu.actions().at(2))->path(), mail.path());
    EXPECT_EQ(menu.actions().at(2)->toolTip(), mail.path());
}

TEST_F(ApplicationMenus, TheLaunchLayersListFillsTheMenuForAURL)
{
    desktop::writeRecordingEntry(u"org.example.Zed.desktop"_s, u"Zed"_s, u"%F"_s, {u"text/plain"_s});
    desktop::writeRecordingEntry(u"org.example.alpha.desktop"_s, u"alpha"_s, u"%F"_s, {u"text/plain"_s});
    desktop::writeDefaults({{u"text/plain"_s, u"org.example.Zed.desktop"_s}});
    desktop::waitUntilTheRegistryHasTheWrites();
    const QString path = testing_support::temporaryRoot() + u"/notes.txt"_s;
    QFile(path).open(QIODevice::WriteOnly);
    menu.reloadApplications(QUrl::fromLocalFile(path));
    // "alpha" comes before "Zed" only because case is ignored. Zed is the default for text files,
    // yet it gets no special place, and no "Default" entry appears until insertDefaultItem() is
    // called.
    EXPECT_EQ(titles(menu), (QStringList {u"alpha"_s, u"Zed"_s, u"Other..."_s}));
}

TEST_F(ApplicationMenus, NoApplicationLeavesOnlyTheDefaultEntry)
{
    const Application mail = entry(u"org.example.Mail.desktop"_s, u"Mail"_s);
    desktop::waitUntilTheRegistryHasTheWrites();
    menu.reloadApplications(QList<Application> {});
    // The default application need not be among the listed ones; the entry is added even to an
    // empty list.
    menu.insertDefaultItem(mail);
    EXPECT_EQ(titles(menu), (QStringList {u"Default"_s, u"Other..."_s}));
}

TEST_F(ApplicationMenus, NamesakesOfOtherPathsShowTheirVersions)
{
    const Application first = bundle(u"a"_s, u"Arc"_s, u"1.2"_s);
    const Application second = bundle(u"b"_s, u"Arc"_s, u"2.0"_s);
    const Application unversioned = bundle(u"c"_s, u"Arc"_s, QString());
    const Application alone = bundle(u"d"_s, u"Mail"_s, u"9"_s);
    // Versions are shown only to tell apart equal names with different paths: 1.2 and 2.0 get
    // theirs in brackets, while the Arc without one stays plain. Mail has version 9 but is listed
    // without it, since its copy has the same path and counts as the same application.
    menu.reloadApplications(QList<Application> {first, second, unversioned, alone, *alone.copy()});
    EXPECT_EQ(titles(menu), (QStringList {u"Arc"_s, u"Arc (1.2)"_s, u"Arc (2.0)"_s, u"Mail"_s, u"Other..."_s}));
}

TEST_F(ApplicationMenus, SelectingReportsTheChoiceAndAnUnlistedApplicationChangesNothing)
{
    const Application mail = entry(u"org.example.Mail.desktop"_s, u"Mail"_s);
    const Application arc = entry(u"org.example.Arc.desktop"_s, u"Arc"_s);
    const Application unlisted = entry(u"org.example.Unlisted.desktop"_s, u"Unlisted"_s);
    desktop::waitUntilTheRegistryHasTheWrites();
    menu.reloadApplications(QList<Application> {mail, arc});
    menu.insertDefaultItem(mail);

    menu.select(std::nullopt);
    EXPECT_EQ(menu.selectedItem(), menu.defaultItem());
    menu.select(mail);
    EXPECT_EQ(menu.selectedItem()->text(), u"Mail"_s);
    // An application that isn't in the menu leaves the selection on Mail and isn't reported, so
    // the delegate sees two choices from three calls.
    menu.select(unlisted);
    EXPECT_EQ(menu.selectedItem()->text(), u"Mail"_s);
    EXPECT_EQ(delegate.choices, (QList<std::optional<QString>> {std::nullopt, mail.path()}));
    EXPECT_TRUE(menu.selectedItem()->isChecked());
    EXPECT_FALSE(menu.defaultItem()->isChecked());
}

TEST_F(ApplicationMenus, OtherOpensTheApplicationFoldersAndListsWhatWasChosen)
{
    const Application mail = entry(u"org.example.Mail.desktop"_s, u"Mail"_s);
    // Written but not passed to the menu, so it can get in only through "Other...".
    const QString chosenPath = desktop::writeEntry({u"org.example.Chosen.desktop"_s, u"Chosen"_s, u"true"_s, {}, {}, {}, {}});
    desktop::waitUntilTheRegistryHasTheWrites();
    const QString plainFile = testing_support::temporaryRoot() + u"/plain.txt"_s;
    QFile(plainFile).open(QIODevice::WriteOnly);
    menu.reloadApplications(QList<Application> {mail});
    menu.insertDefaultItem(mail);

    // Cancelled: nothing.
    menu.otherItem()->trigger();
    ASSERT_EQ(services.fileChoices.size(), 1);
    // This refers to an element of the recorded list, so it is used before the next trigger adds
    // another request.
    const PaneEnvironment::FileChoice &choice = services.fileChoices.at(0);
    EXPECT_TRUE(PaneEnvironment::applicationFolders().contains(choice.startFolder)) << qPrintable(choice.startFolder);
    EXPECT_TRUE(choice.accepts(chosenPath));
    EXPECT_FALSE(choice.accepts(plainFile));
    EXPECT_TRUE(delegate.choices.isEmpty());

    services.fileAnswers.push_back(chosenPath);
    menu.otherItem()->trigger();
    EXPECT_EQ(delegate.choices, (QList<std::optional<QString>> {chosenPath}));
    EXPECT_EQ(menu.selectedItem()->text(), u"Chosen"_s);
    // The chosen application goes to the end, just before "Other...", and isn't sorted in; by name
    // it would come before Mail.
    EXPECT_EQ(titles(menu), (QStringList {u"Default"_s, u"Mail"_s, u"Chosen"_s, u"Other..."_s}));

    // Chosen again: the entry is there already.
    services.fileAnswers.push_back(chosenPath);
    menu.otherItem()->trigger();
    EXPECT_EQ(titles(menu).count(u"Chosen"_s), 1);

    // Something that is no application: the default.
    services.fileAnswers.push_back(plainFile);
    menu.otherItem()->trigger();
    // The delegate is still told, but with nullopt, the same value that choosing the default entry
    // gives.
    EXPECT_EQ(delegate.choices.constLast(), std::nullopt);
}

TEST_F(ApplicationMenus, ThePopupButtonShowsTheChosenEntry)
{
    const Application mail = entry(u"org.example.Mail.desktop"_s, u"Mail"_s);
    desktop::waitUntilTheRegistryHasTheWrites();
    ApplicationPopupButton button;
    // The button gets the menu while it is still empty, so its text has to follow later reloads
    // and selections.
    button.setApplicationMenu(&menu);
    menu.reloadApplications(QList<Application> {mail});
    menu.insertDefaultItem(mail);
    menu.select(std::nullopt);
    EXPECT_EQ(button.text(), u"Default"_s);
    menu.select(mail);
    EXPECT_EQ(button.text(), u"Mail"_s);
}

} // namespace
