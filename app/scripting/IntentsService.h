#pragma once

#include <QObject>
#include <QString>

#include <memory>

class ScriptingService;

// The intents over D-Bus: on the application's bus name, the object /com/kivora/Quillary/Intents
// serves com.kivora.Quillary.Intents1 with three methods over the eight intents
// (Intents::Handlers):
//   Resolve(s intent, s parameter, a{sv} parameters) -> (s outcome, a{sv} details)
//   ProvideOptions(s intent, s parameter, a{sv} parameters) -> aa{sv} options
//   Handle(s intent, a{sv} parameters) -> (u code, a{sv} response)
//
// Requests wait their turn in the scripting service's queue, with its requests, and are
// answered when done (a start or launch that shows an alert, after the alert). Every request is
// answered exactly once: when its caller leaves the bus first, or the service goes first (the
// application quits), it is answered then with a failure (Handle: code 5; the others: the error
// com.kivora.Quillary.Error.Failed) and what its handler answers later is dropped.
//
// Main thread only.
class IntentsService : public QObject
{
    Q_OBJECT

public:
    static QString objectPath();
    static QString interfaceName();

    // Served on the scripting service's connection, with its data sources and queue; the
    // scripting service must outlive this one.
    explicit IntentsService(ScriptingService &scripting, QObject *parent = nullptr);
    ~IntentsService() override;

    // False (one line in the log) without a bus or when the path is taken.
    bool registerObject();
    // Requests received and not answered yet, those waiting in the queue included.
    qsizetype pendingRequestCount() const;

Q_SIGNALS:
    // Sent once per request when its answer goes out (or would, to a caller that left).
    void requestAnswered(const QString &sender, const QString &member, bool failed);

private:
    friend class IntentsRoot;
    class Private;
    std::unique_ptr<Private> d;
};
