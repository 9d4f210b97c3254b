/*
 * Checks small model helpers by feeding them literal inputs and comparing the results: the stable
 * sorting of workspaces, the ranking of separator titles, the classification of property changes,
 * path and web address text, SHA-1 digests and the built-in icons. Several tests run a table of
 * cases through one loop and stream the case's name or input into the failure message, so a new
 * case is just a new row. The tests build their own objects, but the icon test also writes the
 * appearance setting to the user defaults, which live outside those objects.
 */
#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestActionType.h"
#include "app/model/DataChangeAnalyser.h"
#include "app/model/PathAndText.h"
#include "app/model/SeparatorSorter.h"
#include "app/model/Sortable.h"
#include "app/model/WorkspaceIconStore.h"
#include "app/model/WorkspaceStore.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fills in just the three values that the sort orders compare. A missing time is passed on as no
// time at all, not as zero, so the orders can tell the two apart.
std::shared_ptr<Workspace> sortable(const QString &name, qint64 runs, std::optional<double> lastOpen)
{
    auto workspace = Workspace::create(name);
    workspace->setNumberOfRuns(runs);
    workspace->setLastOpen(lastOpen ? std::optional<AbsoluteTime>(AbsoluteTime(*lastOpen)) : std::nullopt);
    return workspace;
}

QStringList names(const QList<std::shared_ptr<Workspace>> &workspaces)
{
    QStringList result;
    for (const auto &workspace : workspaces)
        result.append(workspace->name());
    return result;
}

// Keeps the given order and any duplicates, since the sorter's ranking depends on how often a
// title occurs.
QList<std::shared_ptr<Separator>> separatorsTitled(const QStringList &titles)
{
    QList<std::shared_ptr<Separator>> result;
    for (const QString &title : titles)
        result.append(std::make_shared<Separator>(title));
    return result;
}

} // namespace

// Every order tested here has ties, and their outcome depends on list position alone. An unstable
// sort, or a comparison that calls equal keys less, could swap them.
TEST(Sorting, OrdersAreStrictWeakAndTiesKeepStoreOrder)
{
    QList<std::shared_ptr<Workspace>> list {
        sortable(QStringLiteral("beta"), 2, 50),
        sortable(QStringLiteral("Alpha"), 5, std::nullopt),
        sortable(QStringLiteral("gamma"), 2, 90),
        sortable(QStringLiteral("alpha"), 0, 90),
        sortable(QStringLiteral("Delta"), 5, std::nullopt),
    };

    // Equal keys compare equivalent in both directions.
    EXPECT_EQ(Sortable::compareByNumberOfRuns(*list[0], *list[2]), std::weak_ordering::equivalent);
    EXPECT_EQ(Sortable::compareByNumberOfRuns(*list[2], *list[0]), std::weak_ordering::equivalent);
    // Two workspaces without a last opening tie with each other; neither counts as older.
    EXPECT_EQ(Sortable::compareByLastOpen(*list[1], *list[4]), std::weak_ordering::equivalent);
    // Names compare without regard to case, so "Alpha" and "alpha" tie.
    EXPECT_EQ(Sortable::compareByName(*list[1], *list[3]), std::weak_ordering::equivalent);

    // Each sort starts from a fresh copy, because ties keep the incoming order and an earlier sort
    // would change it. Runs go from high to low: 5, 5, 2, 2, 0, with "Alpha" ahead of "Delta" as
    // in the list.
    auto byRuns = list;
    Sortable::sortStable(byRuns, Sortable::numberOfRunsSortDescriptor());
    EXPECT_EQ(names(byRuns), QStringList({u"Alpha"_s, u"Delta"_s, u"beta"_s, u"gamma"_s, u"alpha"_s}));

    // The latest opening comes first and missing ones go last: 90, 90, 50, none, none.
    auto byLastOpen = list;
    Sortable::sortStable(byLastOpen, Sortable::lastOpenSortDescriptor());
    EXPECT_EQ(names(byLastOpen), QStringList({u"gamma"_s, u"alpha"_s, u"beta"_s, u"Alpha"_s, u"Delta"_s}));

    auto byName = list;
    Sortable::sortStable(byName, Sortable::nameSortDescriptor());
    EXPECT_EQ(names(byName), QStringList({u"Alpha"_s, u"alpha"_s, u"beta"_s, u"Delta"_s, u"gamma"_s}));
}

