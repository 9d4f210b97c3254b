/*
 * Drives the intents service over D-Bus as an outside client would and compares its replies with
 * the workspace store, the saved file and the alerts shown. A request goes through Resolve,
 * ProvideOptions or Handle; the fixture's helpers unpack each reply into plain maps, or keep the
 * error name when the bus refuses it. In the replies checked here, Handle's code 4 stands for a
 * request carried out, 5 for a failure and 100 for a workspace that was not started. The later
 * tests keep an alert or the shortcuts tool hanging to see how open requests are ordered and
 * answered.
 */
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/scripting/SimpleResource.h"
#include "platform/UserDefaults.h"
#include "app/scripting/IntentsService.h"
#include "tests/app/scripting/ScriptingTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/FakeShortcutsTool.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QThreadPool>
#include <QFile>
#include <QRegularExpression>

#include <csignal>

using namespace scripting_test;

namespace {

using VariantMapList = QList<QVariantMap>;

// Every request below is sent to this path and interface; the introspection tests expect the same
// interface name in the XML.
const QString intentsPath = QStringLiteral("/com/kivora/Quillary/Intents");
const QString intentsInterface = QStringLiteral("com.kivora.Quillary.Intents1");

// Unpacks a map whichever way Qt delivers it. A map nested in a reply arrives as a QDBusArgument
// that is not yet demarshalled, and a variant inside a variant as a QDBusVariant, which is
// unwrapped by calling this again. Anything that is no map, a missing key included, gives an empty
// map, so a lookup in the result reads as empty text.
QVariantMap asMap(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return asMap(value.value<QDBusVariant>().variant());
    return value.toMap();
}

// The list counterpart of asMap. The cast relies on VariantMapList being registered with D-Bus,
// which the fixture's SetUp does. A value of another type gives an empty list.
VariantMapList asMaps(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<VariantMapList>(value.value<QDBusArgument>());
    return value.value<VariantMapList>();
}

// Keeps the order and the length of the list: an object without an identifier contributes an empty
// string instead of being skipped, so a comparison with the expected list notices it.
QStringList identifiers(const VariantMapList &objects)
{
    QStringList list;
    for (const QVariantMap &object : objects)
        list.append(object.value(QStringLiteral("identifier")).toString());
    return list;
}

// The smallest form in which a workspace or resource is named in a request. It also serves as the
// expected value where a reply names one by its identifier alone.
QVariantMap object(const QString &identifier)
{
    return {{QStringLiteral("identifier"), identifier}};
}

// Outcome of one Resolve call. Either error is set and the rest is empty, or error is empty and
// the reply's two arguments are filled in. value() gives an invalid QVariant when the details
// carry no value, which is what the tables below write as {}.
struct Resolved
{
    QString outcome;
    QVariantMap details;
    QString error;
    QVariant value() const { return details.value(QStringLiteral("value")); }
};

// Outcome of one Handle call. When the bus answers with an error, code stays 0 and error holds the
// name; a request that fails inside the service still has an empty error and tells so by its code.
struct Handled
{
    uint code = 0;
    QVariantMap response;
    QString error;
};

// Puts an intents service on top of the scripting service that the base fixture provides. The
// tests reach it over the bus through the helpers, and reach the store, the application and the
// alerts directly to check the effects.
class IntentsFixture : public ScriptingFixture
{
protected:
    void SetUp() override
    {
        ScriptingFixture::SetUp();
        // Without this registration Qt can neither send a list of maps as aa{sv} nor cast one back
        // in asMaps.
        qDBusRegisterMetaType<VariantMapList>();
        intents = std::make_unique<IntentsService>(*service);
        // A service that is not registered would make every call fail with a bus error, so the
        // test stops here.
        ASSERT_TRUE(intents->registerObject());
    }

    void TearDown() override
    {
        // The service was built on *service, so it goes before the base fixture takes its own
        // objects down. A test that has already reset it loses nothing, as resetting an empty
        // pointer does nothing.
        intents.reset();
        ScriptingFixture::TearDown();
    }

    // Sends the arguments as given, without checking them against the method, so a test can also
    // send a malformed call.
    QDBusMessage intentCall(const QString &method, const QVariantList &arguments)
    {
        return call(intentsPath, intentsInterface, method, arguments);
    }

    // Asks how one parameter of an intent would be filled from the given parameters. It never
    // fails the test by itself: a bus error comes back in Resolved::error, which lets the same
    // helper serve the tests of refused requests.
    Resolved resolve(const QString &intent, const QString &parameter, const QVariantMap &parameters = {})
    {
        const QDBusMessage reply = intentCall(QStringLiteral("Resolve"), {intent, parameter, parameters});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {{}, {}, reply.errorName()};
        // value(0) and value(1) give an invalid QVariant for an argument that is absent, where
        // at() would assert. A short reply therefore shows up as an empty outcome.
        return {reply.arguments().value(0).toString(), asMap(reply.arguments().value(1)), {}};
    }

    // Unlike resolve and handle, this treats a bus error as a test failure. It uses EXPECT because
    // the ASSERT macros return without a value and so cannot stand in a function that returns a
    // list; the caller goes on with whatever list could be read.
    VariantMapList options(const QString &intent, const QString &parameter, const QVariantMap &parameters = {})
    {
        const QDBusMessage reply = intentCall(QStringLiteral("ProvideOptions"), {intent, parameter, parameters});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return asMaps(reply.arguments().value(0));
    }

    // Runs the intent and waits for its answer. Tests that need a request to stay open cannot use
    // it and send an asynchronous call instead.
    Handled handle(const QString &intent, const QVariantMap &parameters = {})
    {
        const QDBusMessage reply = intentCall(QStringLiteral("Handle"), {intent, parameters});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {0, {}, reply.errorName()};
        return {reply.arguments().value(0).toUInt(), asMap(reply.arguments().value(1)), {}};
    }

    // Held by pointer so that a test can destroy the service while requests are still open.
    std::unique_ptr<IntentsService> intents;
};

} // namespace

// Callers build their requests from the introspection text, so the argument names, types and
// directions in it are part of the interface.
TEST_F(IntentsFixture, IntrospectionNamesEveryArgument)
{
    const QString xml = intentCall(QStringLiteral("Introspect"), {}).arguments().value(0).toString();
    // Introspect belongs to the standard introspection interface rather than to the intents one,
    // so this call names that interface itself.
    const QDBusMessage introspect = call(intentsPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    const QString text = introspect.arguments().value(0).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("<interface name=\"com.kivora.Quillary.Intents1\">")));
    // The adjacent literals join into one string without line breaks, so the arguments must follow
    // each other directly in the served text. The expected piece stops before the method's closing
    // tag and leaves open what comes after the last argument.
    EXPECT_TRUE(text.contains(QStringLiteral("<method name=\"Resolve\"><arg name=\"intent\" type=\"s\" direction=\"in\"/>"
                                             "<arg name=\"parameter\" type=\"s\" direction=\"in\"/><arg name=\"parameters\" "
                                             "type=\"a{sv}\" direction=\"in\"/><arg name=\"outcome\" type=\"s\" "
                                             "direction=\"out\"/><arg name=\"details\" type=\"a{sv}\" direction=\"out\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<arg name=\"options\" type=\"aa{sv}\" direction=\"out\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<arg name=\"code\" type=\"u\" direction=\"out\"/><arg name=\"response\" "
                                             "type=\"a{sv}\" direction=\"out\"/>")));
    Q_UNUSED(xml);
}

