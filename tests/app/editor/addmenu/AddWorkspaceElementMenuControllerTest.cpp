/*
 * Checks the rows of the menu that adds elements to a workspace: what each section lists, in which
 * order, and what choosing a row hands on. Most tests build a Fixture, create the controller from
 * its services, ask for rows, run one through choose() and read the recording delegate. The tests
 * that open a plug-in use the real runner and read back the record it leaves. Shortcuts, previews
 * and watched plug-ins answer later, so those tests wait for a result or call the stored
 * completion themselves. PATH and the settings are shared by the process, which makes the order of
 * setup matter.
 */
#include "app/editor/addmenu/AddWorkspaceElementMenuController.h"

#include "app/model/ActionTypeStore.h"
#include "app/resources/AppRunner.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "tests/app/editor/addmenu/AddMenuTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/FakeShortcutsTool.h"
#include "tests/support/PluginBundleFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace addmenu_test;

namespace {

// Built-in kinds in menu order. The tests rely on the positions, and a new resource also takes its
// title here as its name.
const QStringList kindTitles {QStringLiteral("File"), QStringLiteral("Folder"), QStringLiteral("Website"),
    QStringLiteral("E-mail"), QStringLiteral("Application"), QStringLiteral("Terminal"), QStringLiteral("URL")};

// onClick() returns the stored function, and the second pair of parentheses runs it. A failed
// ASSERT leaves this helper but not the calling test, which goes on with nothing chosen.
void choose(const PopoverMenuItemPointer &item)
{
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->onClick());
    item->onClick()();
}

// A plug-in that provides a resource kind and declares commands; `entries` are added to its
// plug-in dictionary.
QString writeActionPlugin(const QString &folder, const QString &name, const QString &entries)
{
    // The lowercased name serves as the plug-in's identifier, so "Clipper" becomes "clipper". The
    // key set here is what makes the plug-in offer a kind; plug-ins written without it give
    // command rows alone.
    return testing_support::writePluginBundle(folder, name, name.toLower(),
        QStringLiteral("<key>IsQuillaryAction</key><true/>") + entries);
}

// Each tuple is a name, an identifier and an icon, and an empty icon leaves out the Icon key. The
// text goes into the XML unescaped, so it must not contain markup characters such as an ampersand.
QString commandsXml(const QList<std::tuple<QString, QString, QString>> &commands)
{
    QString xml = QStringLiteral("<key>AddResourceCommands</key><array>");
    for (const auto &[name, identifier, icon] : commands) {
        // Both values are passed to one arg() call, which replaces them in a single pass, so a
        // "%2" inside a name would not be taken for a placeholder.
        xml += QStringLiteral("<dict><key>Name</key><string>%1</string><key>Identifier</key><string>%2</string>")
                   .arg(name, identifier);
        if (!icon.isEmpty())
            xml += QStringLiteral("<key>Icon</key><string>%1</string>").arg(icon);
        xml += QStringLiteral("</dict>");
    }
    return xml + QStringLiteral("</array>");
}

} // namespace

TEST(AddWorkspaceElementMenu, WithAnEmptyClipboardTheMenuBeginsWithTheKindsAndEndsWithTheSeparator)
{
    Fixture fixture;
    AddWorkspaceElementMenuController menu(fixture.services());
    // Only the titles of these two submenus matter here, so their functions are empty. The menu
    // places the rows it is given between the kinds and the closing separator section.
    auto actions = std::make_shared<SubMenuMenuItem>(QStringLiteral("Actions"), std::function<void()>());
    auto shortcuts = std::make_shared<SubMenuMenuItem>(QStringLiteral("Shortcuts"), std::function<void()>());
    const QStringList expected = kindTitles
        + QStringList {QStringLiteral("Actions"), QStringLiteral("Shortcuts"), QStringLiteral("--"), QStringLiteral("Separator")};
    EXPECT_EQ(titles(menu.menuItems({actions, shortcuts})), expected);
    // No clipboard rows means that no previews are requested either.
    EXPECT_TRUE(fixture.previewRequests.isEmpty());
}

