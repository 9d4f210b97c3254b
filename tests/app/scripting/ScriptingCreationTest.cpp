// Creating objects inside a workspace over the bus (CreateObject), and through quillary-cli's
// add-resource and add-separator: a real store, a real application object, a private bus.

#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/scripting/ScriptingCreation.h"
#include "app/scripting/SimpleResource.h"
#include "framework/foundation/StringExtensions.h"
#include "platform/UserDefaults.h"
#include "tests/app/scripting/ScriptingTestSupport.h"
#include "tests/support/ModelTestSupport.h"

#include <QDir>

namespace scripting_test {
namespace {

// Sends creation requests, good and bad, and checks what comes of each in the reply, in the
// in-memory store and in the saved JSON. Expectations lean on the fixture's starting data: five
// workspaces, six elements in w-1 and two in w-2. Within a test the created objects pile up, so
// later counts depend on earlier requests. Bus requests go through create(), and created() turns
// the object path in a reply back into a store element. The last test drives the same kinds of
// creation through cli() and judges exit status and output instead of error names.
const QString failed = QStringLiteral("com.kivora.Quillary.Error.Failed");

// Wraps a type code as a D-Bus caller would send it. The explicit quint32 fixes the variant's
// type, so the code travels as an unsigned 32-bit number and not as text; kind names are passed as
// plain strings instead.
QVariant code(const char *text)
{
    return QVariant::fromValue(quint32(StringExtensions::osTypeNumber(QLatin1String(text))));
}

// Adds the two halves of a round trip to the shared fixture: sending a CreateObject request and
// finding the object its reply points to.
class ScriptingCreationTest : public ScriptingFixture
{
protected:
    // An empty workspace string stands for a request that names no workspace. The reply comes back
    // unchecked, so a caller has to look at its type before using its arguments.
    QDBusMessage create(const QString &workspace, const QString &kind, const QVariantMap &properties)
    {
        return command(QStringLiteral("CreateObject"), {workspace, kind, properties});
    }