namespace {

// A file that cannot be opened reads as empty text. The caller's assertions on the text then stop
// the test, instead of comparing nothing with nothing.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The two fixed interfaces are declared once, in their XML files, from which the methods that
// answer them are generated: the objects introspect as they always have (the texts pinned
// here), that text is the XML file's, and every method the file declares is answered by a
// method that takes exactly the arguments it declares.
TEST_F(IntentsFixture, TheFixedInterfacesAreServedAsTheirXmlDeclaresThem)
{
    // The data folder is set at build time; the XML sources are found relative to it, three
    // folders up, so moving either folder breaks this path.
    const QString data = QStringLiteral(QUILLARY_TEST_DATA_DIR);
    const QString sources = data + QStringLiteral("/../../../app/scripting/");
    // One row for each object: where it is served, the text it is expected to return and the XML
    // file that declares its interface.
    const struct
    {
        QString path;
        QString interface;
        QString pinned;
        QString declared;
    } objects[] {
        {root, QStringLiteral("com.kivora.Quillary.Scripting1"), data + QStringLiteral("/introspection/Scripting.xml"),
            sources + QStringLiteral("com.kivora.Quillary.Scripting1.xml")},
        {intentsPath, intentsInterface, data + QStringLiteral("/introspection/Intents.xml"),
            sources + QStringLiteral("com.kivora.Quillary.Intents1.xml")},
    };
    // These annotations in the declaration are meant for Qt's code generator and do not appear in
    // the served text, so they are cut out before the two are compared.
    static const QRegularExpression generatorNotes(QStringLiteral(R"re(<annotation name="org\.qtproject\.[^"]*" value="[^"]*"/>)re"));
    // The first form captures the name in group 1 and the body in group 2; a method without a body
    // matches the second form, with its name in group 3. The dot does not match a line break here,
    // so a method is only found when it is written on one line.
    static const QRegularExpression methods(QStringLiteral(R"re(<method name="(\w+)">(.*?)</method>|<method name="(\w+)"/>)re"));
    // Takes only the input arguments, since the signature a caller must match does not include the
    // output ones.
    static const QRegularExpression inArguments(QStringLiteral(R"re(<arg name="\w+" type="([^"]+)" direction="in"/>)re"));
    for (const auto &object : objects) {
        SCOPED_TRACE(object.path.toStdString());
        const QString pinned = fileText(object.pinned);
        const QString declared = fileText(object.declared);
        ASSERT_FALSE(pinned.isEmpty());
        // Cuts out the interface element with its two spaces of indentation and its final line
        // break, just as it should appear in the served text. The 13 added below is the length of
        // the closing tag, 12 characters, plus the line break.
        const qsizetype begin = declared.indexOf(QLatin1String("  <interface "));
        const qsizetype end = declared.indexOf(QLatin1String("</interface>\n"), begin);
        // Stops when either tag was not found. A begin of -1 would otherwise cut a piece from the
        // wrong place.
        ASSERT_TRUE(begin >= 0 && end > begin);
        const QString interface = declared.mid(begin, end + 13 - begin).remove(generatorNotes);

        const QString introspected = call(object.path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
            QStringLiteral("Introspect")).arguments().value(0).toString();
        // The comparison covers the whole text, whitespace included, so any change to the
        // interface also needs the pinned file changed. The std::string form makes a failure print
        // readably.
        EXPECT_EQ(introspected.toStdString(), pinned.toStdString());
        EXPECT_TRUE(introspected.contains(interface));

        // Counts the methods that were really tried, for the check after the loop.
        int checked = 0;
        for (auto match = methods.globalMatch(interface); match.hasNext();) {
            const QRegularExpressionMatch method = match.next();
            // Group 1 is empty for a method in the short form, and the name is then in group 3.
            const QString name = method.captured(1).isEmpty() ? method.captured(3) : method.captured(1);
            QString signature;
            // Joins the types in order: arguments s, s and a{sv} give "ssa{sv}", the form the
            // error message quotes.
            for (auto argument = inArguments.globalMatch(method.captured(2)); argument.hasNext();)
                signature += argument.next().captured(1);
            // A method without arguments would run; the others are sent a wrong one.
            if (signature.isEmpty())
                continue;
            // Names the method in the failure output, as the expectations below are the same for
            // every one.
            SCOPED_TRACE(name.toStdString());
            // A single 32-bit integer has the signature "i", which fits no method except one
            // declared with exactly that. The call must be refused before the method runs, with a
            // message that tells the caller the right types.
            const QDBusMessage reply = call(object.path, object.interface, name, {QVariant::fromValue(qint32(42))});
            EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
            EXPECT_EQ(reply.errorMessage(), QStringLiteral("%1 takes arguments of the types \"%2\"").arg(name, signature));
            ++checked;
        }
        // Guards against a loop that checked nothing, for instance because the expression stopped
        // matching. Resolve, ProvideOptions and Handle alone make 3 for the intents interface.
        EXPECT_GT(checked, 2);
        // A name the interface lacks has its own error, distinct from wrong arguments to a method
        // that exists.
        const QDBusMessage unknown = call(object.path, object.interface, QStringLiteral("NoSuchMethod"));
        EXPECT_EQ(unknown.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    }
}

// Requests that are wrong in form get a bus error. Requests that are well formed but cannot be
// met, such as one for a workspace that is gone, get a normal reply with an outcome or code, as
// the tests after this one show.
TEST_F(IntentsFixture, RequestsThatNameNoIntentParameterOrTypeAreRefused)
{
    EXPECT_EQ(resolve(QStringLiteral("FlyAway"), QStringLiteral("name")).error, invalidArgs);
    EXPECT_EQ(resolve(QStringLiteral("AddWorkspace"), QStringLiteral("colour")).error, invalidArgs);
    // The number is not turned into the text "3": a value of the wrong type is refused even where
    // Qt could convert it.
    EXPECT_EQ(resolve(QStringLiteral("AddWorkspace"), QStringLiteral("name"), {{QStringLiteral("name"), 3}}).error,
        invalidArgs);
    // Handle checks types as Resolve does; a text is not read as a boolean.
    EXPECT_EQ(handle(QStringLiteral("StartWorkspace"), {{QStringLiteral("finishCurrentWorkspace"), QStringLiteral("yes")}}).error,
        invalidArgs);
    // Handle takes the intent and a map of parameters. Leaving the map out is an error, also for
    // an intent that needs no parameters.
    const QDBusMessage wrong = intentCall(QStringLiteral("Handle"), {QStringLiteral("FinishWorkspace")});
    EXPECT_EQ(wrong.errorName(), invalidArgs);
}

// Resolving only reports what a parameter would become and changes nothing, so all rows can share
// one store.
TEST_F(IntentsFixture, WorkspaceAndResourceParametersResolve)
{
    struct Case
    {
        const char *what;
        QString intent;
        QString parameter;
        QVariantMap parameters;
        QString outcome;
        // Left invalid where no value is expected; the comparison then also checks that the reply
        // carries none.
        QVariant value;
    };
    const QString name = QStringLiteral("name");
    const QString workspace = QStringLiteral("workspace");
    const QString resource = QStringLiteral("resource");
    const QString add = QStringLiteral("AddWorkspace");
    const QString start = QStringLiteral("StartWorkspace");
    const QString launch = QStringLiteral("LaunchResource");
    const QString success = QStringLiteral("success");
    // The answer both for a parameter that is missing and for one naming something that does not
    // exist: in either case the caller has to ask for another value.
    const QString needsValue = QStringLiteral("needsValue");
    // Blank text counts as no name, and the blanks include the tab and the no-break space but not
    // the line break. A name that has other characters is kept as it is: "  Plan " is not trimmed.
    // A workspace may be given as an object or as bare identifier text, and both resolve to the
    // object form.
    const QList<Case> cases {
        {"add without a name", add, name, {}, needsValue, {}},
        {"add with blanks only", add, name, {{name, QStringLiteral(" \t\u00a0")}}, needsValue, {}},
        {"add keeps the spaces", add, name, {{name, QStringLiteral("  Plan ")}}, success, QStringLiteral("  Plan ")},
        {"line breaks are no blanks", add, name, {{name, QStringLiteral("\n")}}, success, QStringLiteral("\n")},
        {"find without a name", QStringLiteral("FindWorkspaces"), name, {}, success, QString()},
        {"get takes its id as given", QStringLiteral("GetWorkspace"), QStringLiteral("id"), {},
            QStringLiteral("notRequired"), {}},
        {"start without a workspace", start, workspace, {}, needsValue, {}},
        {"start a workspace", start, workspace, {{workspace, QVariant::fromValue(object(QStringLiteral("w-1")))}}, success,
            object(QStringLiteral("w-1"))},
        {"start by identifier text", start, workspace, {{workspace, QStringLiteral("w-2")}}, success,
            object(QStringLiteral("w-2"))},
        {"identifiers compare in case", start, workspace, {{workspace, QStringLiteral("W-1")}}, needsValue, {}},
        {"a template is among the workspaces", start, workspace, {{workspace, QStringLiteral("w-3")}}, success,
            object(QStringLiteral("w-3"))},
        {"a workspace that is gone", start, workspace, {{workspace, QStringLiteral("gone")}}, needsValue, {}},
        {"an object without identifier", start, workspace,
            {{workspace, QVariant::fromValue(QVariantMap {{QStringLiteral("displayString"), QStringLiteral("Writing")}})}},
            needsValue, {}},
        {"finish current defaults to false", start, QStringLiteral("finishCurrentWorkspace"), {}, success, false},
        {"launch without a resource", launch, resource, {}, needsValue, {}},
        {"launch a resource", launch, resource, {{resource, QStringLiteral("a-1")}}, success, object(QStringLiteral("a-1"))},
        {"a resource of an archived workspace", launch, resource, {{resource, QStringLiteral("a-4")}}, success,
            object(QStringLiteral("a-4"))},
        {"a resource that is gone", launch, resource, {{resource, QStringLiteral("nothing")}}, needsValue, {}},
    };
    // Each row is a separate request. EXPECT with the row's description keeps the remaining rows
    // running after a failure and tells which one it was.
    for (const Case &c : cases) {
        const Resolved resolved = resolve(c.intent, c.parameter, c.parameters);
        EXPECT_EQ(resolved.error, QString()) << c.what;
        EXPECT_EQ(resolved.outcome, c.outcome) << c.what;
        // A map comes back as a QDBusArgument, which would never equal a QVariantMap, so it goes
        // through asMap first. Simple values compare directly.
        if (c.value.metaType() == QMetaType::fromType<QVariantMap>())
            EXPECT_EQ(asMap(resolved.value()), c.value.toMap()) << c.what;
        else
            EXPECT_EQ(resolved.value(), c.value) << c.what;
    }

    // A list resolves element by element.
    const Resolved list = resolve(QStringLiteral("FindResources"), QStringLiteral("workspaces"),
        {{QStringLiteral("workspaces"), QStringList {QStringLiteral("w-2"), QStringLiteral("gone")}}});
    // One element that does not resolve makes the whole list need a value. The results still hold
    // an entry for each element in the order given, so the caller can tell that w-2 is fine and
    // only the second is not.
    EXPECT_EQ(list.outcome, QStringLiteral("needsValue"));
    const VariantMapList results = asMaps(list.details.value(QStringLiteral("results")));
    // The size has to be certain before the two at() calls below, which assert on a bad index.
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results.at(0).value(QStringLiteral("outcome")).toString(), QStringLiteral("success"));
    EXPECT_EQ(results.at(1).value(QStringLiteral("outcome")).toString(), QStringLiteral("needsValue"));
    // Unlike the single workspace of StartWorkspace, this list may be left out.
    EXPECT_EQ(resolve(QStringLiteral("FindResources"), QStringLiteral("workspaces")).outcome, QStringLiteral("success"));
}

// Options are what a caller offers the user to choose from. Each intent narrows them to what it
// can use, so the same store gives different lists.
TEST_F(IntentsFixture, OptionsListTheWorkspacesAndResourcesToChooseFrom)
{
    // Done before the options are asked for, so that a-2 should be missing from the resources
    // below. The cast is needed because the enabled state belongs to Action, while the list also
    // holds elements such as separators.
    std::dynamic_pointer_cast<Action>(element(QStringLiteral("a-2")))->setIsEnabled(false);
    const VariantMapList startOptions = options(QStringLiteral("StartWorkspace"), QStringLiteral("workspace"));
    // Starting offers neither the template w-3 nor the archived w-4, in line with what Handle
    // agrees to start.
    EXPECT_EQ(identifiers(startOptions), (QStringList {QStringLiteral("w-1"), QStringLiteral("w-2"), QStringLiteral("w 5/x")}));
    // Compares the whole map, so an added key fails here as well as a changed one.
    EXPECT_EQ(startOptions.first(), (QVariantMap {{QStringLiteral("identifier"), QStringLiteral("w-1")},
                                        {QStringLiteral("displayString"), QStringLiteral("Writing")},
                                        {QStringLiteral("name"), QStringLiteral("Writing")},
                                        {QStringLiteral("note"), QStringLiteral("Drafts and essays")}}));
    // Searching in a workspace and adding to one are possible for templates and archived
    // workspaces too, so these two lists leave nothing out.
    const QStringList all {QStringLiteral("w-1"), QStringLiteral("w-2"), QStringLiteral("w-3"), QStringLiteral("w-4"),
        QStringLiteral("w 5/x")};
    EXPECT_EQ(identifiers(options(QStringLiteral("FindResources"), QStringLiteral("workspaces"))), all);
    EXPECT_EQ(identifiers(options(QStringLiteral("AddResource"), QStringLiteral("workspace"))), all);

    // The disabled resource is left out, the separator stays, the archived workspace's are not offered.
    const VariantMapList resources = options(QStringLiteral("LaunchResource"), QStringLiteral("resource"));
    // The separator has no fixed identifier in this test, so it is read from the store: it is the
    // third element of the first workspace.
    const QString separatorId = store->workspaces().first()->elements().at(2)->id();
    // The order is that of the store: the elements of w-1 first, then those of w-2. The indexes
    // used below depend on it.
    EXPECT_EQ(identifiers(resources), (QStringList {QStringLiteral("a-1"), separatorId, QStringLiteral("site"),
                                          QStringLiteral("fin-1"), QStringLiteral("plug"), QStringLiteral("r-1"),
                                          QStringLiteral("fin-2")}));
    EXPECT_EQ(resources.at(1).value(QStringLiteral("displayString")).toString(), QStringLiteral("Later"));
    // A key that does not apply is left out of the map rather than sent empty; the website at
    // index 2 does have it.
    EXPECT_FALSE(resources.at(1).contains(QStringLiteral("url")));
    EXPECT_EQ(resources.at(2).value(QStringLiteral("url")).toString(), QStringLiteral("https://example.org/docs"));
    // A plug-in's configuration is for the plug-in alone.
    EXPECT_FALSE(resources.at(4).contains(QStringLiteral("configuration")));

    // Only plug-ins that provide a resource kind are offered as actions, and one can be added.
    EXPECT_TRUE(options(QStringLiteral("AddResource"), QStringLiteral("action")).isEmpty());
    const QString clipper = testing_support::writePluginBundle(pluginsFolder, QStringLiteral("Clipper"),
        QStringLiteral("clipper"), QStringLiteral("<key>IsQuillaryAction</key><true/>"));
    // The bundle was written after the store came up, so it is only found by a reload. The result
    // arrives later, which is why the next step waits for it.
    PluginApplicationsStore::shared().reload();
    ASSERT_TRUE(testing_support::waitUntil(
        [] { return !PluginApplicationsStore::shared().workspaceActionApplications().isEmpty(); }, 30s));
    const VariantMapList plugins = options(QStringLiteral("AddResource"), QStringLiteral("action"));
    // The exact size matters twice: no other plug-in may be offered, and first() below needs an
    // element.
    ASSERT_EQ(plugins.size(), 1);
    EXPECT_EQ(plugins.first().value(QStringLiteral("path")).toString(), clipper);
    // The identifier is the bundle's location as a file URL, while path is the same location as a
    // plain path.
    EXPECT_EQ(plugins.first().value(QStringLiteral("identifier")).toString(), QUrl::fromLocalFile(clipper).toString());
    // Sends the option back exactly as it was received, which is what a caller does after the user
    // has chosen. No name is given; with name type 1 it comes from the resource itself, here from
    // the option's display text.
    const Handled added = handle(QStringLiteral("AddResource"),
        {{QStringLiteral("workspace"), QStringLiteral("w-2")}, {QStringLiteral("nameType"), 1}, {QStringLiteral("type"), 8},
            {QStringLiteral("action"), QVariant::fromValue(plugins.first())}});
    EXPECT_EQ(added.code, 4u);
    // A new resource goes to the end of the workspace, so last() is the one just added.
    EXPECT_EQ(SimpleResource(store->workspace(QStringLiteral("w-2"))->elements().last()).name(),
        plugins.first().value(QStringLiteral("displayString")).toString());
    // Parameters without options answer none.
    EXPECT_TRUE(options(QStringLiteral("AddResource"), QStringLiteral("name")).isEmpty());
}

// The steps build on each other: the start, the refused starts and the finishes all act on the
// same running workspace, and the open counts of fin-1 add up over the whole test.
TEST_F(IntentsFixture, WorkspaceIntentsAreHandled)
{
    // The leading space must survive in the reply and in the saved file alike; names are checked
    // for blanks but not trimmed.
    const Handled added = handle(QStringLiteral("AddWorkspace"), {{QStringLiteral("name"), QStringLiteral(" Plan")}});
    EXPECT_EQ(added.code, 4u);
    const QVariantMap workspace = asMap(added.response.value(QStringLiteral("workspace")));
    // The identifier is made when the workspace is added, so the reply is the only place to learn
    // it.
    const QString id = workspace.value(QStringLiteral("identifier")).toString();
    EXPECT_EQ(workspace.value(QStringLiteral("name")).toString(), QStringLiteral(" Plan"));
    EXPECT_EQ(workspace.value(QStringLiteral("note")).toString(), QString());
    EXPECT_EQ(savedWorkspace(saved(), id).value(QLatin1String("name")).toString(), QStringLiteral(" Plan"));

    struct Get
    {
        QString id;
        QString found;
    };
    // The id is trimmed and compared without regard to case: " W-2\t" finds w-2. That is more
    // lenient than naming a workspace to StartWorkspace, where "W-1" does not resolve. An empty or
    // unknown id is no failure: the code is still 4, and the identifier read from the reply is
    // empty.
    for (const Get &get : {Get {QStringLiteral(" W-2\t"), QStringLiteral("w-2")}, Get {QString(), QString()},
             Get {QStringLiteral("w-3"), QStringLiteral("w-3")}, Get {QStringLiteral("nothing"), QString()}}) {
        const Handled got = handle(QStringLiteral("GetWorkspace"), {{QStringLiteral("id"), get.id}});
        EXPECT_EQ(got.code, 4u) << get.id.toStdString();
        EXPECT_EQ(asMap(got.response.value(QStringLiteral("workspace"))).value(QStringLiteral("identifier")).toString(),
            get.found)
            << get.id.toStdString();
    }

    // With std::nullopt the parameter is left out of the request, so the service's own default
    // applies; passing false sends it explicitly.
    auto start = [this](const QString &target, std::optional<bool> finish) {
        QVariantMap parameters {{QStringLiteral("workspace"), QVariant::fromValue(object(target))}};
        if (finish)
            parameters.insert(QStringLiteral("finishCurrentWorkspace"), *finish);
        return handle(QStringLiteral("StartWorkspace"), parameters);
    };
    const Handled started = start(QStringLiteral("w-1"), std::nullopt);
    EXPECT_EQ(started.code, 4u);
    // The reply names the workspace only by its identifier, as the request did, without name or
    // note.
    EXPECT_EQ(asMap(started.response.value(QStringLiteral("workspace"))), object(QStringLiteral("w-1")));
    ASSERT_TRUE(app->startedWorkspace());
    EXPECT_EQ(app->startedWorkspace()->id(), QStringLiteral("w-1"));
    // Again without finishing first: not started, nothing answered with it.
    const Handled again = start(QStringLiteral("w-1"), false);
    // w-1 is still running and the request does not allow finishing it, so nothing changes. The
    // open count of 0 below confirms that no finish resource ran on the way.
    EXPECT_EQ(again.code, 100u);
    EXPECT_FALSE(again.response.contains(QStringLiteral("workspace")));
    EXPECT_EQ(testKind(element(QStringLiteral("fin-1"))).openCount, 0);
    // Finishing first finishes it and starts it again.
    EXPECT_EQ(start(QStringLiteral("w-1"), true).code, 4u);
    // fin-1 is opened when its workspace finishes. The count of 1 therefore comes from ending the
    // first run, not from starting the second.
    EXPECT_EQ(testKind(element(QStringLiteral("fin-1"))).openCount, 1);
    // Templates, archived and unknown workspaces are not started.
    for (const QString &unstartable : {QStringLiteral("w-3"), QStringLiteral("w-4"), QStringLiteral("gone")})
        EXPECT_EQ(start(unstartable, true).code, 100u) << unstartable.toStdString();
    // A request without any workspace gets the same code as one that cannot be started, and not a
    // bus error.
    EXPECT_EQ(handle(QStringLiteral("StartWorkspace")).code, 100u);

    EXPECT_EQ(handle(QStringLiteral("FinishWorkspace")).code, 4u);
    EXPECT_FALSE(app->startedWorkspace());
    // From 1 to 2 by this finish alone. The refused starts above asked to finish the current
    // workspace too, so a higher count would mean that one of them had ended w-1 before noticing
    // that its target could not be started.
    EXPECT_EQ(testKind(element(QStringLiteral("fin-1"))).openCount, 2);
    // Nothing started: still success, nothing run.
    EXPECT_EQ(handle(QStringLiteral("FinishWorkspace")).code, 4u);
    EXPECT_EQ(testKind(element(QStringLiteral("fin-1"))).openCount, 2);
}

// Handle must hold to the rule on its own, since a caller may send a request without resolving the
// name first.
TEST_F(IntentsFixture, AddingAWorkspaceWithoutANameAddsNothing)
{
    // Taken once before the loop; the check after it then covers all the requests together.
    const qsizetype before = store->workspaces().size();
    // Blanks are space separators and the tab, as resolving the name counts them.
    for (const QVariant &name : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("   ")),
             QVariant(QStringLiteral("\t")), QVariant(QStringLiteral("\u00a0\u3000 "))}) {
        // An invalid QVariant stands for a request that leaves the name out, as there is no such
        // value to send. The empty string is a case of its own.
        QVariantMap parameters;
        if (name.isValid())
            parameters.insert(QStringLiteral("name"), name);
        const Handled added = handle(QStringLiteral("AddWorkspace"), parameters);
        // Each of these is a failure in a normal reply, not a bus error, and the reply names no
        // workspace.
        EXPECT_EQ(added.code, 5u) << name.toString().toStdString();
        EXPECT_FALSE(added.response.contains(QStringLiteral("workspace"))) << name.toString().toStdString();
    }
    EXPECT_EQ(store->workspaces().size(), before);
}

// The finish resources are opened as part of finishing, but a broken one must not keep the
// workspace running.
TEST_F(IntentsFixture, AFinishWhoseFinishResourcesVanishedStillFinishes)
{
    ASSERT_EQ(handle(QStringLiteral("StartWorkspace"), {{QStringLiteral("workspace"), QStringLiteral("w-2")}}).code, 4u);
    // Cleared after the start, so that the target is present when the workspace starts and gone
    // when it finishes.
    testKind(element(QStringLiteral("fin-2"))).target.clear();
    EXPECT_EQ(handle(QStringLiteral("FinishWorkspace")).code, 4u);
    EXPECT_FALSE(app->startedWorkspace());
}

// The filter text is trimmed and put in lower case, then looked for inside the names. Finding
// nothing is a success with an empty list.
TEST_F(IntentsFixture, FindIntentsFilterByTrimmedLowerCaseText)
{
    // Tells a request without a name from one with a blank name; both must list everything that is
    // active.
    auto findWorkspaces = [this](const std::optional<QString> &name) {
        QVariantMap parameters;
        if (name)
            parameters.insert(QStringLiteral("name"), *name);
        const Handled found = handle(QStringLiteral("FindWorkspaces"), parameters);
        EXPECT_EQ(found.code, 4u);
        return identifiers(asMaps(found.response.value(QStringLiteral("workspaces"))));
    };
    // The three that are neither template nor archived, in store order.
    const QStringList active {QStringLiteral("w-1"), QStringLiteral("w-2"), QStringLiteral("w 5/x")};
    EXPECT_EQ(findWorkspaces(std::nullopt), active);
    EXPECT_EQ(findWorkspaces(QStringLiteral("   ")), active);
    // "  ADI " becomes "adi", which occurs in the name of w-2 only. Without the trimming the
    // blanks would have to match too.
    EXPECT_EQ(findWorkspaces(QStringLiteral("  ADI ")), QStringList {QStringLiteral("w-2")});
    // A contiguous run of the name only.
    EXPECT_EQ(findWorkspaces(QStringLiteral("wr ing")), QStringList());
    // Templates and archived workspaces are not found.
    EXPECT_EQ(findWorkspaces(QStringLiteral("old")), QStringList());

    // An invalid QVariant leaves the workspaces out of the request. The name is always sent and
    // may be empty, which filters nothing.
    auto findResources = [this](const QVariant &workspaces, const QString &name) {
        QVariantMap parameters {{QStringLiteral("name"), name}};
        if (workspaces.isValid())
            parameters.insert(QStringLiteral("workspaces"), workspaces);
        const Handled found = handle(QStringLiteral("FindResources"), parameters);
        EXPECT_EQ(found.code, 4u);
        return identifiers(asMaps(found.response.value(QStringLiteral("resources"))));
    };
    // The workspace is named by bare text here; the list accepts that as well as objects.
    EXPECT_EQ(findResources(QStringList {QStringLiteral("w-2")}, QString()),
        (QStringList {QStringLiteral("r-1"), QStringLiteral("fin-2")}));
    // Every workspace, the archived one's too, when none is given.
    EXPECT_EQ(findResources({}, QStringLiteral(" O")),
        (QStringList {QStringLiteral("a-1"), QStringLiteral("a-2"), QStringLiteral("site"), QStringLiteral("fin-1"),
            QStringLiteral("r-1"), QStringLiteral("a-4")}));
    // Objects without identifier count as none given; a workspace that is gone contributes nothing.
    const QVariant unnamed = QVariant::fromValue(VariantMapList {{{QStringLiteral("displayString"), QStringLiteral("x")}}});
    // The only object has no identifier, so the list counts as empty and all workspaces are
    // searched, which finds fin-2 in w-2. The next line differs: "gone" is an identifier, so the
    // search is limited to a workspace that does not exist and finds nothing.
    EXPECT_EQ(findResources(unnamed, QStringLiteral("shelve")), QStringList {QStringLiteral("fin-2")});
    EXPECT_EQ(findResources(QStringList {QStringLiteral("gone")}, QString()), QStringList());
    // The separator's title is its name.
    EXPECT_EQ(findResources(QStringList {QStringLiteral("w-1")}, QStringLiteral("later")).size(), 1);
}

// Success here means that nothing went wrong, not that something was opened: the open counts tell
// the two apart.
TEST_F(IntentsFixture, LaunchRunsResourcesOfActiveWorkspacesAndFailsWithoutTheirTarget)
{
    // Names the resource by an object with its identifier alone, without the other keys that an
    // option would carry.
    auto launch = [this](const QString &id) {
        return handle(QStringLiteral("LaunchResource"), {{QStringLiteral("resource"), QVariant::fromValue(object(id))}});
    };
    const Handled launched = launch(QStringLiteral("a-1"));
    EXPECT_EQ(launched.code, 4u);
    // The resource in the reply is the bare identifier object too, equal to the one sent.
    EXPECT_EQ(asMap(launched.response.value(QStringLiteral("resource"))), object(QStringLiteral("a-1")));
    EXPECT_EQ(testKind(element(QStringLiteral("a-1"))).openCount, 1);
    // Disabled resources launch when named.
    std::dynamic_pointer_cast<Action>(element(QStringLiteral("r-1")))->setIsEnabled(false);
    EXPECT_EQ(launch(QStringLiteral("r-1")).code, 4u);
    // Being disabled keeps a resource out of the options, yet not from being launched by its
    // identifier.
    EXPECT_EQ(testKind(element(QStringLiteral("r-1"))).openCount, 1);
    // An archived workspace's resource and a separator: success, nothing run.
    EXPECT_EQ(launch(QStringLiteral("a-4")).code, 4u);
    // The code is the same as for a-1, so only the count shows that the archived resource was not
    // opened.
    EXPECT_EQ(testKind(element(QStringLiteral("a-4"))).openCount, 0);
    EXPECT_EQ(launch(store->workspaces().first()->elements().at(2)->id()).code, 4u);
    // A missing target: the alert, and a failure, not done.
    presenter().responses = {alertThirdButtonReturn};
    // The alert is answered with the prepared response, so the call returns instead of waiting for
    // a user. The code is 5 even though the alert has been dealt with.
    EXPECT_EQ(launch(QStringLiteral("a-2")).code, 5u);
    // Counted over the whole test: the launches before this one, the ones that ran nothing
    // included, must not have raised an alert.
    EXPECT_EQ(alerts.size(), 1);
}

// Adds real files and an application that can open them, so that file, folder and application
// parameters have something to resolve to.
class AddResourceIntentFixture : public IntentsFixture
{
protected:
    void SetUp() override
    {
        // A private desktop whose editor opens text files: files become resources only where
        // some application opens them.
        testing_support::desktop::isolate();
        // Comes after the isolation, so whatever the base fixture starts already finds the private
        // desktop.
        IntentsFixture::SetUp();
        // The path kept here is what the tests pass as the application. The entry claims
        // text/plain, and the defaults written next make it the standard application for that
        // type.
        desktopEntry = testing_support::desktop::writeRecordingEntry(QStringLiteral("quillary-test-editor.desktop"),
            QStringLiteral("Editor"), QStringLiteral("%F"), {QStringLiteral("text/plain")});
        testing_support::desktop::writeDefaults({{QStringLiteral("text/plain"), QStringLiteral("quillary-test-editor.desktop")}});
        folder = testing_support::temporaryRoot() + QStringLiteral("/add-resource");
        // The folder has the same name for every test of this fixture, so what an earlier one left
        // is removed first.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("/Projects"));
        textFile = folder + QStringLiteral("/notes.txt");
        // The file closes when this local goes out of scope at the end of SetUp, and the buffered
        // text is written by then.
        QFile file(textFile);
        file.open(QIODevice::WriteOnly);
        file.write("notes");
    }

    // Holds notes.txt and an empty Projects folder; paths that should not exist are formed by
    // adding other names to it.
    QString folder;
    QString textFile;
    QString desktopEntry;
};

// Resolves each parameter by itself, without the others the intent would need, since a caller
// fills them one at a time.
TEST_F(AddResourceIntentFixture, EachParameterResolves)
{
    // Stands in for the shortcuts tool while it is in scope. The names are not in alphabetical
    // order on purpose of the order check further down.
    FakeShortcutsTool tool;
    tool.setShortcuts({QStringLiteral("Morning"), QStringLiteral("Evening")});
    struct Case
    {
        const char *what;
        QString parameter;
        QVariantMap parameters;
        QString outcome;
        QVariant value;
        // Empty where the row expects no reason; the loop uses that to choose what to compare.
        QString reason = {};
    };
    const QString success = QStringLiteral("success");
    const QString needsValue = QStringLiteral("needsValue");
    const QString unsupported = QStringLiteral("unsupported");
    // Leaves out the display text that the reply also carries; the loop removes it from the reply
    // before comparing.
    auto enumValue = [](const QString &identifier, uint value) {
        return QVariant::fromValue(QVariantMap {{QStringLiteral("identifier"), identifier}, {QStringLiteral("value"), value}});
    };
    // A value that is missing or no longer exists needs a value, while one that exists but does
    // not fit, such as a document given as an application, is unsupported. A shortcut name that
    // the tool does not list is unsupported as well, and the names compare in case. Enumerations
    // may be given by name or number: "website" gives 3, whereas 4 belongs to no case. A whole
    // number is accepted for the delay and resolves to 3.0.
    const QList<Case> cases {
        {"no workspace", QStringLiteral("workspace"), {}, needsValue, {}},
        {"a template workspace", QStringLiteral("workspace"), {{QStringLiteral("workspace"), QStringLiteral("w-3")}},
            success, object(QStringLiteral("w-3"))},
        {"a deleted workspace", QStringLiteral("workspace"), {{QStringLiteral("workspace"), QStringLiteral("gone")}},
            needsValue, {}},
        {"name type unknown", QStringLiteral("nameType"), {}, success, enumValue(QStringLiteral("unknown"), 0)},
        {"type by case name", QStringLiteral("type"), {{QStringLiteral("type"), QStringLiteral("website")}}, success,
            enumValue(QStringLiteral("website"), 3)},
        {"type 4 is no case", QStringLiteral("type"), {{QStringLiteral("type"), 4}}, unsupported, {}, QStringLiteral("noSuchCase")},
        {"launch mode unknown", QStringLiteral("launchMode"), {}, success, enumValue(QStringLiteral("unknown"), 0)},
        {"blank name", QStringLiteral("name"), {{QStringLiteral("name"), QStringLiteral("  ")}}, needsValue, {}},
        {"name keeps spaces", QStringLiteral("name"), {{QStringLiteral("name"), QStringLiteral(" x ")}}, success,
            QStringLiteral(" x ")},
        {"no file", QStringLiteral("file"), {}, needsValue, {}},
        {"a file that is gone", QStringLiteral("file"), {{QStringLiteral("file"), QString(folder + QStringLiteral("/gone.txt"))}},
            needsValue, {}},
        {"a file", QStringLiteral("file"), {{QStringLiteral("file"), textFile}}, success, textFile},
        {"a folder as a file", QStringLiteral("file"), {{QStringLiteral("file"), folder}}, success, folder},
        {"a terminal folder", QStringLiteral("terminalFolder"), {{QStringLiteral("terminalFolder"), folder}}, success, folder},
        {"a document as application", QStringLiteral("application"), {{QStringLiteral("application"), textFile}},
            unsupported, {}, QStringLiteral("notApplicationBundle")},
        {"an application that is gone", QStringLiteral("application"),
            {{QStringLiteral("application"), QString(folder + QStringLiteral("/Gone.desktop"))}}, needsValue, {}},
        {"an application", QStringLiteral("application"), {{QStringLiteral("application"), desktopEntry}}, success,
            desktopEntry},
        {"no website", QStringLiteral("website"), {}, needsValue, {}},
        {"a website", QStringLiteral("website"), {{QStringLiteral("website"), QStringLiteral("https://example.org/a")}},
            success, QStringLiteral("https://example.org/a")},
        {"no url", QStringLiteral("url"), {}, needsValue, {}},
        {"no action", QStringLiteral("action"), {}, needsValue, {}},
        {"no shortcut", QStringLiteral("shortcut"), {}, needsValue, {}},
        {"a shortcut", QStringLiteral("shortcut"), {{QStringLiteral("shortcut"), QStringLiteral("Morning")}}, success,
            QStringLiteral("Morning")},
        {"a shortcut in other case", QStringLiteral("shortcut"), {{QStringLiteral("shortcut"), QStringLiteral("morning")}},
            unsupported, {}, QStringLiteral("shortcutNotFound")},
        {"hide defaults to false", QStringLiteral("hideAfterLaunch"), {}, success, false},
        {"enabled defaults to true", QStringLiteral("isEnabled"), {}, success, true},
        {"delay defaults to none", QStringLiteral("launchDelay"), {}, success, 0.0},
        {"a delay", QStringLiteral("launchDelay"), {{QStringLiteral("launchDelay"), 3}}, success, 3.0},
    };
    for (const Case &c : cases) {
        const Resolved resolved = resolve(QStringLiteral("AddResource"), c.parameter, c.parameters);
        EXPECT_EQ(resolved.error, QString()) << c.what;
        EXPECT_EQ(resolved.outcome, c.outcome) << c.what;
        // Unsupported rows are compared by their reason, enumeration rows as maps, and the rest by
        // plain value.
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(resolved.details.value(QStringLiteral("reasonIdentifier")).toString(), c.reason) << c.what;
            // The numeric reason is checked for the two reasons specific to a parameter; for a
            // number outside the enumeration only the identifier is pinned.
            if (c.reason != QLatin1String("noSuchCase")) {
                EXPECT_EQ(resolved.details.value(QStringLiteral("reason")).toUInt(), 1u) << c.what;
            }
        } else if (c.value.metaType() == QMetaType::fromType<QVariantMap>()) {
            QVariantMap value = asMap(resolved.value());
            // The display text is for people to read, so its wording is not pinned here.
            value.remove(QStringLiteral("displayString"));
            EXPECT_EQ(value, c.value.toMap()) << c.what;
        } else {
            EXPECT_EQ(resolved.value(), c.value) << c.what;
        }
    }

    // An opening application always resolves, to the default one when none is given.
    const Resolved defaultApp = resolve(QStringLiteral("AddResource"), QStringLiteral("fileApplication"));
    // A missing opening application is not an open question: the default stands in for it. It
    // carries a display text but no identifier, which is how it differs from an application that
    // was chosen.
    EXPECT_EQ(defaultApp.outcome, QStringLiteral("success"));
    EXPECT_FALSE(asMap(defaultApp.value()).contains(QStringLiteral("identifier")));
    EXPECT_EQ(asMap(defaultApp.value()).value(QStringLiteral("displayString")).toString(), QStringLiteral("Default"));

    // The shortcut options are the tool's list, in its order.
    EXPECT_EQ(identifiers(options(QStringLiteral("AddResource"), QStringLiteral("shortcut"))),
        (QStringList {QStringLiteral("Morning"), QStringLiteral("Evening")}));
    // Application options: none without a target; the default first with one.
    EXPECT_TRUE(options(QStringLiteral("AddResource"), QStringLiteral("fileApplication")).isEmpty());
    EXPECT_TRUE(options(QStringLiteral("AddResource"), QStringLiteral("websiteApplication")).isEmpty());
    // With a file given there is something to find applications for. The list must hold at least
    // the default and the test editor.
    const VariantMapList fileApps = options(QStringLiteral("AddResource"), QStringLiteral("fileApplication"),
        {{QStringLiteral("file"), textFile}});
    ASSERT_GE(fileApps.size(), 2);
    EXPECT_EQ(fileApps.first().value(QStringLiteral("displayString")).toString(), QStringLiteral("Default"));
    // Only the place of the default is fixed, so the editor is searched for in the whole list.
    // Compare paths here, as the entry file's path is what the fixture knows.
    QStringList paths;
    for (const QVariantMap &app : fileApps)
        paths.append(app.value(QStringLiteral("path")).toString());
    EXPECT_TRUE(paths.contains(desktopEntry));
}

// A name can only be confirmed against the tool's list. Without the tool the answer is a refusal
// and an empty list of options, not a bus error.
TEST_F(AddResourceIntentFixture, WithoutTheShortcutsToolNoShortcutResolves)
{
    // Points the setting at a file that does not exist in the test folder, so that a tool
    // installed on the machine is not used instead.
    platform::UserDefaults::standard().setValue(ShortcutsManager::toolPathSettingKey(),
        QString(testing_support::temporaryRoot() + QStringLiteral("/no-tool")));
    const Resolved resolved = resolve(
        QStringLiteral("AddResource"), QStringLiteral("shortcut"), {{QStringLiteral("shortcut"), QStringLiteral("Morning")}});
    EXPECT_EQ(resolved.outcome, QStringLiteral("unsupported"));
    EXPECT_TRUE(options(QStringLiteral("AddResource"), QStringLiteral("shortcut")).isEmpty());
}

// Each row sends a full request and checks the new resource in the reply, in the store and in the
// saved file; rows that fail must leave the workspace as it was.
TEST_F(AddResourceIntentFixture, ResourcesAreAddedByTheirParameters)
{
    // Turned on to show that it does not reach this intent: rows without a launch mode still
    // expect "manually".
    platform::UserDefaults::standard().setValue(MultiActionTypeBuilder::automaticByDefaultKey(), true);
    // Rows that expect a failure give only the code and leave the rest at its defaults.
    struct Case
    {
        const char *what;
        QVariantMap parameters;
        uint code;
        QString name = {};
        QString kind = {};
        QString launch = QStringLiteral("manually");
    };
    const QString workspace = QStringLiteral("workspace");
    const QString nameType = QStringLiteral("nameType");
    const QString type = QStringLiteral("type");
    const QString w2 = QStringLiteral("w-2");
    const QList<Case> cases {
        {"a file named after itself", {{workspace, w2}, {nameType, 1}, {type, 1}, {QStringLiteral("file"), textFile}}, 4,
            QStringLiteral("notes.txt"), QStringLiteral("file")},
        {"a folder", {{workspace, w2}, {nameType, 1}, {type, 2}, {QStringLiteral("folder"), QString(folder + QStringLiteral("/Projects"))}},
            4, QStringLiteral("Projects"), QStringLiteral("folder")},
        {"a website by its host", {{workspace, w2}, {nameType, 1}, {type, 3},
             {QStringLiteral("website"), QStringLiteral("https://example.org/a/b?c=d")}},
            4, QStringLiteral("example.org"), QStringLiteral("website_address")},
        {"a custom URL by its whole text", {{workspace, w2}, {nameType, QStringLiteral("fromResource")}, {type, 7},
             {QStringLiteral("url"), QStringLiteral("notes://open/today")}},
            4, QStringLiteral("notes://open/today"), QStringLiteral("custom_url")},
        {"an application", {{workspace, w2}, {nameType, 2}, {QStringLiteral("name"), QStringLiteral("Ed")}, {type, 5},
             {QStringLiteral("application"), desktopEntry}, {QStringLiteral("launchMode"), 1}},
            4, QStringLiteral("Ed"), QStringLiteral("application"), QStringLiteral("onStart")},
        {"a terminal folder", {{workspace, w2}, {nameType, 1}, {type, 6}, {QStringLiteral("terminalFolder"), folder},
             {QStringLiteral("launchMode"), 2}},
            4, QStringLiteral("add-resource"), QStringLiteral("terminal-directory"), QStringLiteral("onFinish")},
        {"a shortcut without any address", {{workspace, w2}, {nameType, 1}, {type, 9}, {QStringLiteral("shortcut"), QStringLiteral("Morning")}},
            4, QStringLiteral("Morning"), QStringLiteral("shortcut")},
        {"a plug-in action", {{workspace, w2}, {nameType, 1}, {type, 8},
             {QStringLiteral("action"), QVariant::fromValue(QVariantMap {{QStringLiteral("displayString"), QStringLiteral("Plug")},
                                             {QStringLiteral("path"), QString()}})}},
            5},
        {"a shortcut without its name", {{workspace, w2}, {nameType, 1}, {type, 9}}, 5},
        {"an unknown name type with a name", {{workspace, w2}, {nameType, 0}, {QStringLiteral("name"), QStringLiteral("x")}, {type, 1},
             {QStringLiteral("file"), textFile}},
            5},
        {"a custom name that is missing", {{workspace, w2}, {nameType, 2}, {type, 1}, {QStringLiteral("file"), textFile}}, 5},
        {"an unknown type", {{workspace, w2}, {nameType, 1}, {type, 0}}, 5},
        {"a type that is no case", {{workspace, w2}, {nameType, 1}, {type, 4}}, 5},
        {"a file that is gone", {{workspace, w2}, {nameType, 1}, {type, 1}, {QStringLiteral("file"), QString(folder + QStringLiteral("/gone"))}}, 5},
        {"no workspace", {{nameType, 1}, {type, 1}, {QStringLiteral("file"), textFile}}, 5},
        {"a deleted workspace", {{workspace, QStringLiteral("gone")}, {nameType, 1}, {type, 1}, {QStringLiteral("file"), textFile}}, 5},
        {"a launch mode that is no case", {{workspace, w2}, {nameType, 1}, {type, 1}, {QStringLiteral("file"), textFile},
             {QStringLiteral("launchMode"), 7}},
            5},
    };
    for (const Case &c : cases) {
        // Read anew for each row, because the resources of the rows that succeeded stay in the
        // workspace.
        const qsizetype before = store->workspace(w2)->elements().size();
        const Handled handled = handle(QStringLiteral("AddResource"), c.parameters);
        EXPECT_EQ(handled.error, QString()) << c.what;
        EXPECT_EQ(handled.code, c.code) << c.what;
        const QList<WorkspaceElementPointer> elements = store->workspace(w2)->elements();
        // A failed request must not leave a half-made resource behind, nor name one in its reply.
        if (c.code != 4) {
            EXPECT_EQ(elements.size(), before) << c.what;
            EXPECT_FALSE(handled.response.contains(QStringLiteral("resource"))) << c.what;
            continue;
        }
        // Must hold before last() is used below: otherwise that would be an older element and the
        // checks would mislead.
        ASSERT_EQ(elements.size(), before + 1) << c.what;
        const QVariantMap resource = asMap(handled.response.value(QStringLiteral("resource")));
        EXPECT_EQ(resource.value(QStringLiteral("identifier")).toString(), elements.last()->id()) << c.what;
        EXPECT_EQ(resource.value(QStringLiteral("name")).toString(), c.name) << c.what;
        // The local variable hides the fixture's method of the same name already in its own
        // initializer, so the call needs this->.
        const QJsonObject saved = savedElement(this->saved(), elements.last()->id());
        EXPECT_EQ(saved.value(QLatin1String("name")).toString(), c.name) << c.what;
        // Reads kind, launch and the flags through the scripting view of the element, so the
        // values are the ones a script would see.
        const SimpleResource view(elements.last());
        EXPECT_EQ(view.kind(), c.kind) << c.what;
        EXPECT_EQ(view.launch(), c.launch) << c.what;
        EXPECT_TRUE(view.isEnabled()) << c.what;
        EXPECT_FALSE(view.hideAfterLaunch()) << c.what;
        // The delay is always written, 0 included.
        EXPECT_TRUE(saved.contains(QLatin1String("launchDelay"))) << c.what;
    }

    // Enabled, hidden and delay as given; the new resource goes after everything, separators too.
    const Handled set = handle(QStringLiteral("AddResource"),
        {{workspace, QStringLiteral("w-1")}, {nameType, 2}, {QStringLiteral("name"), QStringLiteral("Site")}, {type, 3},
            {QStringLiteral("website"), QStringLiteral("https://example.com")}, {QStringLiteral("isEnabled"), false},
            {QStringLiteral("hideAfterLaunch"), true}, {QStringLiteral("launchDelay"), 2.5}});
    // If nothing was added, last() would give an older element of w-1, so the test stops here.
    ASSERT_EQ(set.code, 4u);
    const WorkspaceElementPointer last = store->workspace(QStringLiteral("w-1"))->elements().last();
    const SimpleResource view(last);
    EXPECT_EQ(view.name(), QStringLiteral("Site"));
    EXPECT_FALSE(view.isEnabled());
    EXPECT_TRUE(view.hideAfterLaunch());
    // 2.5 has an exact binary form, so it can be compared for equality after the trip over the
    // bus.
    EXPECT_EQ(view.launchDelay(), 2.5);
}

// Resolving a shortcut asks the tool for its names, but adding one does not, so Handle accepts
// here what Resolve refuses without a tool.
TEST_F(AddResourceIntentFixture, AResourceAddedWithAShortcutRunsNoTool)
{
    // No tool at all: adding a shortcut resource still works, it only names the shortcut.
    const Handled handled = handle(QStringLiteral("AddResource"),
        {{QStringLiteral("workspace"), QStringLiteral("w 5/x")}, {QStringLiteral("nameType"), 2},
            {QStringLiteral("name"), QStringLiteral("Daily")}, {QStringLiteral("type"), 9},
            {QStringLiteral("shortcut"), QStringLiteral("Morning")}});
    EXPECT_EQ(handled.code, 4u);
    // The workspace had no elements, so the count is the one just added. Its identifier holds a
    // blank and a slash and must be taken as it is.
    EXPECT_EQ(store->workspace(QStringLiteral("w 5/x"))->elements().size(), 1);
}

// Requests that change which workspace is running are done one after the other, while those that
// only read are answered even if a question is open.
TEST_F(IntentsFixture, DuringAnOpenAlertFindsAreAnsweredAndAFinishWaitsForTheStart)
{
    // With w-1 running, starting w-2 has to ask about finishing it, which is what opens the alert.
    ASSERT_EQ(handle(QStringLiteral("StartWorkspace"), {{QStringLiteral("workspace"), QStringLiteral("w-1")}}).code, 4u);
    // The finish-first question stays open while the event loop goes on: a find that arrives
    // meanwhile is answered at once; a finish is held, and answered after the start once the
    // question is answered.
    presenter().responses = {alertThirdButtonReturn};
    // Keeps the prepared response back until answerOpen is called, so the alert stays open for as
    // long as the test needs.
    presenter().answerLater = true;
    // Sends Handle without waiting, so the test can go on while the request is open. The time
    // limit is 120 seconds, well above the 30 seconds of each wait below, so a call does not time
    // out first.
    const auto asyncHandle = [&](const QString &intent, const QVariantMap &parameters) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            ScriptingService::serviceName(), intentsPath, intentsInterface, QStringLiteral("Handle"));
        message.setArguments({intent, parameters});
        return client->asyncCall(message, 120000);
    };
    QDBusPendingCall start = asyncHandle(QStringLiteral("StartWorkspace"), {{QStringLiteral("workspace"), QStringLiteral("w-2")}});
    // The others are sent only once the alert is open. That makes certain that the start came
    // first and is the one waiting.
    ASSERT_TRUE(testing_support::waitUntil([&] { return presenter().openCount() == 1; }, 30s));
    QDBusPendingCall find = asyncHandle(QStringLiteral("FindWorkspaces"), QVariantMap());
    QDBusPendingCall finish = asyncHandle(QStringLiteral("FinishWorkspace"), QVariantMap());
    ASSERT_TRUE(testing_support::waitUntil([&] { return find.isFinished(); }, 30s));
    EXPECT_EQ(find.reply().arguments().value(0).toUInt(), 4u);
    // Resolve gets through during the alert as well, so a caller can go on filling in parameters.
    EXPECT_EQ(resolve(QStringLiteral("StartWorkspace"), QStringLiteral("workspace"),
                  {{QStringLiteral("workspace"), QStringLiteral("w-2")}})
                  .outcome,
        QStringLiteral("success"));
    // Two are left, the start and the finish; the find and the resolve have been answered and no
    // longer count.
    ASSERT_TRUE(testing_support::waitUntil([&] { return intents->pendingRequestCount() == 2; }, 30s));
    EXPECT_FALSE(start.isFinished());
    EXPECT_FALSE(finish.isFinished());
    // The question has no answer yet, so w-1 must still be running: neither waiting request has
    // had an effect.
    ASSERT_TRUE(app->startedWorkspace());
    EXPECT_EQ(app->startedWorkspace()->id(), QStringLiteral("w-1"));
    presenter().answerOpen();
    ASSERT_TRUE(testing_support::waitUntil([&] { return start.isFinished() && finish.isFinished(); }, 30s));
    // The finish raised no question of its own.
    EXPECT_EQ(alerts.size(), 1);
    // "Finish immediately" started it, and the finish came after.
    EXPECT_EQ(start.reply().arguments().value(0).toUInt(), 4u);
    EXPECT_EQ(finish.reply().arguments().value(0).toUInt(), 4u);
    // Shows the order: the start made w-2 the running workspace and the finish then ended it. Had
    // the finish gone first, w-2 would still be running here.
    EXPECT_EQ(app->startedWorkspace(), nullptr);
}

