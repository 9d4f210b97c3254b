/*
 * Runs add-resource and add-resources URLs through the real URL dispatcher and compares everything
 * that comes of them, window openings and alerts alike, with expected lines of text. The fixture
 * refills the shared store of action types before a test, and its dispatch helper empties the
 * recorders, handles one URL and returns what was recorded as a single list. Table-driven tests
 * feed that helper. The last two tests call the list command's static functions directly, to check
 * built actions and text positions that the recorded lines don't show.
 */
#include "app/core/URLCommand.h"
#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/ActionTypes.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "platform/UserDefaults.h"
#include "tests/support/CoreTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The two commands with the program's own resource kinds; the windows are the recording ones.
class AddResourceURLCommandTest : public FixtureAppTest
{
protected:
    // The store is static and outlives a test, so it is emptied before the program's kinds go in.
    // The base set-up comes first, so its own work cannot undo this registration.
    void SetUp() override
    {
        FixtureAppTest::SetUp();
        ActionTypeStore::unregisterAllForTesting();
        registerActionTypes();
    }

    // Window entries come first and alerts after them, whatever order they occurred in. Because
    // the whole list is compared, a case expecting only an alert also proves that no window
    // opened. The outcome is read as soon as handle returns, so a command must finish within that
    // call.
    QStringList dispatch(const QString &url)
    {
        log.entries.clear();
        alerts.clear();
        URLCommandController::handle(url, *app);
        QStringList outcome = log.entries;
        for (const Alert &alert : alerts)
            outcome.append(u"alert %1: %2"_s.arg(alert.messageText, alert.informativeText));
        return outcome;
    }
};

// Gives the line dispatch builds for an alert titled "Quillary could not decode JSON" with why as
// its informative text.
QString decodeAlert(const QString &why)
{
    return u"alert Quillary could not decode JSON: "_s + why;
}

} // namespace