    // The element the reply names, among the workspace's.
    WorkspaceElementPointer created(const QDBusMessage &reply, const QString &workspace)
    {
        // A reply without an object path yields an empty path here, which then matches no element.
        const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
        // The named workspace has to exist, as the lookup result is dereferenced straight away.
        for (const WorkspaceElementPointer &element : store->workspace(workspace)->elements()) {
            if (resourcePath(element->id()) == path)
                return element;
        }
        // Null means the path names nothing in this workspace, for instance an element that was
        // put into another one.
        return nullptr;
    }
};

// One request that must be turned down, with the D-Bus error name expected for it.
struct RefusedCase
{
    const char *name;
    // Empty where the request names no workspace.
    QString workspace;
    QString kind;
    QVariantMap properties;
    QString error;
};

TEST_F(ScriptingCreationTest, RequestsThatCannotBeCarriedOutMakeNothing)
{
    const QString site = QStringLiteral("https://example.org/x");
    const QString missingFile = QDir(testing_support::temporaryRoot()).filePath(QStringLiteral("no such file"));
    // Three outcomes are told apart. invalidArgs is for requests that are badly formed: a missing
    // or mistyped entry, an unknown type or an unknown property. failed is for well-formed
    // requests that the chosen kind cannot be built from, such as a website URL given for a
    // shortcut. notFound is for a workspace that is missing or not named. Each entry should stay
    // acceptable apart from the fault it is named for, or it could be refused for another reason.
    const QList<RefusedCase> cases {
        {"no properties", QStringLiteral("w-2"), QStringLiteral("resource"), {}, invalidArgs},
        {"no type", QStringLiteral("w-2"), QStringLiteral("resource"),
            {{QStringLiteral("Name"), QStringLiteral("A")}, {QStringLiteral("Url"), site}}, invalidArgs},
        {"a code that is no resource type", QStringLiteral("w-2"), QStringLiteral("resource"),
            {{QStringLiteral("Type"), code("lmos")}, {QStringLiteral("Name"), QStringLiteral("A")},
                {QStringLiteral("Url"), site}},
            invalidArgs},
        {"a kind name that is no resource type", QStringLiteral("w-2"), QStringLiteral("resource"),
            {{QStringLiteral("Type"), QStringLiteral("Website")}, {QStringLiteral("Name"), QStringLiteral("A")},
                {QStringLiteral("Url"), site}},
            invalidArgs},
        {"a flag for a type", QStringLiteral("w-2"), QStringLiteral("resource"),
            {{QStringLiteral("Type"), true}, {QStringLiteral("Name"), QStringLiteral("A")},
                {QStringLiteral("Url"), site}},
            invalidArgs},
        {"no name", QStringLiteral("w-2"), QStringLiteral("resource"),
            {{QStringLiteral("Type"), code("wrwe")}, {QStringLiteral("Url"), site}}, invalidArgs},
        {"a name that is no text", QStringLiteral("w-2"), QStringLiteral("resource"),
            {{QStringLiteral("Type"), code("wrwe")}, {QStringLiteral("Name"), 7}, {QStringLiteral("Url"), site}},
            invalidArgs},
        {"neither URL nor identifier", QStringLiteral("w-2"), QStringLiteral("resource"),
            {{QStringLiteral("Type"), code("wrwe")}, {QStringLiteral("Name"), QStringLiteral("A")}}, invalidArgs},
        // A URL text that does not parse is the end: the identifier beside it is not tried.
        {"a URL that does not parse", QStringLiteral("w-2"), QStringLiteral("resource"),
            {{QStringLiteral("Type"), code("wrsa")}, {QStringLiteral("Name"), QStringLiteral("A")},
                {QStringLiteral("Url"), QStringLiteral("http://[::1")},
                {QStringLiteral("Identifier"), QStringLiteral("Morning")}},
            invalidArgs},
        {"a file that does not exist", QStringLiteral("w-2"), QStringLiteral("resource"),
            {{QStringLiteral("Type"), code("wrfi")}, {QStringLiteral("Name"), QStringLiteral("A")},
                {QStringLiteral("Url"), QUrl::fromLocalFile(missingFile).toString()}},
            failed},
        {"a URL the kind is not made from", QStringLiteral("w-2"), QStringLiteral("resource"),
            {{QStringLiteral("Type"), code("wrsa")}, {QStringLiteral("Name"), QStringLiteral("A")},
                {QStringLiteral("Url"), site}},
            failed},
        {"an identifier for a kind not named by one", QStringLiteral("w-2"), QStringLiteral("resource"),
            {{QStringLiteral("Type"), code("wrwe")}, {QStringLiteral("Name"), QStringLiteral("A")},
                {QStringLiteral("Identifier"), QStringLiteral("Morning")}},
            failed},
        {"a workspace that is not there", QStringLiteral("w-9"), QStringLiteral("resource"),
            {{QStringLiteral("Type"), code("wrse")}, {QStringLiteral("Name"), QStringLiteral("A")}}, notFound},
        {"no workspace for a resource", QString(), QStringLiteral("resource"),
            {{QStringLiteral("Type"), code("wrse")}, {QStringLiteral("Name"), QStringLiteral("A")}}, notFound},
        {"an unknown kind of object", QStringLiteral("w-2"), QStringLiteral("application"),
            {{QStringLiteral("Type"), code("wrse")}, {QStringLiteral("Name"), QStringLiteral("A")}}, invalidArgs},
        {"a workspace property it does not have", QString(), QStringLiteral("workspace"),
            {{QStringLiteral("Name"), QStringLiteral("New")}, {QStringLiteral("Colour"), QStringLiteral("red")}},
            invalidArgs},
        {"a workspace flag that is no flag", QString(), QStringLiteral("workspace"),
            {{QStringLiteral("Name"), QStringLiteral("New")}, {QStringLiteral("IsTemplate"), QStringLiteral("yes")}},
            invalidArgs},
    };
    // Taken before the first request, so that the comparison after the loop covers all workspaces
    // and not just the counts checked inside it.
    const QJsonArray before = saved();
    for (const RefusedCase &refused : cases) {
        SCOPED_TRACE(refused.name);
        const QDBusMessage reply = create(refused.workspace, refused.kind, refused.properties);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), refused.error) << reply.errorMessage().toStdString();
        // Still the starting five: a workspace request refused halfway, say after its Name was
        // accepted but before Colour was rejected, must not leave a sixth behind.
        EXPECT_EQ(store->workspaces().size(), 5);
        // Checked after each request, so the trace names the case that left an element behind.
        EXPECT_EQ(store->workspace(QStringLiteral("w-2"))->elements().size(), 2);
    }
    // Compares whole contents, which also catches a change that leaves the counts alone, such as a
    // renamed element.
    EXPECT_EQ(saved(), before);
}