TEST(AddWorkspaceElementMenu, EachKindsRowHandsANewEmptyResourceOfThatKindToTheList)
{
    // Runs parallel to kindTitles: the entry at a position is the identifier of the kind titled at
    // that position, such as "website_address" for "Website".
    const QStringList identifiers {QStringLiteral("file"), QStringLiteral("folder"), QStringLiteral("website_address"),
        QStringLiteral("email"), QStringLiteral("application"), QStringLiteral("terminal-directory"),
        QStringLiteral("custom_url")};
    // The setting changes nothing but the launch mode, so the other expectations are the same in
    // both rounds.
    for (bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        Fixture::setAutomaticByDefault(automatic);
        Fixture fixture;
        AddWorkspaceElementMenuController menu(fixture.services());
        menu.setDelegate(&fixture.delegate);
        const auto rows = menu.actionTypeItems();
        ASSERT_EQ(rows.size(), identifiers.size());
        for (int i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(identifiers.at(i).toStdString());
            EXPECT_FALSE(rows.at(i)->image().isNull());
            choose(rows.at(i));
            // One choice must add exactly one resource. With i at 2, for instance, three have been
            // recorded so far, and last() is the one just chosen.
            ASSERT_EQ(fixture.delegate.appended.size(), i + 1);
            const auto &[action, edit] = fixture.delegate.appended.last();
            EXPECT_TRUE(edit);
            EXPECT_EQ(action->name(), kindTitles.at(i));
            EXPECT_EQ(action->type()->identifier(), identifiers.at(i));
            // The kind is set but points at nothing yet, which fits the request for editing above.
            EXPECT_FALSE(action->type()->hasResource());
            EXPECT_TRUE(action->isEnabled());
            EXPECT_FALSE(action->isHidden());
            EXPECT_EQ(action->numberOfRuns(), 0);
            EXPECT_FALSE(action->launchDelay());
            EXPECT_EQ(action->launch(), automatic ? Action::Launch::onStart : Action::Launch::manually);
            // The kind refers back to the action that owns it, and that link has to be in place by
            // the time the resource is handed over.
            EXPECT_EQ(action->type()->delegate(), action.get());
        }
        EXPECT_TRUE(fixture.delegate.inserted.isEmpty());
    }
}

TEST(AddWorkspaceElementMenu, EveryListingMakesNewResources)
{
    Fixture fixture;
    AddWorkspaceElementMenuController menu(fixture.services());
    menu.setDelegate(&fixture.delegate);
    // Position 1 is the Folder row. The menu is listed afresh for each choice, so the two
    // resources come from separate listings.
    choose(menu.actionTypeItems().at(1));
    choose(menu.actionTypeItems().at(1));
    ASSERT_EQ(fixture.delegate.appended.size(), 2);
    // Both the ids and the objects must differ; a shared object would make two entries of the list
    // change together.
    EXPECT_NE(fixture.delegate.appended.at(0).action->id(), fixture.delegate.appended.at(1).action->id());
    EXPECT_NE(fixture.delegate.appended.at(0).action.get(), fixture.delegate.appended.at(1).action.get());
}