TEST_F(AddResourceURLCommandTest, OneSharedURLOffersEveryKindItCanBecome)
{
    // The directory is deleted with this object, so it has to live until the last case has run.
    QTemporaryDir root;
    QDir(root.path()).mkpath(u"Projects"_s);
    const QString folder = QUrl::fromLocalFile(root.path() + u"/Projects"_s).toString(QUrl::FullyEncoded);
    const QString encodedFolder = QString::fromLatin1(QUrl::toPercentEncoding(folder));
    const struct
    {
        QString url;
        // Inside the brackets stand kind, name and address for each offer, with a semicolon
        // between offers. A website is named by its host, while a custom URL is named by its
        // readable form.
        QStringList outcome;
    } cases[] = {
        {u"quillary://add-resource/https%3A%2F%2Fexample.org%2Fa%3Fb%3Dc"_s,
            {u"addResource [website_address example.org https://example.org/a?b=c]"_s}},
        {u"quillary://add-resource/myapp%3A%2F%2Fopen%3Fid%3D42"_s, {u"addResource [custom_url myapp://open?id=42 myapp://open?id=42]"_s}},
        {u"quillary://add-resource/"_s + encodedFolder,
            {u"addResource [folder Projects %1; terminal-directory Projects (Terminal) %1]"_s.arg(folder)}},
        // The dispatcher decodes once; what a URL cannot hold is encoded again.
        {u"quillary://add-resource/myapp://h/a%20b%22"_s,
            {u"addResource [custom_url myapp://h/a b%22 myapp://h/a%20b%22]"_s}},
        // Only the command's own prefix goes: the shared URL arrives whole.
        {u"quillary://add-resource/myapp://x/add-resource/y"_s,
            {u"addResource [custom_url myapp://x/add-resource/y myapp://x/add-resource/y]"_s}},
        // A control character left after the one decoding is no part of an address.
        {u"quillary://add-resource/myapp%3A%2F%2Fx%2F%00y"_s, {u"alert Warning: Quillary could not decode URL"_s}},
        {u"quillary://add-resource/file%3A%2F%2F%2Ftmp%2Fa%0Ab"_s, {u"alert Warning: Quillary could not decode URL"_s}},
        {u"quillary://add-resource/just%20words"_s, {u"alert Warning: Quillary does not support this item."_s}},
        {u"quillary://add-resource/"_s, {u"alert Warning: Quillary could not decode URL"_s}},
        {u"quillary://add-resource/http://[::1"_s, {u"alert Warning: Quillary could not decode URL"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(dispatch(c.url), c.outcome);
    }
}

TEST_F(AddResourceURLCommandTest, AListOfItemsOpensTheWindowWithEveryResourceOrOneAlert)
{
    const QString site = u"{\"url\":\"https://example.org/\",\"name\":\"Site\",\"type\":\"website\"}"_s;
    // The name holds brackets and escaped quotes, so the search for the list's end must skip
    // strings and their escapes. Counting every bracket would go wrong here.
    const QString app2 = u"{\"url\":\"myapp://a\",\"name\":\"[App] \\\"2\\\"\",\"type\":\"url\"}"_s;
    const QString parseAlert = u"alert Warning: Quillary could not parse given JSON"_s;
    const struct
    {
        const char *name;
        QString rest; // after "quillary://add-resources/", already as the dispatcher hands it on
        // A list succeeds or fails as a whole: one bad item after a good one leaves just the
        // alert. Item numbers in alerts count from 0. After the list only a question mark and a
        // query may follow, and the first workspaceID wins.
        QStringList outcome;
    } cases[] = {
        {"an empty list", u"[]"_s, {u"addResources []"_s}},
        {"two items", u"["_s + site + u","_s + app2 + u"]"_s,
            {u"addResources [website_address Site https://example.org/; custom_url [App] \"2\" myapp://a]"_s}},
        {"a query naming the workspace", u"["_s + site + u"]?a=1&&workspaceID=W%201&workspaceID=W2"_s,
            {u"addResources [website_address Site https://example.org/] to W 1"_s}},
        {"a query without it", u"[]?a=1"_s, {u"addResources []"_s}},
        {"a question mark alone", u"[]?"_s, {u"addResources []"_s}},
        {"no array at all", u"{\"url\":1}"_s, {parseAlert}},
        {"brackets only inside strings", u"\"[]\""_s, {parseAlert}},
        {"something else after the list", u"[]#top"_s, {parseAlert}},
        {"an object closing after its list leaves a tail", u"{\"a\":[1]}"_s, {parseAlert}},
        {"an object holding a list is cut after the list", u"{\"a\":[1]"_s,
            {decodeAlert(u"unterminated object"_s)}},
        {"a word that is no kind", u"[{\"url\":\"https://example.org\",\"name\":\"S\",\"type\":\"Website\"}]"_s,
            {u"alert Warning: Quillary could not find identifier \"Website\""_s}},
        {"a kind identifier is no payload word",
            u"[{\"url\":\"https://example.org\",\"name\":\"S\",\"type\":\"website_address\"}]"_s,
            {u"alert Warning: Quillary could not find identifier \"website_address\""_s}},
        {"a kind declines its URL: nothing reaches the window",
            u"["_s + site + u",{\"url\":\"myapp://x\",\"name\":\"W\",\"type\":\"website\"},"_s + app2 + u"]"_s,
            {u"alert Warning: Incorrect url: \"myapp://x\" for type: \"website\""_s}},
        {"an empty URL", u"[{\"url\":\"\",\"name\":\"S\",\"type\":\"url\"}]"_s,
            {decodeAlert(u"Item 0 has an invalid URL."_s)}},
        {"a missing key", u"[{\"url\":\"myapp://a\",\"type\":\"url\"}]"_s,
            {decodeAlert(u"Item 0 lacks a text \"url\", \"name\" or \"type\"."_s)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dispatch(u"quillary://add-resources/"_s + c.rest), c.outcome);
    }
}

TEST_F(AddResourceURLCommandTest, ListedResourcesFollowTheAutomaticSettingAndKeepTheirNames)
{
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        // Set before the actions are built, since their launch mode is expected to follow the
        // value in force at that moment.
        platform::UserDefaults::standard().setValue(MultiActionTypeBuilder::automaticByDefaultKey(), automatic);
        const auto built = AddResourcesURLCommand::buildActions(
            u"[{\"url\":\"myapp://a\",\"name\":\"\",\"type\":\"url\"},{\"url\":\"myapp://b\",\"name\":\"B\",\"type\":\"url\"}]"_s);
        // Stops the test when building failed, because the lines below dereference the result.
        ASSERT_TRUE(built);
        ASSERT_EQ(built->size(), 2);
        // An empty name stays empty and is not replaced by one made from the URL.
        EXPECT_EQ(built->at(0)->name(), QString());
        EXPECT_EQ(built->at(1)->name(), u"B"_s);
        EXPECT_NE(built->at(0)->id(), built->at(1)->id());
        for (const ActionPointer &action : *built)
            EXPECT_EQ(action->launch(), automatic ? Action::Launch::onStart : Action::Launch::manually);
    }
}

// Needs no fixture, as these functions work on the text alone.
TEST(AddResourcesPayload, ArrayEndsAndQueriesAreReadAsTheFormatSays)
{
    EXPECT_EQ(AddResourcesURLCommand::jsonArrayEnd(u"[1,[2],3]tail"_s), 9);
    // The result is the index just past the closing bracket, counted from the start of the text,
    // so the leading x is included. The brackets at 3 and 6 lie inside the string, which the
    // escaped quote at 5 does not end; the one at 8 closes the list, giving 9.
    EXPECT_EQ(AddResourcesURLCommand::jsonArrayEnd(u"x[\"]\\\"]\"]"_s), 9);
    // A closing bracket before any opening one does not count, and the opening one is never
    // closed.
    EXPECT_EQ(AddResourcesURLCommand::jsonArrayEnd(u"]["_s), std::nullopt);
    EXPECT_EQ(AddResourcesURLCommand::jsonArrayEnd(QString()), std::nullopt);
    // A key without a value yields an empty identifier, which differs from the nullopt for an
    // absent key. The next line shows that the key's case matters.
    EXPECT_EQ(AddResourcesURLCommand::workspaceIdentifier(u"workspaceID="_s), QString());
    EXPECT_EQ(AddResourcesURLCommand::workspaceIdentifier(u"WorkspaceID=x"_s), std::nullopt);
    // A malformed percent sequence is kept as written and does not make the identifier fail.
    EXPECT_EQ(AddResourcesURLCommand::workspaceIdentifier(u"workspaceID=a%zz"_s), u"a%zz"_s);
}