// Separates the two ways a request can fail: a builder that cannot make the resource writes a log
// line, while a request refused for its type code leaves the log as it was.
TEST_F(ScriptingCreationTest, BuilderFailuresAreLoggedAndOthersAreNot)
{
    const QString missing = QUrl::fromLocalFile(QDir(testing_support::temporaryRoot()).filePath(QStringLiteral("gone"))).toString();
    // Has to exist before the first request, since it collects the lines of this category from
    // here on.
    LogCapture log("quillary.scripting");
    create(QStringLiteral("w-2"), QStringLiteral("resource"),
        {{QStringLiteral("Type"), code("wrfi")}, {QStringLiteral("Name"), QStringLiteral("A")},
            {QStringLiteral("Url"), missing}});
    // Asserted rather than expected, because first() needs a non-empty list.
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines.first(), QStringLiteral("error: Given path does not exist"));
    // The missing file is named again, but the type code is no known one, so the path should never
    // be looked at.
    create(QStringLiteral("w-2"), QStringLiteral("resource"),
        {{QStringLiteral("Type"), code("wrxx")}, {QStringLiteral("Name"), QStringLiteral("A")},
            {QStringLiteral("Url"), missing}});
    // Still the single line from the first request; a second one would mean the refusal was logged
    // too.
    EXPECT_EQ(log.lines.size(), 1);
}