TEST(AddWorkspaceElementMenu, SeparatorRowsInsertUntitledSeparatorsForEditingAndTitledOnesAsTheyAre)
{
    Fixture fixture;
    // Work twice, Home once, one untitled, and a title that reads like the row; an archived
    // workspace's separators are not offered.
    fixture.addWorkspaceWithSeparators({QStringLiteral("Home"), QStringLiteral("Work "), QString()});
    // "Work " above, with its trailing space, and "Work" here count as one title, which makes it
    // the only one used twice.
    fixture.addWorkspaceWithSeparators({QStringLiteral("Work"), QStringLiteral("Separator")});
    fixture.addWorkspaceWithSeparators({QStringLiteral("Archived only")}, true);
    AddWorkspaceElementMenuController menu(fixture.services());
    menu.setDelegate(&fixture.delegate);

    const auto existing = menu.existingSeparatorItems();
    // The most used title leads. The three used once follow in order of title, with the empty one
    // first.
    EXPECT_EQ(titles(asItems(existing)),
        (QStringList {QStringLiteral("Work"), QString(), QStringLiteral("Home"), QStringLiteral("Separator")}));

    struct Case
    {
        const char *name;
        PopoverMenuItemPointer row;
        QString title;
        bool edit;
    };
    // The edit flag follows the title: an untitled separator is handed over for editing, a titled
    // one goes in as it is.
    const Case cases[] = {
        {"the separator row", menu.separatorItem(), QString(), true},
        {"a title in use", existing.at(0), QStringLiteral("Work"), false},
        {"the untitled one in use", existing.at(1), QString(), true},
        // The row is told apart by what it is, not by its text.
        {"a title in use that reads like the row", existing.at(3), QStringLiteral("Separator"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that the single entry checked below belongs to the row just
        // chosen.
        fixture.delegate.inserted.clear();
        choose(c.row);
        ASSERT_EQ(fixture.delegate.inserted.size(), 1);
        EXPECT_EQ(fixture.delegate.inserted.at(0).separator->title(), c.title);
        EXPECT_EQ(fixture.delegate.inserted.at(0).edit, c.edit);
    }
    EXPECT_TRUE(fixture.delegate.appended.isEmpty());
}

// Rows can outlive the menu that made them, so a choice has to look up the delegate, and the menu
// itself, at the moment of the click.
TEST(AddWorkspaceElementMenu, ChoicesWithoutADelegateOrAfterTheMenuIsGoneDoNothing)
{
    Fixture fixture;
    auto menu = std::make_unique<AddWorkspaceElementMenuController>(fixture.services());
    int added = 0;
    menu->onDidAddElement = [&] { ++added; };
    // Fetched before a delegate is set and used again after one is, so the same row is seen to do
    // nothing first and to work later.
    const auto row = menu->actionTypeItems().first();
    const auto separator = menu->separatorItem();
    choose(row);
    choose(separator);
    // The callback reports elements that were really handed over, so a choice without a delegate
    // must not count.
    EXPECT_EQ(added, 0);

    menu->setDelegate(&fixture.delegate);
    choose(row);
    EXPECT_EQ(added, 1);
    // The rows are still held here, and their functions must notice that the controller they came
    // from has been destroyed.
    menu.reset();
    choose(row);
    choose(separator);
    // Still the one resource from before the reset.
    EXPECT_EQ(fixture.delegate.appended.size(), 1);
    EXPECT_TRUE(fixture.delegate.inserted.isEmpty());
}

TEST(AddWorkspaceElementMenu, ClipboardRowsComeFirstWithTheirKeyHintsAndLoadTheirImagesLater)
{
    Fixture fixture;
    const QString file = testing_support::temporaryRoot() + QStringLiteral("/notes.txt");
    // The temporary QFile closes at the end of the statement and leaves an empty file behind for
    // the clipboard address to point to.
    QFile(file).open(QIODevice::WriteOnly);
    fixture.mimeData.setUrls({QUrl::fromLocalFile(file)});
    // The number of rows is taken from the builder itself, so the test does not depend on how many
    // resources one file gives.
    const int count = int(MultiActionTypeBuilder::buildActions(fixture.mimeData).size());
    ASSERT_GE(count, 1);

    AddWorkspaceElementMenuController menu(fixture.services());
    menu.setDelegate(&fixture.delegate);
    const auto rows = menu.clipboardItems();
    ASSERT_EQ(rows.size(), count);
    EXPECT_EQ(rows.at(0)->title(), QStringLiteral("notes"));
    EXPECT_EQ(rows.at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V).toString(QKeySequence::NativeText));
    // The second row has a key hint only when there are exactly two rows. With three, neither row
    // 1 nor row 2 has one.
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows.at(i)->shortcut().has_value(), count == 2 && i == 1);

    // The rows wait for their images; a preview that comes replaces the placeholder of its
    // own row, one that does not come leaves the kind's image.
    ASSERT_EQ(fixture.previewRequests.size(), count);
    for (const auto &row : rows) {
        EXPECT_TRUE(row->isLoading());
        EXPECT_TRUE(row->image().isNull());
    }
    QImage preview(32, 32, QImage::Format_ARGB32);
    preview.fill(Qt::green);
    // Answering the first request must leave the second row loading, which the check further down
    // confirms.
    fixture.previewRequests.at(0).completion(preview);
    EXPECT_FALSE(rows.at(0)->isLoading());
    EXPECT_EQ(rows.at(0)->image(), preview);
    if (count > 1) {
        EXPECT_TRUE(rows.at(1)->isLoading());
        // An empty answer also ends the wait: the row then falls back to the image of its kind.
        fixture.previewRequests.at(1).completion(std::nullopt);
        EXPECT_EQ(rows.at(1)->image(), fixture.previewRequests.at(1).kind->image());
    }

    // This lists the clipboard again, so the first rows are skipped by their count to reach the
    // line between them and the kinds.
    const auto top = menu.menuItems({});
    EXPECT_EQ(titles(top).mid(count, 2), (QStringList {QStringLiteral("--"), QStringLiteral("File")}));

    choose(rows.at(0));
    ASSERT_EQ(fixture.delegate.appended.size(), 1);
    EXPECT_EQ(fixture.delegate.appended.at(0).action->type()->fileManagerURL(), QUrl::fromLocalFile(file));
    EXPECT_TRUE(fixture.delegate.appended.at(0).edit);
}

