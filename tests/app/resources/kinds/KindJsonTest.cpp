/*
 * Stored JSON dictionaries are turned into resource kinds and written back, and the result is
 * compared with the expected text, for the data file form as well as for the shorter archive form.
 * Table cases go through expectJsonCases, which looks up the class by identifier in an
 * ActionTypeStore, reads the dictionary and checks the written object. Where a test needs members
 * of one concrete kind, it reads through KindClass instead. The archive test also sends a whole
 * Action through archive and fromArchive. Each test builds its own store, so the tests can run in
 * any order.
 */
#include "KindTestSupport.h"
#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/TerminalDirectoryActionType.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One table row: name labels a failure, read is the stored dictionary, and written is what
// jsonObject must give back. Both texts are parsed before use, so spacing and key order in them do
// not matter.
struct JsonCase
{
    const char *name;
    const char *read;
    const char *written;
};

// Each stored dictionary reads without an error and is written back as given.
void expectJsonCases(const ActionTypeStore &store, const std::initializer_list<JsonCase> cases)
{
    for (const JsonCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject dictionary = parseJson(c.read);
        // The class is picked by the dictionary's own identifier, as the store would do for real
        // data, so each row has to carry one even though the typed readers further down manage
        // without.
        const auto actionTypeClass = store.actionTypeClass(dictionary.value(QLatin1String("identifier")).toString());
        // A failed ASSERT returns from this helper only: the remaining rows are skipped, but the
        // calling test carries on after the call.
        ASSERT_TRUE(actionTypeClass);
        const auto kind = actionTypeClass->fromJson(dictionary);
        ASSERT_TRUE(kind.has_value());
        // In a QJsonObject a missing key differs from a key holding null. A kind that left out an
        // unset value instead of writing null would therefore fail here.
        EXPECT_EQ((*kind)->jsonObject(), parseJson(c.written));
        // What is written reads back to the same.
        EXPECT_EQ(store.actionType((*kind)->jsonObject())->jsonObject(), (*kind)->jsonObject());
    }
}

} // namespace

TEST(KindJson, TheRegistryFindsTheBuiltKindsByTheirExactIdentifiers)
{
    const ActionTypeStore store;
    QStringList identifiers;
    for (const auto &actionTypeClass : store.actionTypes())
        identifiers << actionTypeClass->identifier();
    // QStringList equality includes the order, so moving a class within the registry fails this
    // check just as adding or removing one does.
    EXPECT_EQ(identifiers,
        QStringList({u"email"_s, u"application"_s, u"file"_s, u"website_address"_s, u"folder"_s,
            u"terminal-directory"_s, u"custom_url"_s, u"action_resource"_s, u"shortcut"_s}));
    EXPECT_EQ(store.multipleDraggableActionTypes().size(), 3);
    EXPECT_EQ(store.actionTypeClass(QStringLiteral("file")), FileActionType::actionTypeClass());

    struct Case
    {
        const char *identifier;
        const char *kind; // nullptr for none
    };
    // The misses differ from a known identifier only in a separator or a capital, such as
    // "custom-url" for "custom_url", so a lookup that normalised its input would be caught. The
    // hits are read from a dictionary with no other key, which shows that these kinds have no
    // required values.
    const Case cases[] = {
        {"file", "file"}, {"terminal-directory", "terminal-directory"}, {"custom_url", "custom_url"},
        {"action_resource", "action_resource"}, {"shortcut", "shortcut"},
        {"custom-url", nullptr}, {"terminal_directory", nullptr}, {"File", nullptr}, {"folder", "folder"},
        {"Folder", nullptr}, {"website-address", nullptr}, {"email", nullptr}, // its title is required
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier);
        const auto kind = store.actionType(QJsonObject {{u"identifier"_s, QString::fromLatin1(c.identifier)}});
        // A null QString equals an empty one in Qt, so the row's nullptr, turned into "", matches
        // the QString() used when no kind was made.
        EXPECT_EQ(kind ? kind->identifier() : QString(), QString::fromLatin1(c.kind ? c.kind : ""));
    }
}