// Runs all cases against w-2 without clearing it in between, so each new element has to land after
// those made by the cases before it.
TEST_F(ScriptingCreationTest, ResourcesSeparatorsAndShortcutsAreMadeAtTheEnd)
{
    // An accepted request and what the element made from it must report.
    struct Made
    {
        const char *name;
        QVariantMap properties;
        QString kind;
        QString title;
        // Empty means the element must have no URL at all, and this is checked.
        std::optional<QString> url;
        // Empty means the shortcut check is skipped; it does not assert that the element is no
        // shortcut.
        std::optional<QString> shortcut;
    };
    const QList<Made> cases {
        {"a website by its code", {{QStringLiteral("Type"), code("wrwe")}, {QStringLiteral("Name"), QStringLiteral("Docs")},
                                     {QStringLiteral("Url"), QStringLiteral("https://example.org/docs")}},
            QStringLiteral("website_address"), QStringLiteral("Docs"), QStringLiteral("https://example.org/docs"), {}},
        {"a website by its kind's name",
            {{QStringLiteral("Type"), QStringLiteral("website_address")}, {QStringLiteral("Name"), QStringLiteral("N")},
                {QStringLiteral("Url"), QStringLiteral("https://example.org/n")}},
            QStringLiteral("website_address"), QStringLiteral("N"), QStringLiteral("https://example.org/n"), {}},
        {"spaces are encoded", {{QStringLiteral("Type"), code("wrwe")}, {QStringLiteral("Name"), QStringLiteral("S")},
                                   {QStringLiteral("Url"), QStringLiteral("https://example.org/new page")}},
            QStringLiteral("website_address"), QStringLiteral("S"), QStringLiteral("https://example.org/new%20page"), {}},
        {"escapes are not encoded twice",
            {{QStringLiteral("Type"), code("wrwe")}, {QStringLiteral("Name"), QStringLiteral("E")},
                {QStringLiteral("Url"), QStringLiteral("https://example.org/a%20b")}},
            QStringLiteral("website_address"), QStringLiteral("E"), QStringLiteral("https://example.org/a%20b"), {}},
        {"a separator looks at nothing but its name",
            {{QStringLiteral("Type"), code("wrse")}, {QStringLiteral("Name"), QStringLiteral("Later")},
                {QStringLiteral("Url"), QStringLiteral("http://[::1")}, {QStringLiteral("Identifier"), QStringLiteral("x")}},
            QStringLiteral("separator"), QStringLiteral("Later"), {}, {}},
        {"a shortcut by its name", {{QStringLiteral("Type"), code("wrsa")}, {QStringLiteral("Name"), QStringLiteral("Sc")},
                                       {QStringLiteral("Identifier"), QStringLiteral("Morning routine")}},
            QStringLiteral("shortcut"), QStringLiteral("Sc"), {}, QStringLiteral("Morning routine")},
        // A URL entry that is no text is passed over for the identifier.
        {"a URL that is no text", {{QStringLiteral("Type"), code("wrsa")}, {QStringLiteral("Name"), QStringLiteral("T")},
                                      {QStringLiteral("Url"), 12}, {QStringLiteral("Identifier"), QStringLiteral("Night")}},
            QStringLiteral("shortcut"), QStringLiteral("T"), {}, QStringLiteral("Night")},
    };
    for (const Made &made : cases) {
        SCOPED_TRACE(made.name);
        // Read afresh on each pass because earlier elements stay: 2 for the first case, 3 for the
        // second, up to 8 for the seventh.
        const qsizetype count = store->workspace(QStringLiteral("w-2"))->elements().size();
        const QDBusMessage reply = create(QStringLiteral("w-2"), QStringLiteral("resource"), made.properties);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const QList<WorkspaceElementPointer> &elements = store->workspace(QStringLiteral("w-2"))->elements();
        // Growth by exactly one also guards the last() calls below, which would otherwise inspect
        // an older element.
        ASSERT_EQ(elements.size(), count + 1);
        // Ties the reply to the store: the path handed to the caller must be that of the element
        // at the end, not merely of some element in the workspace.
        EXPECT_EQ(created(reply, QStringLiteral("w-2")), elements.last());
        const SimpleResource::Values values = SimpleResource::valuesOf(*elements.last());
        EXPECT_EQ(values.kind, made.kind);
        EXPECT_EQ(values.name, made.title);
        // The fully encoded form keeps %20 visible, where the default form would show a space. So
        // "new page" must read new%20page, and a%20b must stay as it is; encoding it twice would
        // give a%2520b.
        EXPECT_EQ(values.url ? std::optional(values.url->toString(QUrl::FullyEncoded)) : std::nullopt, made.url);
        if (made.shortcut) {
            const auto action = std::dynamic_pointer_cast<Action>(elements.last());
            const auto shortcut = std::dynamic_pointer_cast<ShortcutActionType>(action->type());
            ASSERT_TRUE(shortcut);
            EXPECT_EQ(shortcut->shortcutName(), made.shortcut);
        }
        // Its object is on the bus.
        EXPECT_EQ(property(reply.arguments().value(0).value<QDBusObjectPath>().path(), resourceInterface,
                      QStringLiteral("Name")).toString(),
            made.title);
    }
    // And in the saved file.
    EXPECT_EQ(saved().at(1).toObject().value(QLatin1String("elements")).toArray().size(), 2 + cases.size());
}