// A pending preview must not keep its row alive, and an answer that comes after the row is gone
// must be harmless.
TEST(AddWorkspaceElementMenu, AClipboardRowReleasedBeforeItsPreviewIsLeftAlone)
{
    Fixture fixture;
    fixture.mimeData.setUrls({QUrl::fromLocalFile(testing_support::temporaryRoot())});
    AddWorkspaceElementMenuController menu(fixture.services());
    // A weak pointer watches the row without owning it, so expired() tells whether something else
    // still holds it.
    std::weak_ptr<TextPopoverMenuItem> weak;
    {
        const auto rows = menu.clipboardItems();
        ASSERT_FALSE(rows.isEmpty());
        weak = rows.first();
    }
    // The row list ended with the block above. If the stored completion owned the row, this check
    // would fail.
    EXPECT_TRUE(weak.expired());
    fixture.previewRequests.first().completion(QImage(4, 4, QImage::Format_ARGB32));
    EXPECT_TRUE(weak.expired());
}

TEST(AddWorkspaceElementMenu, PluginRowsOfferTheirKindsAndCommands)
{
    // Turned on so that the default launch mode is onStart, which is what Runner gets below
    // because its SetLaunch is a number and not a mode's text.
    Fixture::setAutomaticByDefault(true);
    Fixture fixture;
    // Clipper has both a kind and two commands, one with an icon of its own, so it must show up in
    // both kinds of listing.
    const QString clipper = writeActionPlugin(fixture.pluginsFolder, QStringLiteral("Clipper"),
        QStringLiteral("<key>ActionName</key><string>Clip It</string><key>SetLaunch</key><string>onFinish</string>")
            + commandsXml({{QStringLiteral("Import Clips"), QStringLiteral("import"), QString()},
                {QStringLiteral("Paste Clip"), QStringLiteral("paste"), QStringLiteral("clip-icon")}}));
    QDir().mkpath(clipper + QStringLiteral("/Contents/Resources"));
    // A plain, striking colour lets a single pixel show whether this image was used.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::magenta);
    ASSERT_TRUE(icon.save(clipper + QStringLiteral("/Contents/Resources/clip-icon.png")));
    // A plug-in with commands only, and one whose launch text is no mode.
    testing_support::writePluginBundle(fixture.pluginsFolder, QStringLiteral("Importer"), QStringLiteral("importer"),
        commandsXml({{QStringLiteral("Import Everything"), QStringLiteral("all"), QString()}}));
    writeActionPlugin(fixture.pluginsFolder, QStringLiteral("Runner"), QStringLiteral("<key>SetLaunch</key><integer>2</integer>"));

    AddWorkspaceElementMenuController menu(fixture.services());
    menu.setDelegate(&fixture.delegate);

    const auto kinds = menu.pluginActionItems();
    EXPECT_EQ(titles(asItems(kinds)), (QStringList {QStringLiteral("Clip It"), QStringLiteral("Runner")}));
    for (const auto &row : kinds)
        choose(row);
    ASSERT_EQ(fixture.delegate.appended.size(), 2);
    // Clipper's own "onFinish" wins over the default, while Runner falls back to it.
    const QList<Action::Launch> launches {Action::Launch::onFinish, Action::Launch::onStart};
    for (int i = 0; i < 2; ++i) {
        const auto &[action, edit] = fixture.delegate.appended.at(i);
        // Plug-in kinds are added without a request for editing, unlike the built-in kinds.
        EXPECT_FALSE(edit);
        EXPECT_EQ(action->launch(), launches.at(i));
        // The appended action carries a general kind pointer, so the cast both checks the kind and
        // gives access to the plug-in behind it.
        auto *kind = dynamic_cast<WorkspaceActionActionType *>(action->type().get());
        ASSERT_TRUE(kind);
        ASSERT_TRUE(kind->application());
        EXPECT_EQ(kind->application()->name(), i == 0 ? QStringLiteral("Clipper") : QStringLiteral("Runner"));
    }

    const auto commands = menu.addResourceCommandItems();
    // Commands come plug-in by plug-in, in the order each one declares them. Importer has a
    // command here although it gave no kind row.
    EXPECT_EQ(titles(asItems(commands)),
        (QStringList {QStringLiteral("Import Clips"), QStringLiteral("Paste Clip"), QStringLiteral("Import Everything")}));
    // The named icon comes from the plug-in's bundle.
    EXPECT_EQ(commands.at(1)->image().pixelColor(8, 8), QColor(Qt::magenta));
    // The first command names no icon, so it must not pick up the one that belongs to its
    // neighbour.
    EXPECT_NE(commands.at(0)->image().pixelColor(8, 8), QColor(Qt::magenta));

    const auto top = menu.menuItems({});
    // The clipboard is empty, so the built-in kinds fill the first seven places. The commands get
    // a section of their own, and the plug-in kinds are not listed at this level.
    EXPECT_EQ(titles(top).mid(kindTitles.size()),
        (QStringList {QStringLiteral("--"), QStringLiteral("Import Clips"), QStringLiteral("Paste Clip"),
            QStringLiteral("Import Everything"), QStringLiteral("--"), QStringLiteral("Separator")}));
}

