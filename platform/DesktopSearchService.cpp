/*
 * Answers the desktop's search over two D-Bus interfaces, one for GNOME Shell and one for KRunner,
 * both from the same DesktopSearchSource. Searches and descriptions are answered inside the bus
 * call; requests that open a window are copied into closures and queued on the service. The
 * constructor registers the KRunner types and attaches one adaptor to each of two child objects,
 * and publish() must follow to put these on the session bus. The adaptors keep only the service
 * and reach the source through its private data, so the source has to outlive the service.
 */
#include "platform/DesktopSearchService.h"

#include "platform/Logging.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QSet>
#include <QVariantMap>

#include <functional>

namespace platform {

namespace {

// KRunner's match types (its QueryMatch::Type values).
constexpr int krunnerPossibleMatch = 30;
constexpr int krunnerExactMatch = 100;

} // namespace

// One match as KRunner reads it: (id, text, icon name, type, relevance, properties).
struct KRunnerMatch
{
    QString identifier;
    QString text;
    QString iconName;
    int type = 0;
    double relevance = 0;
    QVariantMap properties;
};
using KRunnerMatches = QList<KRunnerMatch>;

// One action offered on every match: (id, text, icon name).
struct KRunnerAction
{
    // Comes back as the second argument of Run(), which compares it as plain text, so it is not
    // translated.
    QString identifier;
    QString text;
    QString iconName;
};
using KRunnerActions = QList<KRunnerAction>;

using ResultMetas = QList<QVariantMap>;

// The order and types written here are the wire format, (sssida{sv}): three strings, an int, a
// double and a map. operator>> has to read them in the same order.
QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerMatch &match)
{
    argument.beginStructure();
    argument << match.identifier << match.text << match.iconName << match.type << match.relevance
             << match.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerMatch &match)
{
    argument.beginStructure();
    argument >> match.identifier >> match.text >> match.iconName >> match.type >> match.relevance
        >> match.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerAction &action)
{
    argument.beginStructure();
    argument << action.identifier << action.text << action.iconName;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerAction &action)
{
    argument.beginStructure();
    argument >> action.identifier >> action.text >> action.iconName;
    argument.endStructure();
    return argument;
}

} // namespace platform

// The macro specialises a Qt template in the global namespace, so platform is closed before it and
// reopened after it.
Q_DECLARE_METATYPE(platform::KRunnerMatch)
Q_DECLARE_METATYPE(platform::KRunnerAction)

namespace platform {

class DesktopSearchService::Private
{
public:
    DesktopSearchSource *source = nullptr;
    // One object per path: an adaptor serves the path of the object it belongs to.
    QObject *provider = nullptr;
    QObject *runner = nullptr;
    bool published = false;
};

namespace {

// Carries out a request that opens windows from the event loop, after the caller has its
// answer, while the service still lives.
void later(DesktopSearchService *service, std::function<void()> request)
{
    // The service is the context object: Qt drops a queued call whose context is destroyed first,
    // so a closure holding the source's pointer does not run after the service has gone.
    QMetaObject::invokeMethod(service, std::move(request), Qt::QueuedConnection);
}

QString searchText(const QStringList &terms)
{
    // The shell sends the query split into words and the source takes one text: "red" and "car"
    // become "red car", and an empty list becomes an empty string.
    return terms.join(QLatin1Char(' '));
}

} // namespace

// Qt exports the public slots as the interface's methods, with signatures taken from their
// parameter and return types. Renaming a slot or changing a type therefore changes what the shell
// can call.
class SearchProvider2Adaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")

public:
    SearchProvider2Adaptor(QObject *object, DesktopSearchService *service)
        : QDBusAbstractAdaptor(object)
        , m_service(service)
    { }

public Q_SLOTS:
    QStringList GetInitialResultSet(const QStringList &terms) { return identifiers(terms); }

    QStringList GetSubsearchResultSet(const QStringList &previousResults, const QStringList &terms)
    {
        // A narrower search finds no more than the wider one did: the new hits in the
        // matcher's order, kept to those the shell already has.
        const QSet<QString> previous(previousResults.cbegin(), previousResults.cend());
        // With previous results a, b, c and a fresh search giving c, d, a, the answer is c, a.
        QStringList found;
        for (const QString &identifier : identifiers(terms)) {
            if (previous.contains(identifier))
                found.append(identifier);
        }
        return found;
    }

    ResultMetas GetResultMetas(const QStringList &identifiers)
    {
        ResultMetas metas;
        // describe() leaves out identifiers it does not know, so the answer can be shorter than
        // the request; the "id" entry ties each map to its result.
        for (const DesktopSearchResult &result : source().describe(identifiers)) {
            metas.append(QVariantMap {
                {QStringLiteral("id"), result.identifier},
                {QStringLiteral("name"), result.name},
                {QStringLiteral("description"), result.description},
                {QStringLiteral("gicon"), result.iconName},
            });
        }
        return metas;
    }

    void ActivateResult(const QString &identifier, const QStringList &terms, uint timestamp)
    {
        Q_UNUSED(terms);
        Q_UNUSED(timestamp);
        DesktopSearchSource *target = &source();
        later(m_service, [target, identifier] { target->show(identifier); });
    }