// The launch mode of a new resource follows the user's default, and launch entries in the request
// are accepted but have no effect.
TEST_F(ScriptingCreationTest, NewResourcesStartAsTheSettingSaysWhateverTheRequestAsks)
{
    // Each launch entry differs from what the checks below expect, so one that was honoured would
    // show up: onFinish is no expected mode, and disabled, hidden and a delay of 4 seconds are all
    // contradicted.
    const QVariantMap launchEntries {{QStringLiteral("Type"), code("wrwe")}, {QStringLiteral("Name"), QStringLiteral("L")},
        {QStringLiteral("Url"), QStringLiteral("https://example.org/l")}, {QStringLiteral("Launch"), QStringLiteral("onFinish")},
        {QStringLiteral("IsEnabled"), false}, {QStringLiteral("HideAfterLaunch"), true},
        {QStringLiteral("LaunchDelay"), 4.0}};
    struct Setting
    {
        const char *name;
        // An invalid variant stands for a setting that was never stored.
        QVariant value;
        Action::Launch launch;
    };
    for (const Setting &setting : {Setting {"never changed", QVariant(), Action::Launch::onStart},
             Setting {"on", true, Action::Launch::onStart}, Setting {"off", false, Action::Launch::manually}}) {
        SCOPED_TRACE(setting.name);
        // The unset case removes the key rather than storing something, so that it exercises the
        // built-in default, which must behave like "on".
        if (setting.value.isValid())
            platform::UserDefaults::standard().setValue(MultiActionTypeBuilder::automaticByDefaultKey(), setting.value);
        else
            platform::UserDefaults::standard().removeValue(MultiActionTypeBuilder::automaticByDefaultKey());
        const QDBusMessage reply = create(QStringLiteral("w-1"), QStringLiteral("resource"), launchEntries);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const auto action = std::dynamic_pointer_cast<Action>(created(reply, QStringLiteral("w-1")));
        // Catches both a path that matches no element in w-1 and an element that is not an Action.
        ASSERT_TRUE(action);
        EXPECT_EQ(action->launch(), setting.launch);
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isHidden());
        EXPECT_EQ(action->launchDelay(), std::nullopt);
    }
}

// Unlike a resource, a workspace needs no properties at all, and those that are given must reach
// both the store and the saved file.
TEST_F(ScriptingCreationTest, WorkspacesAreMadeWithTheirProperties)
{
    const QDBusMessage bare = create(QString(), QStringLiteral("workspace"), {});
    ASSERT_EQ(bare.type(), QDBusMessage::ReplyMessage) << bare.errorMessage().toStdString();
    // New workspaces are appended, so the last one is the one just made; the path check below
    // confirms it.
    const WorkspacePointer nameless = store->workspaces().last();
    EXPECT_EQ(bare.arguments().value(0).value<QDBusObjectPath>().path(), workspacePath(nameless->id()));
    // No placeholder is made up for a missing name.
    EXPECT_EQ(nameless->name(), QString());
    EXPECT_TRUE(nameless->elements().isEmpty());

    // Names w-1 on purpose: for this kind of object the workspace argument must have no influence.
    const QDBusMessage named = create(QStringLiteral("w-1"), QStringLiteral("workspace"),
        {{QStringLiteral("Name"), QStringLiteral("Plans")}, {QStringLiteral("Note"), QStringLiteral("soon")},
            {QStringLiteral("IconName"), QStringLiteral("book")}, {QStringLiteral("IsTemplate"), true}});
    ASSERT_EQ(named.type(), QDBusMessage::ReplyMessage) << named.errorMessage().toStdString();
    const WorkspacePointer plans = store->workspaces().last();
    EXPECT_EQ(plans->name(), QStringLiteral("Plans"));
    EXPECT_EQ(plans->note(), QStringLiteral("soon"));
    EXPECT_EQ(plans->iconName(), QStringLiteral("book"));
    EXPECT_TRUE(plans->isTemplate());
    // Not asked for, so it must keep its default even though the other flag was set.
    EXPECT_FALSE(plans->isArchived());
    // Made at the application, not inside the workspace the request named.
    EXPECT_EQ(store->workspace(QStringLiteral("w-1"))->elements().size(), 6);
    EXPECT_EQ(savedWorkspace(saved(), plans->id()).value(QLatin1String("name")).toString(), QStringLiteral("Plans"));
}