TEST(AddWorkspaceElementMenu, PluginKindsFoundWhileRunningTakeTheirPlaceInTheStoreOrder)
{
    Fixture fixture;
    writeActionPlugin(fixture.pluginsFolder, QStringLiteral("Beta"), QString());
    writeActionPlugin(fixture.pluginsFolder, QStringLiteral("Delta"), QString());
    // A short interval keeps the waits for the folder watch brief.
    fixture.plugins.setThrottleInterval(std::chrono::milliseconds(10));
    // Watching starts before the later plug-ins are written, so they reach the store through the
    // watch.
    fixture.plugins.startWatching();
    AddWorkspaceElementMenuController menu(fixture.services());
    EXPECT_EQ(titles(asItems(menu.pluginActionItems())), (QStringList {QStringLiteral("Beta"), QStringLiteral("Delta")}));

    // Found by the watch after the menu was first listed: a kind between the two, a
    // command-only plug-in before them, and a kind after them.
    writeActionPlugin(fixture.pluginsFolder, QStringLiteral("Echo"), QString());
    // Charlie is written after Echo, so the order of creation differs from the expected order and
    // cannot pass by accident.
    writeActionPlugin(fixture.pluginsFolder, QStringLiteral("Charlie"), QString());
    testing_support::writePluginBundle(fixture.pluginsFolder, QStringLiteral("Alpha"), QStringLiteral("alpha"),
        commandsXml({{QStringLiteral("Import"), QStringLiteral("import"), QString()}}));
    // The five are Alpha, Beta, Charlie, Delta and Echo. Alpha has commands only, which is why
    // four kinds are expected below.
    ASSERT_TRUE(testing_support::waitUntil([&] { return fixture.plugins.applications().size() == 5; }));

    const QStringList kinds {
        QStringLiteral("Beta"), QStringLiteral("Charlie"), QStringLiteral("Delta"), QStringLiteral("Echo")};
    EXPECT_EQ(titles(asItems(menu.pluginActionItems())), kinds);
    // The search list shows them in the same order, after the built-in kinds.
    QStringList searched;
    // Keeps only the plug-in rows but leaves them in the order of the search list, so that order
    // is what gets compared.
    for (const auto &item : menu.searchItems()) {
        if (kinds.contains(item->title()))
            searched.append(item->title());
    }
    EXPECT_EQ(searched, kinds);
    const QStringList all = titles(asItems(menu.searchItems()));
    EXPECT_LT(all.indexOf(kindTitles.last()), all.indexOf(QStringLiteral("Beta")));

    // One that goes leaves its row.
    QDir(fixture.pluginsFolder + QStringLiteral("/Charlie.app")).removeRecursively();
    // Removing Charlie's bundle takes the count from five to four, and the wait gives the watch
    // time to notice it.
    ASSERT_TRUE(testing_support::waitUntil([&] { return fixture.plugins.applications().size() == 4; }));
    EXPECT_EQ(titles(asItems(menu.pluginActionItems())),
        (QStringList {QStringLiteral("Beta"), QStringLiteral("Delta"), QStringLiteral("Echo")}));
}