// A request counts as open until it is answered, so one whose caller has left must be closed too,
// and a result that arrives later must not answer it again.
TEST_F(IntentsFixture, EveryRequestIsAnsweredOnceAlsoWhenItsCallerLeaves)
{
    FakeShortcutsTool tool;
    tool.setShortcuts({QStringLiteral("Morning")});
    // Only the first run hangs; the later Resolve in this test needs the tool to answer.
    tool.hangOnce();
    // Records each answer the service gives. Argument 0 is the caller's bus name, and argument 2
    // is true for the request whose caller left.
    QSignalSpy answered(intents.get(), &IntentsService::requestAnswered);

    // A caller of its own asks about a shortcut (the tool hangs) and leaves.
    const QString name = QStringLiteral("intents-leaving-caller");
    // Declared outside the block because the name is compared after the connection is gone.
    QString leaver;
    {
        // A second connection to the same bus has its own unique name, so closing it looks to the
        // service like a client that quits, while the fixture's client stays connected. The block
        // ends the life of this object: Qt closes the connection only when no reference to it is
        // left.
        QDBusConnection leaving = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        leaver = leaving.baseService();
        QDBusMessage message = QDBusMessage::createMethodCall(
            ScriptingService::serviceName(), intentsPath, intentsInterface, QStringLiteral("Resolve"));
        message.setArguments({QStringLiteral("AddResource"), QStringLiteral("shortcut"),
            QVariantMap {{QStringLiteral("shortcut"), QStringLiteral("Morning")}}});
        leaving.asyncCall(message);
        // The sleeper's process number shows that the tool is running, and so that the request has
        // reached the service before its caller leaves.
        ASSERT_TRUE(testing_support::waitUntil([&] { return tool.sleeper() != 0; }, 30s));
    }
    QDBusConnection::disconnectFromBus(name);
    // The tool still hangs, so this answer can only come from the service noticing that the caller
    // is gone.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !answered.isEmpty(); }, 30s));
    EXPECT_EQ(answered.first().at(0).toString(), leaver);
    EXPECT_TRUE(answered.first().at(2).toBool());
    // The request is no longer held, although the tool run it started has not ended.
    EXPECT_EQ(intents->pendingRequestCount(), 0);

    // The queue goes on; when the tool ends at last, its late answer is dropped.
    EXPECT_EQ(handle(QStringLiteral("FinishWorkspace")).code, 4u);
    ::kill(pid_t(tool.sleeper()), SIGTERM);
    // The tool's late names are on their way to the main thread; the next request's answer
    // comes after them.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(120000));
    // Two answers so far: the one for the caller that left and the one for the finish. The end of
    // the tool must not have added a third.
    EXPECT_EQ(answered.size(), 2);
    EXPECT_EQ(resolve(QStringLiteral("AddResource"), QStringLiteral("shortcut"), {{QStringLiteral("shortcut"), QStringLiteral("Morning")}}).outcome,
        QStringLiteral("success"));
    // The resolve adds exactly one. A late answer to the first request would have come in before
    // it and made this 4.
    EXPECT_EQ(answered.size(), 3);
}

