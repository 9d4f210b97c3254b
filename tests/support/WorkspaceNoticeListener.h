#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

// Hears the workspace-start notices that any program of the session bus can listen to, as the
// identifiers they carry.
class StartListener : public QObject
{
    Q_OBJECT

public:
    StartListener()
    {
        QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/com/kivora/Quillary"),
            QStringLiteral("com.kivora.Quillary"), QStringLiteral("QYDidStartWorkspace"), this,
            SLOT(received(QDBusMessage)));
    }
    QStringList identifiers;

public Q_SLOTS:
    void received(const QDBusMessage &message) { identifiers.append(message.arguments().value(0).toString()); }
};