// Uses the real runner, so the plug-in is actually opened and the address is read from the record
// it leaves.
TEST(AddWorkspaceElementMenu, ACommandRowOpensThePluginWithTheCommandsAddressAfterTellingTheOwner)
{
    Fixture fixture;
    // Comes before the bundle is written and the menu is made, so both work within the isolated
    // desktop.
    testing_support::desktop::isolate();
    const QString bundle = testing_support::writePluginBundle(fixture.pluginsFolder, QStringLiteral("Importer"),
        QStringLiteral("importer"), commandsXml({{QStringLiteral("Import"), QStringLiteral("import"), QString()}}));
    AddWorkspaceElementMenuController menu(fixture.services(true));
    auto workspace = Workspace::create(QStringLiteral("Shown"));
    menu.setWorkspace(workspace);
    QStringList order;
    menu.onWillRunAddResourceCommand = [&] {
        order << QStringLiteral("will run");
        // A wait of zero milliseconds only looks at what is there now: no record may exist yet,
        // since the owner is told before the plug-in is opened.
        EXPECT_TRUE(testing_support::desktop::waitForRecord(QStringLiteral("importer"), std::chrono::milliseconds(0))
                        .isEmpty());
    };
    const auto rows = menu.addResourceCommandItems();
    ASSERT_EQ(rows.size(), 1);
    choose(rows.first());
    // One entry means the owner was told exactly once for the choice.
    EXPECT_EQ(order, QStringList {QStringLiteral("will run")});
    const QStringList record = testing_support::desktop::waitForRecord(QStringLiteral("importer"));
    // The address is the second entry of the record, so the size is checked before it is read.
    ASSERT_EQ(record.size(), 2);
    // Host names do not differ by case: the address is compared as a URL.
    EXPECT_EQ(QUrl(record.at(1)),
        QUrl(QStringLiteral("quillaryplugin://addResourceCommand/import?workspaceID=") + workspace->id()));
    EXPECT_TRUE(QFileInfo(bundle).isDir());
}