TEST(KindJson, FileKindsReadEveryKeyLenientlyAndWriteAllFour)
{
    // A value of the wrong type must not fail the read: the text "x" for the application, the
    // number 3 for the bookmark and the boolean for the path each end as null. An application
    // object counts only with a path, so {"name": "Editor"} is dropped whole and its name is not
    // written back.
    expectJsonCases(ActionTypeStore(),
        {
            {"all null",
                R"({"identifier": "file", "application": null, "pathBookmark": null, "lastAvailablePath": null})",
                R"({"identifier": "file", "application": null, "pathBookmark": null, "lastAvailablePath": null})"},
            {"only the identifier", R"({"identifier": "file"})",
                R"({"identifier": "file", "application": null, "pathBookmark": null, "lastAvailablePath": null})"},
            {"values kept",
                R"({"identifier": "file", "application": {"path": "/opt/Editor.app"}, "pathBookmark": "AAAA", "lastAvailablePath": "/tmp/a.txt"})",
                R"({"identifier": "file", "application": {"path": "/opt/Editor.app"}, "pathBookmark": "AAAA", "lastAvailablePath": "/tmp/a.txt"})"},
            {"wrong types count as absent",
                R"({"identifier": "file", "application": "x", "pathBookmark": 3, "lastAvailablePath": true})",
                R"({"identifier": "file", "application": null, "pathBookmark": null, "lastAvailablePath": null})"},
            {"an application without a path",
                R"({"identifier": "file", "application": {"name": "Editor"}, "lastAvailablePath": "/tmp/b"})",
                R"({"identifier": "file", "application": null, "pathBookmark": null, "lastAvailablePath": "/tmp/b"})"},
        });

    // A null bookmark and a known last path: the path, whether or not the file exists.
    const auto kind = KindClass<FileActionType>::fromJson(parseJson(
        R"({"identifier": "file", "pathBookmark": null, "application": null, "lastAvailablePath": "/tmp/a.txt"})"));
    // Reading gives an optional, which must hold a kind before the lines below may dereference it.
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ((*kind)->path(), QStringLiteral("/tmp/a.txt"));
    EXPECT_TRUE((*kind)->hasResource());
    // A null application is how the stored form says that the desktop's default is to be used.
    EXPECT_TRUE((*kind)->usesDefaultApplication());
}

TEST(KindJson, TerminalKindsReadEveryKeyLenientlyAndWriteAllThree)
{
    // The rules are those of the file kind without the application key. An empty array and an
    // empty object are wrong types too, and become null rather than an empty bookmark or path.
    expectJsonCases(ActionTypeStore(),
        {
            {"only the identifier", R"({"identifier": "terminal-directory"})",
                R"({"identifier": "terminal-directory", "pathBookmark": null, "lastAvailablePath": null})"},
            {"values kept",
                R"({"identifier": "terminal-directory", "pathBookmark": "AAAA", "lastAvailablePath": "/srv/x"})",
                R"({"identifier": "terminal-directory", "pathBookmark": "AAAA", "lastAvailablePath": "/srv/x"})"},
            {"wrong types count as absent",
                R"({"identifier": "terminal-directory", "pathBookmark": [], "lastAvailablePath": {}})",
                R"({"identifier": "terminal-directory", "pathBookmark": null, "lastAvailablePath": null})"},
        });
}

