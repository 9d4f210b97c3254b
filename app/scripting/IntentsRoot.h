#pragma once

#include "app/scripting/IntentsService.h"
#include "app/scripting/ScriptingDBusTypes.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The methods of com.kivora.Quillary.Intents1, as its XML (com.kivora.Quillary.Intents1.xml)
// declares them: the generated adaptor calls these. Each runs in its request's turn of the
// queue and hands the intent to its handler, which answers the request when it is done (after
// an alert, once a list is made): what the methods return is never sent. Main thread only.
class IntentsRoot : public QObject
{
    Q_OBJECT

public:
    explicit IntentsRoot(IntentsService::Private &service);
    ~IntentsRoot() override;

    // Hands the request (its key in the service) to the method of Intents1 that it names.
    void deliver(quint64 key, const QDBusMessage &message);
    // The XML of the interface, as introspected.
    static QString introspection();

    QString Resolve(const QString &intent, const QString &parameter, const QVariantMap &parameters, QVariantMap &details);
    VariantMapList ProvideOptions(const QString &intent, const QString &parameter, const QVariantMap &parameters);
    uint Handle(const QString &intent, const QVariantMap &parameters, QVariantMap &response);

private:
    // What answers the request being handed on: with an error, or with its values.
    std::function<void(const Error &)> errorAnswer() const;
    std::function<void(const QVariantList &)> valuesAnswer() const;

    IntentsService::Private &d;
    class QDBusAbstractAdaptor *m_adaptor;
    quint64 m_key = 0;
};