// The identifier becomes the last path segment, and the shown workspace, if there is one, is added
// as the workspaceID query.
TEST(AddWorkspaceElementMenu, TheCommandAddressNamesTheShownWorkspace)
{
    struct Case
    {
        const char *name;
        QString identifier;
        bool withWorkspace;
        std::optional<QString> expected;
    };
    Fixture fixture;
    AddWorkspaceElementMenuController menu(fixture.services());
    auto workspace = Workspace::create(QStringLiteral("Shown"));
    const QString prefix = QStringLiteral("quillaryplugin://addResourceCommand/");
    // In the last case the space becomes %20, the slash %2F and the question mark %3F. Unencoded,
    // the slash would split the segment and the question mark would begin a query.
    const Case cases[] = {
        {"without a workspace", QStringLiteral("import"), false, prefix + QStringLiteral("import")},
        {"with a workspace", QStringLiteral("add"), true, prefix + QStringLiteral("add?workspaceID=") + workspace->id()},
        // Identifiers are percent-encoded: a plug-in decodes the last path segment and gets
        // exactly the text it declared, whatever it holds.
        {"an identifier with a space, a slash and a query mark", QStringLiteral("a b/c?d"), false,
            prefix + QStringLiteral("a%20b%2Fc%3Fd")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The menu is shared by the cases, so a null workspace has to clear the one that the case
        // before has set.
        menu.setWorkspace(c.withWorkspace ? workspace : nullptr);
        const std::optional<QUrl> url = menu.addResourceCommandURL(c.identifier);
        ASSERT_EQ(url.has_value(), c.expected.has_value());
        if (url) {
            EXPECT_EQ(*url, QUrl(*c.expected));
            // Comparing the encoded text catches a difference in encoding that URL equality could
            // hide. Case is ignored because QUrl turns the host to lower case.
            EXPECT_EQ(url->toString(QUrl::FullyEncoded).compare(*c.expected, Qt::CaseInsensitive), 0);
        }
    }
}

// No workspace is set, so the address has no query and must end with the encoded identifier.
TEST(AddWorkspaceElementMenu, AnIdentifierThatIsNoURLPathReachesThePluginEncoded)
{
    Fixture fixture;
    testing_support::desktop::isolate();
    testing_support::writePluginBundle(fixture.pluginsFolder, QStringLiteral("Importer"), QStringLiteral("importer"),
        commandsXml({{QStringLiteral("Spaced"), QStringLiteral("a b"), QString()}}));
    AddWorkspaceElementMenuController menu(fixture.services(true));
    bool told = false;
    menu.onWillRunAddResourceCommand = [&] { told = true; };
    choose(menu.addResourceCommandItems().first());
    EXPECT_TRUE(told);
    const QStringList record = testing_support::desktop::waitForRecord(QStringLiteral("importer"));
    ASSERT_EQ(record.size(), 2);
    EXPECT_EQ(QUrl(record.at(1)), QUrl(QStringLiteral("quillaryplugin://addResourceCommand/a%20b")));
    // A URL comparison would also accept a raw space, since QUrl encodes it while parsing. The
    // text itself shows that the plug-in received %20.
    EXPECT_TRUE(record.at(1).endsWith(QStringLiteral("/a%20b")));
}

TEST(AddWorkspaceElementMenu, ShortcutRowsListTheFoldersOfTheToolFirstOnThePath)
{
    FakeShortcutsTool tool(QStringLiteral("path-shortcuts"), false);
    const QByteArray path = qgetenv("PATH");
    // Putting the tool's folder in front makes it the first match on the path. The old value is
    // kept, because the change affects the whole process, and is put back at the end.
    qputenv("PATH", QFile::encodeName(tool.folder()) + ':' + path);
    tool.setFolders({QStringLiteral("Work")});
    tool.setFolder(QStringLiteral("Work"), {QStringLiteral("A"), QStringLiteral("B")});
    // C belongs to no folder, so it is expected under "Other", while A and B stay under "Work".
    tool.setShortcuts({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});

    Fixture fixture;
    AddWorkspaceElementMenuController menu(fixture.services());
    menu.setDelegate(&fixture.delegate);
    QList<QList<PopoverMenuItemPointer>> updates;
    // The call returns at once with rows for the moment, and the callback brings the loaded list
    // later. The first time there is nothing to show but the loading message.
    const auto now = menu.shortcutItems([&](QList<PopoverMenuItemPointer> rows) { updates.append(rows); });
    EXPECT_EQ(titles(now), QStringList {QStringLiteral("We are loading your shortcuts, please wait.")});
    ASSERT_TRUE(testing_support::waitUntil([&] { return updates.size() == 1; }));
    const QStringList expected {QStringLiteral("Work"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Other"),
        QStringLiteral("C")};
    EXPECT_EQ(titles(updates.first()), expected);
    // The folder names act as headings and cannot be chosen, here at positions 0 and 3; the
    // shortcuts below them can.
    const QList<bool> selectable {false, true, true, false, true};
    for (int i = 0; i < selectable.size(); ++i)
        EXPECT_EQ(updates.first().at(i)->canBeSelected(), selectable.at(i));

    // Position 4 is C, the shortcut that belongs to no folder.
    choose(updates.first().at(4));
    ASSERT_EQ(fixture.delegate.appended.size(), 1);
    auto *kind = dynamic_cast<ShortcutActionType *>(fixture.delegate.appended.at(0).action->type().get());
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->shortcutName(), QStringLiteral("C"));
    EXPECT_EQ(fixture.delegate.appended.at(0).action->name(), QStringLiteral("C"));
    EXPECT_FALSE(fixture.delegate.appended.at(0).edit);

    // The second opening shows the list loaded last at once, and loads it again.
    tool.setShortcuts({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")});
    // C has been replaced by D in the tool, yet the rows returned at once still show C. The update
    // that follows brings D.
    const auto again = menu.shortcutItems([&](QList<PopoverMenuItemPointer> rows) { updates.append(rows); });
    EXPECT_EQ(titles(again), expected);
    ASSERT_TRUE(testing_support::waitUntil([&] { return updates.size() == 2; }));
    EXPECT_EQ(titles(updates.at(1)).last(), QStringLiteral("D"));
    qputenv("PATH", path);
}

// A tool without shortcuts and a missing tool both have to answer through the callback; a wait
// that got no answer would fail the test.
TEST(AddWorkspaceElementMenu, ShortcutListsWithoutShortcutsOrWithoutTheTool)
{
    struct Case
    {
        const char *name;
        bool installed;
        QStringList expected;
    };
    const Case cases[] = {
        {"the tool lists no shortcut", true, {QStringLiteral("Other")}},
        {"no tool", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case without the list an earlier one may have loaded. It has to come before
        // the tool or the setting for the case is put in place.
        ShortcutsManager::resetForTesting();
        // Held outside the branch so that the fake tool stays in place until the case is over.
        std::optional<FakeShortcutsTool> tool;
        if (c.installed) {
            tool.emplace();
        } else {
            // Points the setting at a path where no tool exists, which stands for a system that
            // does not have it.
            platform::UserDefaults::standard().setValue(
                ShortcutsManager::toolPathSettingKey(),
                QString(testing_support::temporaryRoot() + QStringLiteral("/none")));
        }
        Fixture fixture;
        AddWorkspaceElementMenuController menu(fixture.services());
        // Empty until the callback runs, so an empty list that did arrive can be told from no
        // answer yet.
        std::optional<QList<PopoverMenuItemPointer>> update;
        menu.shortcutItems([&](QList<PopoverMenuItemPointer> rows) { update = rows; });
        ASSERT_TRUE(testing_support::waitUntil([&] { return update.has_value(); }));
        // With the tool present, the "Other" heading stays even when nothing is under it; without
        // the tool there are no rows at all.
        EXPECT_EQ(titles(*update), c.expected);
    }
}

// One word is planted in four sources, the clipboard, a plug-in, a separator and a shortcut, so a
// single search term shows that each level is covered.
TEST(AddWorkspaceElementMenu, SearchListsCopiesOfEveryLevelWithTheirSectionsAsBadges)
{
    FakeShortcutsTool tool;
    tool.setShortcuts({QStringLiteral("Workout log")});
    // Loaded beforehand, because the search shows the shortcuts already known and does not call
    // the tool itself.
    ShortcutsManager::loadShortcutFolders();

    Fixture fixture;
    fixture.addWorkspaceWithSeparators({QStringLiteral("Work")});
    writeActionPlugin(fixture.pluginsFolder, QStringLiteral("Worker"), QString());
    fixture.mimeData.setUrls({QUrl(QStringLiteral("https://work.example.com/"))});
    AddWorkspaceElementMenuController menu(fixture.services());
    menu.setDelegate(&fixture.delegate);

    // Counted after the loading above, so an increase later could only come from the search.
    const qsizetype callsBefore = tool.calls().size();
    const auto items = menu.searchItems();
    QStringList found;
    for (const auto &item : items) {
        if (item->title().contains(QStringLiteral("work"), Qt::CaseInsensitive))
            found << item->title() + QLatin1Char('|') + item->shortcut().value_or(QString())
                    + (item->showsShortcutBadge() ? QStringLiteral("|badge") : QString());
    }
    const QString hint = QKeySequence(Qt::CTRL | Qt::Key_V).toString(QKeySequence::NativeText);
    ASSERT_GE(found.size(), 4);
    // The clipboard row comes first and keeps its real key hint, where the rows checked below
    // carry the name of their section.
    EXPECT_TRUE(found.first().endsWith(QLatin1Char('|') + hint)) << found.first().toStdString();
    // The section name takes the place of the key hint, with two spaces on either side as part of
    // the text.
    EXPECT_TRUE(found.contains(QStringLiteral("Worker|  Actions  |badge")));
    EXPECT_TRUE(found.contains(QStringLiteral("Work|  Existing Separator  |badge")));
    EXPECT_TRUE(found.contains(QStringLiteral("Workout log|  Shortcuts  |badge")));
    EXPECT_EQ(tool.calls().size(), callsBefore); // the search loaded nothing again

    // A result is chosen like its row.
    for (const auto &item : items) {
        // The full title is compared, so "Worker" and "Workout log" are passed over and the
        // separator is the one row chosen.
        if (item->title() == QStringLiteral("Work"))
            choose(item);
    }
    ASSERT_EQ(fixture.delegate.inserted.size(), 1);
    EXPECT_EQ(fixture.delegate.inserted.at(0).separator->title(), QStringLiteral("Work"));
}
