#pragma once

#include "app/core/QuillaryDefaultsKey.h"
#include "platform/RunningApplications.h"
#include "platform/SystemSound.h"
#include "platform/UserDefaults.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>

#include <utility>

// Answers alerts with the given outcomes in turn (then with the first button), and keeps
// every alert it was asked to show. At once, or, with answerLater set, only when the test
// calls answerOpen(): meanwhile the alerts are open and the event loop goes on.
class ScriptedAlertPresenter : public AlertPresenter
{
public:
    ScriptedAlertPresenter(QList<Alert> &shown, QList<AlertOutcome> answers = {})
        : m_shown(&shown)
        , m_answers(std::move(answers))
    { }

    bool answerLater = false;
    qsizetype openCount() const { return m_open.size(); }
    void answerOpen()
    {
        const QList<AlertAnswer> open = std::exchange(m_open, {});
        for (const AlertAnswer &answer : open)
            answer(next());
    }

protected:
    void present(const Alert &alert, AlertAnswer answer) override
    {
        m_shown->append(alert);
        if (answerLater)
            m_open.append(std::move(answer));
        else
            answer(next());
    }

private:
    AlertOutcome next()
    {
        return m_answers.isEmpty() ? AlertOutcome {alertFirstButtonReturn, false} : m_answers.takeFirst();
    }

    QList<Alert> *m_shown;
    QList<AlertOutcome> m_answers;
    QList<AlertAnswer> m_open;
};

// The program's notifications as any program of the session hears them: "<name> <object>".
//
// The tests of one process share its bus connection, and a notice travels through the bus:
// one that an earlier test sent just before it ended can still be on its way when the next
// test's listener starts. So the listener starts with a mark of its own, sent on the same
// connection after everything the earlier tests sent; the bus keeps the order of one
// sender's messages, so whatever comes before the mark is not this test's and is dropped.
class NotificationListener : public QObject
{
    Q_OBJECT

public:
    NotificationListener()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        for (const char *name : {"QYDidStartWorkspace", "QYDidFinishWorkspace", "QYDidLaunchResource",
                 "QYDidEnterWorkspace", "QYDidLeaveWorkspace"}) {
            bus.connect(QString(), QStringLiteral("/com/kivora/Quillary"), QStringLiteral("com.kivora.Quillary"),
                QString::fromLatin1(name), this, SLOT(received(QDBusMessage)));
        }
        bus.connect(QString(), markPath(), markInterface(), QStringLiteral("Mark"), this, SLOT(marked(QDBusMessage)));
        static int marks = 0;
        m_mark = ++marks;
        QDBusMessage mark = QDBusMessage::createSignal(markPath(), markInterface(), QStringLiteral("Mark"));
        mark << m_mark;
        if (!bus.send(mark) || !testing_support::waitUntil([this] { return m_marked; }, std::chrono::seconds(30)))
            ADD_FAILURE() << "the listener's own mark did not come back over the bus";
    }
    QStringList heard;

public Q_SLOTS:
    void received(const QDBusMessage &message)
    {
        if (m_marked)
            heard.append(message.member() + QLatin1Char(' ') + message.arguments().value(0).toString());
    }
    void marked(const QDBusMessage &message)
    {
        if (message.arguments().value(0).toInt() == m_mark)
            m_marked = true;
    }

private:
    static QString markPath() { return QStringLiteral("/org/quillary/tests/NotificationListener"); }
    static QString markInterface() { return QStringLiteral("org.quillary.tests.NotificationListener"); }

    int m_mark = 0;
    bool m_marked = false;
};

// A resource kind of the tests that writes "open <label>" into a log, with the time since a
// clock's start, when it is asked to open.
class LoggingKind : public TestActionType
{
public:
    RecordingLog *log = nullptr;
    const QElapsedTimer *clock = nullptr;
    QString label;
    qint64 openedAfter = -1;

    Result<void> runAsHidden(bool hidden, std::function<void()> onEnded) override
    {
        if (clock)
            openedAfter = clock->elapsed();
        if (log)
            log->add(QStringLiteral("open ") + label);
        return TestActionType::runAsHidden(hidden, std::move(onEnded));
    }
};

