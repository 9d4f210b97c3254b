/*
 * Supplies model tests with JSON input and ways to check the outcome: builders for workspaces and
 * their elements, a delegate that keeps the notices it receives, a log capture and plain file
 * access. Objects from testActionJson can go into the elements of workspaceJson, and the result
 * can be written to disk with writeFile. LogCapture works through process-wide state, Qt's message
 * handler and one static pointer, which the other helpers do not touch.
 */
#pragma once

#include "app/model/Workspace.h"
#include "app/model/WorkspaceDelegates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

// Records every notice a workspace sends its owner, in order.
class RecordingWorkspaceDelegate : public QObject, public WorkspaceDelegate
{
    Q_OBJECT

public:
    struct Notice
    {
        // Kept as received and not owned: compare it with an object the test still holds rather
        // than following it.
        QObject *changed;
        QString key;
    };
    QList<Notice> notices;
    int saveRequests = 0;

    void workspaceDidChange(Workspace &, QObject *changed, const QString &key) override
    {
        notices.append(Notice {changed, key});
    }
    void workspaceNeedsSave(Workspace &) override { ++saveRequests; }

    QStringList keys() const
    {
        QStringList result;
        for (const Notice &notice : notices)
            result.append(notice.key);
        return result;
    }
};

// Text that is not valid JSON, or whose top level is an array, gives an empty object.
inline QJsonObject parseObject(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A resource of the test kind in its JSON form.
inline QJsonObject testActionJson(const QString &id, const QString &name, const QString &target = QStringLiteral("t"))
{
    return QJsonObject {
        {QLatin1String("identifier"), QStringLiteral("action")},
        {QLatin1String("id"), id},
        {QLatin1String("name"), name},
        {QLatin1String("isHidden"), false},
        {QLatin1String("isEnabled"), true},
        {QLatin1String("numberOfRuns"), 0},
        {QLatin1String("launchDelay"), QJsonValue(QJsonValue::Null)},
        {QLatin1String("launch"), QStringLiteral("manually")},
        {QLatin1String("isAutomatic"), false},
        {QLatin1String("type"),
            QJsonObject {
                {QLatin1String("identifier"), QStringLiteral("test-kind")}, {QLatin1String("target"), target}}},
    };
}

inline QJsonObject workspaceJson(const QString &id, const QString &name, const QJsonArray &elements = {})
{
    return QJsonObject {
        {QLatin1String("id"), id},
        {QLatin1String("name"), name},
        {QLatin1String("note"), QString()},
        {QLatin1String("elements"), elements},
        {QLatin1String("isArchived"), false},
        {QLatin1String("isTemplate"), false},
        {QLatin1String("isCustomIcon"), QJsonValue(QJsonValue::Null)},
        {QLatin1String("iconName"), QJsonValue(QJsonValue::Null)},
        {QLatin1String("numberOfRuns"), 0},
        {QLatin1String("lastOpen"), QJsonValue(QJsonValue::Null)},
    };
}

// Collects the lines logged in one category while it lives.
class LogCapture
{
public:
    explicit LogCapture(const char *category = "quillary.store")
        : m_category(category)
    {
        // Set before the handler goes in, because handle() finds the capture only through this
        // pointer; the destructor goes the other way, putting the earlier handler back first.
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    QStringList lines;

    // Without an argument it counts every line, since any string contains the empty one.
    int count(const QString &containing = {}) const
    {
        int n = 0;
        for (const QString &line : lines)
            n += line.contains(containing) ? 1 : 0;
        return n;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // The stores' writers log from their own threads.
        static QMutex mutex;
        QMutexLocker lock(&mutex);
        // A match is kept and not passed on, while debug messages and other categories go to the
        // earlier handler. With the default category, a warning in "quillary.store" lands in
        // `lines`, but a debug message there does not.
        if (s_current && context.category && QByteArray(context.category) == s_current->m_category
            && type != QtDebugMsg)
            s_current->lines.append(message);
        else if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }

    QByteArray m_category;
    QtMessageHandler m_previous = nullptr;
    static inline LogCapture *s_current = nullptr;
};

// A file that cannot be opened reads the same as an empty one.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Replaces earlier content; missing parent folders are made first, as QFile does not create them.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}