    void LaunchSearch(const QStringList &terms, uint timestamp)
    {
        Q_UNUSED(timestamp);
        DesktopSearchSource *target = &source();
        later(m_service, [target, text = searchText(terms)] { target->showSearch(text); });
    }

private:
    DesktopSearchSource &source() const { return *m_service->d->source; }

    QStringList identifiers(const QStringList &terms) const
    {
        QStringList found;
        for (const DesktopSearchMatch &match : source().search(searchText(terms), DesktopSearchService::maxResults))
            found.append(match.identifier);
        return found;
    }

    DesktopSearchService *m_service;
};

// Keeps no state between calls: Match() hands out identifiers, and Run() gets one back with the
// chosen action, or with an empty action for the match itself.
class KRunnerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")

public:
    KRunnerAdaptor(QObject *object, DesktopSearchService *service)
        : QDBusAbstractAdaptor(object)
        , m_service(service)
    { }

public Q_SLOTS:
    KRunnerActions Actions()
    {
        return {
            KRunnerAction {QStringLiteral("start"), tr("Start"), QStringLiteral("media-playback-start")},
            KRunnerAction {QStringLiteral("edit"), tr("Edit"), QStringLiteral("document-edit")},
        };
    }

    KRunnerMatches Match(const QString &query)
    {
        const QList<DesktopSearchMatch> matches = source().search(query, DesktopSearchService::maxResults);
        QStringList identifiers;
        identifiers.reserve(matches.size());
        for (const DesktopSearchMatch &match : matches)
            identifiers.append(match.identifier);
        const QList<DesktopSearchResult> results = source().describe(identifiers);
        // describe() keeps the order and leaves nothing out for identifiers search() just gave.
        KRunnerMatches answer;
        for (qsizetype i = 0; i < matches.size() && i < results.size(); ++i) {
            const DesktopSearchResult &result = results.at(i);
            // Exact when the name is what was typed; the matcher's score orders the rest.
            const bool exact = result.name.compare(query.trimmed(), Qt::CaseInsensitive) == 0;
            // Typing " notes " against the name "Notes" gives type 100, against "Notes 2" type 30;
            // the relevance goes through unchanged in both cases.
            answer.append(KRunnerMatch {result.identifier, result.name, result.iconName,
                exact ? krunnerExactMatch : krunnerPossibleMatch, matches.at(i).relevance,
                QVariantMap {{QStringLiteral("subtext"), result.description}}});
        }
        return answer;
    }

    void Run(const QString &matchIdentifier, const QString &actionIdentifier)
    {
        DesktopSearchSource *target = &source();
        if (actionIdentifier.isEmpty())
            later(m_service, [target, matchIdentifier] { target->show(matchIdentifier); });
        else if (actionIdentifier == QLatin1String("start"))
            later(m_service, [target, matchIdentifier] { target->start(matchIdentifier); });
        else if (actionIdentifier == QLatin1String("edit"))
            later(m_service, [target, matchIdentifier] { target->edit(matchIdentifier); });
        else
            qCInfo(lcPlatform).noquote() << "KRunner asked for an action the runner does not offer";
    }

    // Nothing to configure: KRunner's defaults (no minimum length, every query) serve.
    QVariantMap Config() { return {}; }
    void Teardown() { }

private:
    DesktopSearchSource &source() const { return *m_service->d->source; }

    DesktopSearchService *m_service;
};

DesktopSearchService::DesktopSearchService(DesktopSearchSource &source, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    // The list types need registering as well as their elements: QtDBus looks up a slot's return
    // type itself, and without it could not marshal the reply.
    qDBusRegisterMetaType<KRunnerMatch>();
    qDBusRegisterMetaType<KRunnerMatches>();
    qDBusRegisterMetaType<KRunnerAction>();
    qDBusRegisterMetaType<KRunnerActions>();
    qDBusRegisterMetaType<ResultMetas>();
    d->source = &source;
    // The service owns both carrier objects and each carrier owns its adaptor, so the adaptors
    // need no pointer here and go with the service.
    d->provider = new QObject(this);
    new SearchProvider2Adaptor(d->provider, this);
    d->runner = new QObject(this);
    new KRunnerAdaptor(d->runner, this);
}

DesktopSearchService::~DesktopSearchService()
{
    // Without this check, a service whose publish() failed on a taken path would unregister the
    // object another owner put there. The body runs before the child objects are deleted, so the
    // paths go first.
    if (d->published) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(searchProviderPath());
        bus.unregisterObject(runnerPath());
    }
}

bool DesktopSearchService::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcPlatform).noquote() << "No session bus: the desktop's search cannot reach the program";
        return false;
    }
    if (!bus.registerObject(searchProviderPath(), d->provider, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcPlatform).noquote() << "Could not register the search provider at" << searchProviderPath();
        return false;
    }
    if (!bus.registerObject(runnerPath(), d->runner, QDBusConnection::ExportAdaptors)) {
        // Takes the first object back so that publishing is all or nothing; the destructor would
        // not remove it, as published is still false.
        bus.unregisterObject(searchProviderPath());
        qCWarning(lcPlatform).noquote() << "Could not register the KRunner runner at" << runnerPath();
        return false;
    }
    d->published = true;
    return true;
}

} // namespace platform

#include "DesktopSearchService.moc"