struct ResourceSpec
{
    ResourceSpec(QString id, Action::Launch launch = Action::Launch::onStart, bool hasTarget = true,
        bool isEnabled = true, std::optional<double> delay = std::nullopt, bool failsToOpen = false,
        bool isHidden = false)
        : id(std::move(id))
        , launch(launch)
        , hasTarget(hasTarget)
        , isEnabled(isEnabled)
        , delay(delay)
        , failsToOpen(failsToOpen)
        , isHidden(isHidden)
    { }

    QString id;
    Action::Launch launch;
    bool hasTarget;
    bool isEnabled;
    std::optional<double> delay;
    bool failsToOpen;
    bool isHidden;
};

// Resources of the logging kind, named after their identifiers.
inline ActionPointer makeResource(const ResourceSpec &spec, RecordingLog *log, const QElapsedTimer *clock = nullptr)
{
    auto kind = std::make_shared<LoggingKind>();
    kind->target = spec.hasTarget ? QStringLiteral("target") : QString();
    kind->failsToOpen = spec.failsToOpen;
    kind->log = log;
    kind->clock = clock;
    kind->label = spec.id;
    return std::make_shared<Action>(
        spec.id, spec.id, spec.launch, spec.isHidden, spec.isEnabled, std::move(kind), 0, spec.delay);
}

inline LoggingKind &kindOf(const ActionPointer &action)
{
    return static_cast<LoggingKind &>(*action->type());
}

// A workspace of the resources, never opened before.
inline WorkspacePointer makeWorkspace(const QString &id, const QList<ActionPointer> &resources)
{
    auto workspace = std::make_shared<Workspace>(
        id, id, QList<WorkspaceElementPointer>(), false, false, std::nullopt, std::nullopt, 0, QString());
    workspace->setElements(QList<WorkspaceElementPointer>(resources.begin(), resources.end()));
    workspace->setLastOpen(std::nullopt);
    return workspace;
}

// The applications a test pretends run, and what it was asked to hide.
class FakeRunningApplications : public platform::RunningApplications
{
public:
    bool available = true;
    QList<Application> running;
    QList<qint64> hidden;

    bool isAvailable() const override { return available; }
    QList<Application> applications() const override { return available ? running : QList<Application>(); }
    void hide(qint64 processIdentifier) override
    {
        hidden.append(processIdentifier);
        for (Application &application : running) {
            if (application.processIdentifier == processIdentifier)
                application.isHidden = true;
        }
    }
};

// An application object over the shared workspace store, its alerts answered by a script,
// its sounds and the resources it opens recorded.
class LaunchingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QuillaryDefaults::registerDefaults(platform::UserDefaults::standard());
        platform::SystemSound::setPlayerForTesting([this](const QString &event) {
            sounds.append(event);
            return true;
        });
        answer({});
        store = &WorkspaceStore::shared();
        store->load();
        app = std::make_unique<App>(*store, recordingServices(log));
        clock.start();
        log.entries.clear();
    }
    void TearDown() override
    {
        app.reset();
        AlertPresenter::setShared(nullptr);
        platform::SystemSound::setPlayerForTesting({});
    }

    ScriptedAlertPresenter &answer(QList<AlertOutcome> outcomes)
    {
        auto presenter = std::make_unique<ScriptedAlertPresenter>(alerts, std::move(outcomes));
        ScriptedAlertPresenter &made = *presenter;
        AlertPresenter::setShared(std::move(presenter));
        return made;
    }
    WorkspacePointer add(const QString &id, const QList<ResourceSpec> &specs)
    {
        QList<ActionPointer> resources;
        for (const ResourceSpec &spec : specs)
            resources.append(makeResource(spec, &log, &clock));
        WorkspacePointer workspace = makeWorkspace(id, resources);
        store->add(workspace);
        return workspace;
    }
    std::function<void(bool)> recordCompletions()
    {
        return [this](bool launched) { completions.append(launched); };
    }
    // The targets opened so far, in order.
    QStringList opened() const
    {
        QStringList result;
        for (const QString &entry : log.entries) {
            if (entry.startsWith(QLatin1String("open ")))
                result.append(entry.mid(5));
        }
        return result;
    }

    RecordingLog log;
    QList<Alert> alerts;
    QList<bool> completions;
    QStringList sounds;
    QElapsedTimer clock;
    NotificationListener listener;
    WorkspaceStore *store = nullptr;
    std::unique_ptr<App> app;
};