TEST(SeparatorSorter, RanksTrimmedTitlesByUseThenText)
{
    struct Case
    {
        const char *name;
        QStringList titles;
        QStringList expected;
    };
    // Titles are trimmed before they are counted, so " A" and "A" make two uses of "A". Ties in
    // use fall back to the text by character code, which puts "B" ahead of "a". Trimming takes
    // spaces and tabs but not line breaks, and of two equivalent Unicode forms the one listed
    // first is returned.
    const std::vector<Case> cases {
        {"trimmed titles count together", {u" A"_s, u"A"_s, u"B "_s, u"B"_s}, {u"A"_s, u"B"_s}},
        {"most used first", {u"x"_s, u"y"_s, u"y"_s}, {u"y"_s, u"x"_s}},
        {"spaces only give the empty title", {u"   "_s, u"\t"_s}, {u""_s}},
        {"upper case before lower case", {u"b"_s, u"B"_s, u"a"_s}, {u"B"_s, u"a"_s, u"b"_s}},
        {"line breaks stay", {u"a\n"_s, u"a"_s}, {u"a"_s, u"a\n"_s}},
        {"composed and decomposed forms are one title", {QString::fromUtf8("e\u0301"), QString::fromUtf8("\u00e9")},
            {QString::fromUtf8("e\u0301")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SeparatorSorter(separatorsTitled(c.titles)).sortedTitles(), c.expected) << c.name;
}

TEST(DataChangeAnalyser, ClassifiesObjectsAndKeys)
{
    // The store is never loaded here; it serves only as an object of its class for the table.
    WorkspaceStore store(QStringLiteral("/nonexistent/workspaces.json"));
    Workspace workspace(
        QStringLiteral("W"), QStringLiteral("W"), {}, false, false, std::nullopt, std::nullopt, 0, QString());
    Action action(QStringLiteral("A"), QStringLiteral("A"), Action::Launch::manually, false, true,
        std::make_shared<TestActionType>(), 0, std::nullopt);
    Separator separator(QStringLiteral("S"));

    struct Case
    {
        const char *name;
        const QObject *object;
        const char *key;
        bool resource;
        bool workspace;
        bool relevant;
    };
    // The answer depends on the object's class as well as the key: "name" is a resource change on
    // an action, a workspace change on a workspace and nothing on a separator. Keys match by exact
    // case, so "Name" is ignored. A change of either kind is also relevant, while the store's
    // "workspaces" is relevant without being of either kind.
    const std::vector<Case> cases {
        {"resource run count", &action, "numberOfRuns", false, false, false},
        {"resource hidden flag", &action, "isHidden", false, false, false},
        {"resource automatic flag", &action, "isAutomatic", true, false, true},
        {"resource launch", &action, "launch", true, false, true},
        {"resource name", &action, "name", true, false, true},
        {"workspace elements", &workspace, "elements", true, false, true},
        {"workspace name", &workspace, "name", false, true, true},
        {"workspace note", &workspace, "note", false, false, false},
        {"workspace Name", &workspace, "Name", false, false, false},
        {"store list", &store, "workspaces", false, false, true},
        {"store archive flag", &store, "isArchived", false, true, true},
        {"separator name", &separator, "name", false, false, false},
        {"separator title", &separator, "title", true, false, true},
    };
    for (const Case &c : cases) {
        const QString key = QLatin1String(c.key);
        EXPECT_EQ(DataChangeAnalyser::isResourceChange(c.object, key), c.resource) << c.name;
        EXPECT_EQ(DataChangeAnalyser::isWorkspaceChange(c.object, key), c.workspace) << c.name;
        EXPECT_EQ(DataChangeAnalyser::isRelevantChange(c.object, key), c.relevant) << c.name;
    }
}

TEST(PathAndText, TildeAndPathsUseTheRealHomeFolder)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(expandTilde(QStringLiteral("~/Documents")), home + QStringLiteral("/Documents"));
    EXPECT_EQ(expandTilde(QStringLiteral("~")), home);
    EXPECT_EQ(expandTilde(QStringLiteral("/tmp")), QStringLiteral("/tmp"));
    EXPECT_EQ(expandTilde(QString()), QString());
    EXPECT_FALSE(pathExists(QString()));
    // Compared with the real state of the home folder rather than with true, so the test also
    // holds for an account whose home folder does not exist. It shows that the tilde is expanded
    // before the check.
    EXPECT_EQ(pathExists(QStringLiteral("~")), QFileInfo::exists(home));
    EXPECT_TRUE(pathExists(QDir::tempPath()));
    EXPECT_FALSE(pathExists(QDir::tempPath() + QStringLiteral("/no-such-file-here")));
}

TEST(PathAndText, UserTextBecomesAWebAddress)
{
    struct Case
    {
        const char *typed;
        const char *expected;
    };
    const std::vector<Case> cases {
        {"example.org", "http://example.org"},
        {"https://example.org/a b", "https://example.org/a%20b"},
        {" \n https://example.org/x \t\n", "https://example.org/x"},
        {"HTTPS://example.org", "http://HTTPS://example.org"},
        {"http://example.org/a%20b", "http://example.org/a%20b"},
        {"example.org/?q=a\"b<c>", "http://example.org/?q=a%22b%3Cc%3E"},
        {"müller.de/ä", "http://müller.de/ä"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(urlStringFromUserText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.expected)) << c.typed;

    // Text without a UTF-8 form is used as typed.
    const QString lone = QStringLiteral("a") + QChar(0xD800);
    EXPECT_EQ(urlStringFromUserText(lone), QStringLiteral("http://") + lone);
}

TEST(PathAndText, Sha1HexIsFortyLowerCaseDigits)
{
    EXPECT_EQ(sha1Hex(QString()), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    EXPECT_EQ(sha1Hex(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // A non-ASCII character is checked for the digest's length alone: 20 bytes give 40 hex digits,
    // whatever the input.
    EXPECT_EQ(sha1Hex(QString::fromUtf8("é")).size(), 40);
}

TEST(WorkspaceIcons, CatalogueAndPathsByAppearance)
{
    WorkspaceIconStore store;
    const auto &icons = store.defaultIcons();
    // Stops the test on a wrong size, because the at() calls below need indexes 9 and 15 to exist.
    ASSERT_EQ(icons.size(), 27);
    EXPECT_EQ(icons.at(9).name, QStringLiteral("Home"));
    EXPECT_EQ(icons.at(9).identifier, QStringLiteral("house.png"));
    EXPECT_EQ(icons.at(15).name, QStringLiteral("Idea"));
    EXPECT_EQ(icons.at(15).lightFilename, QStringLiteral("questions"));
    EXPECT_EQ(store.icons(), icons);

    // Every built-in image exists and loads.
    for (const WorkspaceIcon &icon : icons) {
        const auto path = store.iconPath(icon.identifier);
        // Must be an assertion that ends the test, since the next line dereferences the path.
        ASSERT_TRUE(path.has_value()) << icon.identifier.toStdString();
        EXPECT_FALSE(QImage(*path).isNull()) << icon.identifier.toStdString();
    }

    // Lookup needs the full identifier with its extension, and an unknown identifier gives no path
    // rather than a fallback image.
    EXPECT_EQ(store.iconPath(QStringLiteral("house")), std::nullopt);
    EXPECT_EQ(store.iconPath(QString()), std::nullopt);
    EXPECT_EQ(store.iconPath(QStringLiteral("custom-1234.png")), std::nullopt);

    // The same store is asked again after the setting changes; this icon resolves to one file
    // under both appearances.
    platform::UserDefaults::standard().setValue(QStringLiteral("appearance"), QStringLiteral("system"));
    EXPECT_EQ(store.iconPath(QStringLiteral("house.png")), WorkspaceIconStore::resourcePath(u"house.png"_s));
    platform::UserDefaults::standard().setValue(QStringLiteral("appearance"), QStringLiteral("dark"));
    EXPECT_EQ(store.iconPath(QStringLiteral("house.png")), WorkspaceIconStore::resourcePath(u"house.png"_s));

    // The copy differs in the default flag alone, so equality has to include that flag.
    WorkspaceIcon custom = icons.at(0);
    custom.isDefault = false;
    EXPECT_FALSE(custom == icons.at(0));
}