// Leaves three requests open for different reasons, one on an alert, one on the tool and one
// behind another request, and destroys the service. Each caller must still get a reply rather than
// wait for its time limit.
TEST_F(IntentsFixture, RequestsStillOpenWhenTheServiceGoesAreAnsweredWithAFailure)
{
    // A start waits on the finish-first question, which stays open.
    ASSERT_EQ(handle(QStringLiteral("StartWorkspace"), {{QStringLiteral("workspace"), QStringLiteral("w-1")}}).code, 4u);
    // The response is prepared but held back, so the question is still open when the service is
    // destroyed.
    presenter().responses = {alertThirdButtonReturn};
    presenter().answerLater = true;
    QDBusMessage startMessage = QDBusMessage::createMethodCall(
        ScriptingService::serviceName(), intentsPath, intentsInterface, QStringLiteral("Handle"));
    startMessage.setArguments({QStringLiteral("StartWorkspace"), QVariantMap {{QStringLiteral("workspace"), QStringLiteral("w-2")}}});
    QDBusPendingCall start = client->asyncCall(startMessage, 120000);
    ASSERT_TRUE(testing_support::waitUntil([&] { return presenter().openCount() == 1; }, 30s));
    FakeShortcutsTool tool;
    // The Resolve sent next hangs in the tool, which keeps it open independently of the alert.
    tool.hangOnce();
    QDBusMessage message = QDBusMessage::createMethodCall(
        ScriptingService::serviceName(), intentsPath, intentsInterface, QStringLiteral("Resolve"));
    message.setArguments({QStringLiteral("AddResource"), QStringLiteral("shortcut"),
        QVariantMap {{QStringLiteral("shortcut"), QStringLiteral("Morning")}}});
    QDBusPendingCall pending = client->asyncCall(message, 120000);
    // Waits until the tool is really running, so that the request is under way and not merely
    // sent.
    ASSERT_TRUE(testing_support::waitUntil([&] { return tool.sleeper() != 0; }, 30s));
    // A finish waits behind the start.
    QDBusMessage handleMessage = QDBusMessage::createMethodCall(
        ScriptingService::serviceName(), intentsPath, intentsInterface, QStringLiteral("Handle"));
    handleMessage.setArguments({QStringLiteral("FinishWorkspace"), QVariantMap()});
    QDBusPendingCall waiting = client->asyncCall(handleMessage, 120000);
    // The start, the resolve and the finish. Waiting for all three ensures that none is still on
    // its way over the bus when the service goes.
    ASSERT_TRUE(testing_support::waitUntil([&] { return intents->pendingRequestCount() == 3; }, 30s));

    // Destroying the service is what answers the requests; nothing else has ended yet, neither the
    // alert nor the tool.
    intents.reset();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return start.isFinished() && pending.isFinished() && waiting.isFinished(); }, 30s));
    // Handle reports a failure by its code, so both of its requests get a normal reply with 5.
    // Resolve has no code to carry it, so its failure comes as a bus error.
    EXPECT_EQ(start.reply().arguments().value(0).toUInt(), 5u);
    EXPECT_EQ(pending.reply().errorName(), QStringLiteral("com.kivora.Quillary.Error.Failed"));
    EXPECT_EQ(waiting.reply().arguments().value(0).toUInt(), 5u);
    ::kill(pid_t(tool.sleeper()), SIGTERM);
    // The question outlasts the request that raised it and is answered only now, with the service
    // already gone. Like ending the tool, this leaves nothing open for the teardown.
    presenter().answerOpen();
}
