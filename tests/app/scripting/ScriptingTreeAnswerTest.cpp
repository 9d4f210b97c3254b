// The whole tree's answer (GetManagedObjects) as bytes on the wire: scripts, busctl and other
// bus libraries read it, so the way it is written may change only if its bytes do not. The
// reference (tree-answer.body) is the body an earlier writer of the answer made for the store
// below.

#include "tests/app/scripting/ScriptingTestSupport.h"

#include <QDir>
#include <QtEndian>

#include <dbus/dbus.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace scripting_test {
namespace {

// A store with every kind of value the tree carries: texts beyond ASCII and with quotes and
// line breaks, an identifier the path must escape, delays, launch arguments, separators, a
// template, an archived workspace, an empty one, and the same identifier twice.
QList<WorkspacePointer> treeWorkspaces()
{
    auto workspace = [](const QString &id, const QString &name, QList<WorkspaceElementPointer> elements) {
        auto made = std::make_shared<Workspace>(
            id, name, QList<WorkspaceElementPointer>(), false, false, std::nullopt, std::nullopt, 0, QString());
        made->setElements(std::move(elements));
        return made;
    };
    auto delayed = testResource(QStringLiteral("d-1"), QStringLiteral("Délai \"1.5\""), QStringLiteral("t"),
        Action::Launch::onStart);
    delayed->setLaunchDelay(1.5);
    auto hidden = testResource(QStringLiteral("h-1"), QStringLiteral("Hidden ☕"), QString(), Action::Launch::onFinish);
    hidden->setIsHidden(true);
    hidden->setIsEnabled(false);
    auto first = workspace(QStringLiteral("w-1"), QStringLiteral("Écrire «vite»"),
        {delayed, std::make_shared<Separator>(QStringLiteral("Later")), hidden,
            kindResource(QStringLiteral("site"), QStringLiteral("Docs"), QStringLiteral("website_address"),
                QUrl(QStringLiteral("https://example.org/docs?q=a b&x=ü"))),
            testResource(QStringLiteral("a/b c"), QStringLiteral("Slash"), QStringLiteral("t"))});
    first->setNote(QStringLiteral("line one\nline \"two\"\t\u00e9\n"));
    first->setIconName(QStringLiteral("house.png"));
    auto templateWorkspace = workspace(QStringLiteral("w-2"), QStringLiteral("Template"),
        {testResource(QStringLiteral("t-1"), QStringLiteral("In template"), QStringLiteral("t"))});
    templateWorkspace->setIsTemplate(true);
    auto old = workspace(QStringLiteral("w-3"), QStringLiteral("Old"),
        {testResource(QStringLiteral("o-1"), QStringLiteral("Four"), QStringLiteral("t")),
            testResource(QStringLiteral("site"), QStringLiteral("Twice"), QStringLiteral("t"))});
    old->setIsArchived(true);
    return {first, templateWorkspace, old, workspace(QStringLiteral("w 4/ü"), QString(), {})};
}

// The body of the message: what follows its header, padded to eight bytes.
QByteArray bodyOf(DBusMessage *message)
{
    char *bytes = nullptr;
    int length = 0;
    if (!dbus_message_marshal(message, &bytes, &length))
        return {};
    const QByteArray whole(bytes, length);
    dbus_free(bytes);
    if (whole.size() < 16)
        return {};
    quint32 fieldsLength = 0;
    std::memcpy(&fieldsLength, whole.constData() + 12, sizeof fieldsLength);
    if (whole.at(0) != 'l')
        fieldsLength = qFromBigEndian(fieldsLength);
    const qsizetype bodyStart = (16 + qsizetype(fieldsLength) + 7) / 8 * 8;
    return whole.mid(bodyStart);
}

class ScriptingTreeAnswer : public ScriptingFixture
{
protected:
    // The whole tree asked by a bare libdbus peer (on a thread, while this one serves the
    // call), as its message's signature and body.
    std::pair<QByteArray, QByteArray> treeAnswer()
    {
        DBusError error;
        dbus_error_init(&error);
        DBusConnection *connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        if (!connection) {
            ADD_FAILURE() << error.message;
            return {};
        }
        dbus_connection_set_exit_on_disconnect(connection, false);
        std::atomic<bool> done {false};
        DBusMessage *reply = nullptr;
        std::thread caller([&] {
            DBusMessage *call = dbus_message_new_method_call(qPrintable(ScriptingService::serviceName()),
                qPrintable(root), "org.freedesktop.DBus.ObjectManager", "GetManagedObjects");
            DBusError callError;
            dbus_error_init(&callError);
            reply = dbus_connection_send_with_reply_and_block(connection, call, 60000, &callError);
            dbus_message_unref(call);
            dbus_error_free(&callError);
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done.load(); }, 60000));
        caller.join();
        std::pair<QByteArray, QByteArray> answer;
        if (reply) {
            answer = {QByteArray(dbus_message_get_signature(reply)), bodyOf(reply)};
            dbus_message_unref(reply);
        }
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return answer;
    }
};

TEST_F(ScriptingTreeAnswer, IsByteForByteTheReference)
{
    store->setWorkspaces(treeWorkspaces());
    ASSERT_EQ(setProperty(resourcePath(QStringLiteral("d-1")), resourceInterface, QStringLiteral("LaunchArguments"),
                  QVariant::fromValue(StringMap {{QStringLiteral("--name"), QStringLiteral("ünïcode \"quoted\"")},
                      {QStringLiteral("a"), QString()}}))
                  .type(),
        QDBusMessage::ReplyMessage);

    // A separator's identifier is new for every object: it is compared as a placeholder of
    // its length, in the path and as itself.
    const QString separator = store->workspaces().at(0)->elements().at(1)->id();
    auto withoutSeparator = [separator](QByteArray body) {
        const QString path = resourcePath(separator);
        for (const QByteArray &text : {path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8(), separator.toUtf8()})
            body.replace(text, QByteArray(text.size(), 'x'));
        return body;
    };
    auto [signature, body] = treeAnswer();
    body = withoutSeparator(body);
    EXPECT_EQ(signature, QByteArray("a{oa{sa{sv}}}"));
    QFile reference(QStringLiteral(QUILLARY_TEST_DATA_DIR "/tree-answer.body"));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    const QByteArray expected = reference.readAll();
    ASSERT_EQ(body.size(), expected.size());
    // The first byte that differs, so that a failure says where.
    qsizetype at = 0;
    while (at < body.size() && body.at(at) == expected.at(at))
        ++at;
    EXPECT_EQ(at, body.size()) << "first difference at byte " << at;

    // Asked again, after a change, the answer is made anew.
    ASSERT_EQ(setProperty(resourcePath(QStringLiteral("o-1")), resourceInterface, QStringLiteral("Name"),
                  QVariant::fromValue(QStringLiteral("Fünf")))
                  .type(),
        QDBusMessage::ReplyMessage);
    const QByteArray changed = withoutSeparator(treeAnswer().second);
    EXPECT_NE(changed, body);
    EXPECT_TRUE(changed.contains(QStringLiteral("Fünf").toUtf8()));
}

} // namespace
} // namespace scripting_test