// Each successful command adds one element to w-2, taking it from two to six, and the refused ones
// must leave it at six.
TEST_F(ScriptingCreationTest, TheCliAddsResourcesOfAKindAndSeparators)
{
    const CliRun site = cli({QStringLiteral("add-resource"), QStringLiteral("--workspace"), QStringLiteral("w-2"),
        QStringLiteral("--kind"), QStringLiteral("website_address"), QStringLiteral("--name"), QStringLiteral("Home page"),
        QStringLiteral("https://example.org/home page")});
    ASSERT_EQ(site.status, 0) << site.err.toStdString();
    const WorkspaceElementPointer made = store->workspace(QStringLiteral("w-2"))->elements().last();
    // Standard output holds the new element's id and one newline, nothing more, so a script can
    // take it as it is.
    EXPECT_EQ(site.out, made->id() + QLatin1Char('\n'));
    EXPECT_EQ(SimpleResource::valuesOf(*made).name, QStringLiteral("Home page"));
    EXPECT_EQ(SimpleResource::valuesOf(*made).url->toString(QUrl::FullyEncoded), QStringLiteral("https://example.org/home%20page"));

    const CliRun shortcut = cli({QStringLiteral("add-resource"), QStringLiteral("--workspace"), QStringLiteral("w-2"),
        QStringLiteral("--kind"), QStringLiteral("shortcut"), QStringLiteral("--name"), QStringLiteral("Lights"),
        QStringLiteral("--identifier"), QStringLiteral("Lights off")});
    ASSERT_EQ(shortcut.status, 0) << shortcut.err.toStdString();
    EXPECT_EQ(SimpleResource::valuesOf(*store->workspace(QStringLiteral("w-2"))->elements().last()).kind,
        QStringLiteral("shortcut"));

    const CliRun separator = cli({QStringLiteral("add-separator"), QStringLiteral("--workspace"), QStringLiteral("w-2"),
        QStringLiteral("Evening")});
    ASSERT_EQ(separator.status, 0) << separator.err.toStdString();
    const WorkspaceElementPointer divider = store->workspace(QStringLiteral("w-2"))->elements().last();
    EXPECT_EQ(separator.out, divider->id() + QLatin1Char('\n'));
    EXPECT_EQ(std::dynamic_pointer_cast<Separator>(divider)->title(), QStringLiteral("Evening"));

    // Without --kind: the first kind the URL yields, as before.
    const CliRun plain = cli({QStringLiteral("add-resource"), QStringLiteral("--workspace"), QStringLiteral("w-2"),
        QStringLiteral("https://example.org/plain")});
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    // Two original elements plus website, shortcut, separator and this one.
    EXPECT_EQ(store->workspace(QStringLiteral("w-2"))->elements().size(), 6);

    struct Refused
    {
        const char *name;
        QStringList arguments;
        // 64 is expected where the options do not fit together, and 1 where they do but the kind
        // is unknown or the file is absent.
        int status;
    };
    const QList<Refused> refused {
        {"a kind without a name", {QStringLiteral("--kind"), QStringLiteral("shortcut"), QStringLiteral("--identifier"),
                                      QStringLiteral("x")}, 64},
        {"a name without a kind", {QStringLiteral("--name"), QStringLiteral("x"), QStringLiteral("https://example.org")}, 64},
        {"both a URL and an identifier", {QStringLiteral("--kind"), QStringLiteral("shortcut"), QStringLiteral("--name"),
                                             QStringLiteral("x"), QStringLiteral("--identifier"), QStringLiteral("y"),
                                             QStringLiteral("https://example.org")}, 64},
        {"an unknown kind", {QStringLiteral("--kind"), QStringLiteral("page"), QStringLiteral("--name"), QStringLiteral("x"),
                                QStringLiteral("https://example.org")}, 1},
        {"a file that does not exist", {QStringLiteral("--kind"), QStringLiteral("file"), QStringLiteral("--name"),
                                           QStringLiteral("x"), QStringLiteral("file:///no/such/file")}, 1},
    };
    for (const Refused &request : refused) {
        SCOPED_TRACE(request.name);
        // The shared leading arguments name a workspace that exists, so a refusal can only come
        // from what is appended.
        const CliRun run = cli(QStringList {QStringLiteral("add-resource"), QStringLiteral("--workspace"), QStringLiteral("w-2")}
            + request.arguments);
        EXPECT_EQ(run.status, request.status) << run.err.toStdString();
        // A refusal has to explain itself on standard error, not just through its status.
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_EQ(store->workspace(QStringLiteral("w-2"))->elements().size(), 6);
    }
    // A missing workspace has its own status, 2, so a script can tell it from a bad command line
    // or a failed creation.
    EXPECT_EQ(cli({QStringLiteral("add-separator"), QStringLiteral("--workspace"), QStringLiteral("w-9"), QStringLiteral("x")})
                  .status,
        2);
}

} // namespace
} // namespace scripting_test