TEST(KindJson, CustomUrlKindsKeepTheUrlTextAsStored)
{
    // Null, a missing key and a number all end as null, while the empty text stays an empty text,
    // so the two must not be merged when writing. The text has to bypass QUrl on its way through:
    // QUrl lowercases hosts, which would turn 1234ABCD-EF into 1234abcd-ef and break links whose
    // handler minds the case.
    expectJsonCases(ActionTypeStore(),
        {
            {"null", R"({"identifier": "custom_url", "url": null})", R"({"identifier": "custom_url", "url": null})"},
            {"missing", R"({"identifier": "custom_url"})", R"({"identifier": "custom_url", "url": null})"},
            {"a number", R"({"identifier": "custom_url", "url": 5})", R"({"identifier": "custom_url", "url": null})"},
            {"text that is no URL", R"({"identifier": "custom_url", "url": "plain words"})",
                R"({"identifier": "custom_url", "url": "plain words"})"},
            {"a host Qt's strict reading refuses", R"({"identifier": "custom_url", "url": "myapp://%E2%82%AC/x"})",
                R"({"identifier": "custom_url", "url": "myapp://%E2%82%AC/x"})"},
            {"a port over 65535", R"({"identifier": "custom_url", "url": "myapp://host:99999/x"})",
                R"({"identifier": "custom_url", "url": "myapp://host:99999/x"})"},
            {"the empty text", R"({"identifier": "custom_url", "url": ""})",
                R"({"identifier": "custom_url", "url": ""})"},
            {"a custom URL", R"({"identifier": "custom_url", "url": "myapp://open?id=42"})",
                R"({"identifier": "custom_url", "url": "myapp://open?id=42"})"},
            {"capitals in the host stay",
                R"({"identifier": "custom_url", "url": "x-notes-item://1234ABCD-EF/Note?ID=Ab"})",
                R"({"identifier": "custom_url", "url": "x-notes-item://1234ABCD-EF/Note?ID=Ab"})"},
            {"the scheme is not tested when reading", R"({"identifier": "custom_url", "url": "https://example.org"})",
                R"({"identifier": "custom_url", "url": "https://example.org"})"},
        });

    // The typed reader is used because url() belongs to the concrete class and cannot be reached
    // through the general kind.
    const auto empty
        = KindClass<CustomURLActionType>::fromJson(parseJson(R"({"identifier": "custom_url", "url": null})"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_FALSE((*empty)->url());
    EXPECT_FALSE((*empty)->hasResource());

    // Setting no URL clears a text that does not read as one.
    const auto unreadable = KindClass<CustomURLActionType>::fromJson(parseJson(R"({"url": "myapp://host:99999/x"})"));
    // The dictionary above has no identifier. The typed reader accepts that, since the class has
    // already been chosen by the caller.
    ASSERT_TRUE(unreadable.has_value());
    (*unreadable)->setUrl(std::nullopt);
    // Port 99999 keeps the text from reading as a URL, so url() would be empty with or without the
    // clearing. Only urlText() can show that the stored text is gone.
    EXPECT_FALSE((*unreadable)->urlText());
}

TEST(KindJson, ArchivedFormsCarryTheTargetButNotTheLastPath)
{
    const ActionTypeStore store;
    const auto file = store.actionType(parseJson(
        R"({"identifier": "file", "application": {"path": "/opt/Editor.app"}, "pathBookmark": "AAAA", "lastAvailablePath": "/tmp/a.txt"})"));
    ASSERT_TRUE(file);
    // The last path is left out of the archive altogether. Writing it as null would fail this
    // comparison, unlike in the data file form, where the key is always expected.
    EXPECT_EQ(file->archiveObject(),
        parseJson(R"({"identifier": "file", "application": {"path": "/opt/Editor.app"}, "pathBookmark": "AAAA"})"));
    const auto terminal = store.actionType(
        parseJson(R"({"identifier": "terminal-directory", "pathBookmark": "AAAA", "lastAvailablePath": "/srv/x"})"));
    ASSERT_TRUE(terminal);
    EXPECT_EQ(terminal->archiveObject(), parseJson(R"({"identifier": "terminal-directory", "pathBookmark": "AAAA"})"));

    // The archive of a resource carries its kind, and reads back through the same readers.
    Action action(QStringLiteral("A-1"), QStringLiteral("Report"), Action::Launch::onStart, false, true, file, 3, 1.5);
    const auto restored = Action::fromArchive(action.archive());
    ASSERT_TRUE(restored);
    ASSERT_TRUE(restored->type());
    // The archive had no lastAvailablePath, so the reader treats it as absent and the data file
    // form shows null, while the application and the bookmark survive the round trip.
    EXPECT_EQ(restored->type()->jsonObject(),
        parseJson(
            R"({"identifier": "file", "application": {"path": "/opt/Editor.app"}, "pathBookmark": "AAAA", "lastAvailablePath": null})"));

    // A custom URL without a text makes no kind, and so no resource; a text is kept whether
    // or not it reads as a URL, as in the data file.
    EXPECT_FALSE(store.actionTypeFromArchive(parseJson(R"({"identifier": "custom_url", "url": null})")));
    // This is where the two readers differ: from the data file an empty text makes a kind that
    // keeps "", from an archive it makes none.
    EXPECT_FALSE(store.actionTypeFromArchive(parseJson(R"({"identifier": "custom_url", "url": ""})")));
    const auto words = store.actionTypeFromArchive(parseJson(R"({"identifier": "custom_url", "url": "two words"})"));
    ASSERT_TRUE(words);
    EXPECT_EQ(words->jsonObject(), parseJson(R"({"identifier": "custom_url", "url": "two words"})"));
    Action withoutUrl(QStringLiteral("A-2"), QStringLiteral("Link"), Action::Launch::manually, false, true,
        std::make_shared<CustomURLActionType>(), 0, std::nullopt);
    // When the kind cannot be restored, the whole Action is refused rather than returned without a
    // type.
    EXPECT_FALSE(Action::fromArchive(withoutUrl.archive()));
    const auto link = store.actionTypeFromArchive(parseJson(R"({"identifier": "custom_url", "url": "myapp://x"})"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->jsonObject(), parseJson(R"({"identifier": "custom_url", "url": "myapp://x"})"));
}
