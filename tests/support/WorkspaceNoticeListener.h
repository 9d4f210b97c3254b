#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

// Hears one of the workspace notices that any program of the session bus can listen to, as the
// identifiers they carry (the workspace's), in the order they came.
class WorkspaceNoticeListener : public QObject
{
    Q_OBJECT

public:
    explicit WorkspaceNoticeListener(const QString &notice)
    {
        QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/com/kivora/Quillary"),
            QStringLiteral("com.kivora.Quillary"), notice, this, SLOT(received(QDBusMessage)));
    }
    QStringList identifiers;

public Q_SLOTS:
    void received(const QDBusMessage &message) { identifiers.append(message.arguments().value(0).toString()); }
};

// The workspace-start notices.
class StartListener : public WorkspaceNoticeListener
{
public:
    StartListener()
        : WorkspaceNoticeListener(QStringLiteral("QYDidStartWorkspace"))
    { }
};

// The workspace-finish notices.
class FinishListener : public WorkspaceNoticeListener
{
public:
    FinishListener()
        : WorkspaceNoticeListener(QStringLiteral("QYDidFinishWorkspace"))
    { }
};
