/*
 * Tests how releases and their changes are held in order, stepped through and read from JSON. A
 * store built from a list sorts it by version and stops the program when a change identifier
 * occurs twice; a store read from its own stored form does neither. The two JSON forms differ as
 * well: a release list is an array, while a stored store is an object with a "releases" key. The
 * program's own list goes through the same construction, so a mistake in it shows up here.
 */
#include "modules/KivWhatsNew/ReleaseStore.h"

#include "app/core/WhatsNewWrapper.h"

#include <gtest/gtest.h>

using namespace KivWhatsNew;

namespace {

// Changes get a title made from their identifier and nothing else, so a test names just what it is
// about.
Release release(const QString &version, QList<QString> changeIds = {})
{
    QList<Change> changes;
    for (const QString &id : changeIds)
        changes.append(Change {id, QStringLiteral("Title of ") + id, {}, {}, {}});
    return Release(version, {}, {}, changes);
}

TEST(ReleaseStore, SortsByVersionAndStepsBetweenNeighbours)
{
    // Given out of order on purpose. By number 2.10 comes after 2.3; compared as text it would
    // come first.
    const ReleaseStore store({release(QStringLiteral("2.3"), {QStringLiteral("a")}),
        release(QStringLiteral("2.2"), {QStringLiteral("b")}), release(QStringLiteral("2.10"))});
    ASSERT_EQ(store.releases().size(), 3);
    EXPECT_EQ(store.releases().at(0).version.string(), QStringLiteral("2.2"));
    EXPECT_EQ(store.latestRelease()->version.string(), QStringLiteral("2.10"));
    // The release is looked up by its version: the one passed in is newly made and has no changes,
    // unlike the one in the store.
    EXPECT_EQ(store.previousRelease(release(QStringLiteral("2.3")))->version.string(), QStringLiteral("2.2"));
    EXPECT_EQ(store.nextRelease(release(QStringLiteral("2.3")))->version.string(), QStringLiteral("2.10"));
    EXPECT_FALSE(store.previousRelease(release(QStringLiteral("2.2"))));
    EXPECT_FALSE(store.nextRelease(release(QStringLiteral("2.10"))));
    // A release the store does not hold has no neighbours; "2.3.0" is not "2.3".
    EXPECT_FALSE(store.previousRelease(release(QStringLiteral("2.3.0"))));
    EXPECT_FALSE(store.nextRelease(release(QStringLiteral("9.0"))));
    EXPECT_FALSE(ReleaseStore({}).latestRelease());
}

TEST(ReleaseStore, EqualVersionsKeepTheirGivenOrder)
{
    Release first(QStringLiteral("2.3"), QStringLiteral("first"), {}, {});
    Release second(QStringLiteral("2.3.0"), QStringLiteral("second"), {}, {});
    // "2.3" and "2.3.0" rank the same, so the sort must be stable to keep first before second. 1.0
    // moves to index 0, which puts them at 1 and 2.
    const ReleaseStore store({first, second, release(QStringLiteral("1.0"))});
    EXPECT_EQ(store.releases().at(1).summary, QStringLiteral("first"));
    EXPECT_EQ(store.releases().at(2).summary, QStringLiteral("second"));
}

TEST(ReleaseStore, AChangeIdentifierTwiceStopsTheProgram)
{
    // EXPECT_DEATH runs the statement in a child process and matches its error output, so the test
    // itself goes on. Identifiers must differ across releases as well as within a single one.
    EXPECT_DEATH(ReleaseStore({release(QStringLiteral("1.0"), {QStringLiteral("x")}),
                     release(QStringLiteral("2.0"), {QStringLiteral("x")})}),
        "Cannot load releases. Changes IDs are not unique!");
    EXPECT_DEATH(ReleaseStore({release(QStringLiteral("1.0"), {QStringLiteral("y"), QStringLiteral("y")})}),
        "Changes IDs are not unique");
}

TEST(ReleaseStore, TheProgramsOwnReleaseListLoadsWithItsLatestVersionFirstInLine)
{
    const ReleaseStore store(WhatsNewWrapper::releases());
    ASSERT_TRUE(store.latestRelease());
    // The notes of the running version are the ones shown after an update to it.
    EXPECT_EQ(store.latestRelease()->version.string(), QStringLiteral(QUILLARY_SHORT_VERSION));
    // Each release the program ships needs a usable link and at least one change; a new entry
    // without them fails here.
    for (const Release &release : store.releases()) {
        EXPECT_TRUE(release.linkURL()) << release.version.string().toStdString();
        EXPECT_FALSE(release.changes.isEmpty());
    }
}

TEST(ReleaseJson, DecodesTheReleaseListAndRefusesMissingOrMistypedKeys)
{
    // Unknown keys such as "unknown" are passed over, and optional ones such as "summary" and
    // "link" may be missing, as in the second release.
    const auto releases = Release::listFromJson(R"([
        {"version": "2.3", "summary": "Sum", "link": "https://example.com/notes", "unknown": 1,
         "changes": [{"id": "a", "title": "A", "details": "D", "link": "not a link", "symbol": "list-add"}]},
        {"version": "2.2", "changes": []}
    ])");
    ASSERT_TRUE(releases) << releases.error().localizedDescription().toStdString();
    ASSERT_EQ(releases->size(), 2);
    EXPECT_EQ(releases->at(0).summary, QStringLiteral("Sum"));
    EXPECT_EQ(releases->at(0).linkURL(), QUrl(QStringLiteral("https://example.com/notes")));
    EXPECT_EQ(releases->at(0).changes.at(0).details, QStringLiteral("D"));
    // A link that is no address counts as none.
    EXPECT_FALSE(releases->at(0).changes.at(0).linkURL());
    EXPECT_FALSE(releases->at(1).summary);

    // In turn: no version, a version given as a number, no changes, a change without id, details
    // of the wrong type, an object in place of the array, and text that is no JSON. A wrong type
    // is refused even for an optional key.
    for (const char *broken : {R"([{"changes": []}])", R"([{"version": 2.3, "changes": []}])",
             R"([{"version": "2.3"}])", R"([{"version": "2.3", "changes": [{"title": "no id"}]}])",
             R"([{"version": "2.3", "changes": [{"id": "a", "title": "A", "details": 5}]}])", R"({"releases": []})",
             "not json"}) {
        EXPECT_FALSE(Release::listFromJson(QByteArray(broken))) << broken;
    }
}

TEST(ReleaseStore, TheStoredFormKeepsItsOrderAndIsNotChecked)
{
    // Both changes have the identifier "same", which would stop the program if the store were
    // built from a list. Here it loads, and the duplicate is found by asking changeIDsAreUnique.
    const auto store = ReleaseStore::fromJson(R"({"releases": [
        {"version": "2.3", "changes": [{"id": "same", "title": "A"}]},
        {"version": "2.2", "changes": [{"id": "same", "title": "B"}]}]})");
    ASSERT_TRUE(store);
    // Its last release need not be the highest version.
    EXPECT_EQ(store->latestRelease()->version.string(), QStringLiteral("2.2"));
    EXPECT_FALSE(ReleaseStore::changeIDsAreUnique(store->releases()));
    // An array is refused here although a release list has to be one.
    for (const char *broken : {"[]", R"({"releases": 1})", R"({"releases": [{"changes": []}]})", "{"})
        EXPECT_FALSE(ReleaseStore::fromJson(QByteArray(broken))) << broken;
}

} // namespace
