#include "app/model/Action.h"

#include "app/model/ActionTypeStore.h"
#include "app/model/JsonStoreError.h"
#include "app/model/StatisticsStore.h"
#include "app/model/Workspace.h"
#include "platform/Async.h"
#include "platform/Dispatch.h"
#include "platform/KeyedArchiver.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>
#include <QUuid>
#include <QVariantMap>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The keys of the stored form; any other key of a resource's dictionary is kept as read.
const QLatin1String kKnownKeys[] = {QLatin1String("identifier"), QLatin1String("name"), QLatin1String("id"),
    QLatin1String("isHidden"), QLatin1String("type"), QLatin1String("numberOfRuns"), QLatin1String("launchDelay"),
    QLatin1String("isEnabled"), QLatin1String("launch"), QLatin1String("isAutomatic")};

struct LaunchNames
{
    Action::Launch launch;
    const char *json;
    const char *scripting;
};

constexpr LaunchNames kLaunchNames[] = {
    {Action::Launch::manually, "manually", "lmma"},
    {Action::Launch::onStart, "onStart", "lmos"},
    {Action::Launch::onFinish, "onFinish", "lmof"},
};

} // namespace

Action::Action(const QString &id, const QString &name, Launch launch, bool isHidden, bool isEnabled,
    std::shared_ptr<ActionType> type, qint64 numberOfRuns, std::optional<double> launchDelay)
    : m_isHidden(isHidden)
    , m_isEnabled(isEnabled)
    , m_hasLaunchDelay(launchDelay.has_value())
    , m_launch(launch)
    , m_name(name)
    , m_launchDelay(launchDelay.value_or(0))
    , m_type(std::move(type))
    , m_numberOfRuns(numberOfRuns)
    , m_id(id)
{
    if (m_type) {
        m_type->setAction(this);
        m_type->setDelegate(this);
    }
}

Action::~Action()
{
    // Kinds may outlive their resource (a pane or a copy still holds one), and a kind the
    // resource let go still names it: none of them may name it once it is gone.
    if (m_type && m_type->action() == this)
        m_type->setAction(nullptr);
    if (m_exceptions) {
        for (const std::weak_ptr<ActionType> &former : m_exceptions->formerTypes) {
            if (const std::shared_ptr<ActionType> kind = former.lock(); kind && kind->action() == this)
                kind->setAction(nullptr);
        }
    }
}

std::optional<Action::Launch> Action::launchFromRawValue(int rawValue)
{
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return Launch(rawValue);
}

std::optional<Action::Launch> Action::launchFromString(const QString &text)
{
    for (const LaunchNames &names : kLaunchNames) {
        if (text == QLatin1String(names.json))
            return names.launch;
    }
    return std::nullopt;
}

std::optional<Action::Launch> Action::launchFromScriptingCode(const QString &code)
{
    for (const LaunchNames &names : kLaunchNames) {
        if (code == QLatin1String(names.scripting))
            return names.launch;
    }
    return std::nullopt;
}

QString Action::jsonText(Launch launch)
{
    return QLatin1String(kLaunchNames[int(launch)].json);
}

QString Action::scriptingCode(Launch launch)
{
    return QLatin1String(kLaunchNames[int(launch)].scripting);
}

Result<std::shared_ptr<Action>> Action::fromJson(const QJsonObject &dictionary)
{
    // The keys are read in this order; it decides which key an error names.
    auto id = Dictionary::string(dictionary, QStringLiteral("id"));
    if (!id)
        return failure(id.error());
    auto name = Dictionary::string(dictionary, QStringLiteral("name"));
    if (!name)
        return failure(name.error());
    auto isHidden = Dictionary::boolean(dictionary, QStringLiteral("isHidden"));
    if (!isHidden)
        return failure(isHidden.error());
    auto isEnabled = Dictionary::boolean(dictionary, QStringLiteral("isEnabled"));
    if (!isEnabled)
        return failure(isEnabled.error());
    auto numberOfRuns = Dictionary::integer(dictionary, QStringLiteral("numberOfRuns"));
    if (!numberOfRuns)
        return failure(numberOfRuns.error());

    std::optional<double> launchDelay;
    if (auto number = Dictionary::optionalNumber(dictionary, QStringLiteral("launchDelay")); number && *number)
        launchDelay = Dictionary::toDouble(**number);

    Launch launch = Launch::manually;
    auto launchText = Dictionary::optionalString(dictionary, QStringLiteral("launch"));
    if (launchText && *launchText) {
        launch = launchFromString(**launchText).value_or(Launch::manually);
    } else {
        // Files of older versions only know the automatic flag.
        auto isAutomatic = Dictionary::boolean(dictionary, QStringLiteral("isAutomatic"));
        if (!isAutomatic)
            return failure(isAutomatic.error());
        launch = *isAutomatic ? Launch::onStart : Launch::manually;
    }

    auto typeDictionary = Dictionary::dictionary(dictionary, QStringLiteral("type"));
    if (!typeDictionary)
        return failure(typeDictionary.error());
    std::shared_ptr<ActionType> type = ActionTypeStore().actionType(*typeDictionary);
    if (!type)
        return failure(JsonStoreError::parsingError);

    auto action = std::make_shared<Action>(
        *id, *name, launch, *isHidden, *isEnabled, std::move(type), *numberOfRuns, launchDelay);
    action->m_unknownJsonKeys = Dictionary::unknownKeys(dictionary, kKnownKeys);
    return action;
}

QJsonObject Action::jsonObject() const
{
    QJsonObject written {
        {QLatin1String("identifier"), elementTypeIdentifier()},
        {QLatin1String("name"), m_name},
        {QLatin1String("id"), m_id},
        {QLatin1String("isHidden"), m_isHidden},
        {QLatin1String("type"), m_type ? m_type->storedJsonObject() : QJsonObject()},
        {QLatin1String("numberOfRuns"), m_numberOfRuns},
        {QLatin1String("launchDelay"), jsonValueOrNull(launchDelay())},
        {QLatin1String("isEnabled"), m_isEnabled},
        {QLatin1String("launch"), jsonText(m_launch)},
        {QLatin1String("isAutomatic"), isAutomatic()},
    };
    Dictionary::addUnknownKeys(written, m_unknownJsonKeys);
    return written;
}

QByteArray Action::archive() const
{
    // The kind travels as a JSON dictionary (its archived form) and is rebuilt through the
    // registry by the same validating readers as the data file: nothing from MIME data or
    // a drag is decoded as a generic object graph.
    QVariantMap map;
    map.insert(QStringLiteral("id"), m_id);
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("isAutomatic"), isAutomatic());
    map.insert(QStringLiteral("launchIdentifier"), jsonText(m_launch));
    map.insert(QStringLiteral("isHidden"), m_isHidden);
    map.insert(QStringLiteral("isEnabled"), m_isEnabled);
    if (m_type)
        map.insert(QStringLiteral("type"), QJsonDocument(m_type->archiveObject()).toJson(QJsonDocument::Compact));
    map.insert(QStringLiteral("numberOfRuns"), m_numberOfRuns);
    map.insert(QStringLiteral("launchDelay"), m_hasLaunchDelay ? QVariant(m_launchDelay) : QVariant());
    return platform::KeyedArchiver::archivedData(map).value_or(QByteArray());
}

std::shared_ptr<Action> Action::fromArchive(const QByteArray &data)
{
    const std::optional<QVariant> root = platform::KeyedArchiver::unarchivedObject(data);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap map = root->toMap();

    const auto text = [&map](const char *key) -> std::optional<QString> {
        const QVariant value = map.value(QLatin1String(key));
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        return value.toString();
    };
    const auto name = text("name");
    const auto id = text("id");
    const QVariant typeData = map.value(QStringLiteral("type"));
    std::shared_ptr<ActionType> type;
    if (typeData.typeId() == QMetaType::QByteArray) {
        const QJsonDocument document = QJsonDocument::fromJson(typeData.toByteArray());
        if (document.isObject())
            type = ActionTypeStore().actionTypeFromArchive(document.object());
    }
    const auto launchIdentifier = text("launchIdentifier");
    if (!name || !id || !type || !launchIdentifier)
        return nullptr;

    // Missing flags and counts read as false and 0, as a keyed archive gives them.
    const bool isHidden = map.value(QStringLiteral("isHidden")).toBool();
    const Launch launch = launchFromString(*launchIdentifier).value_or(Launch::manually);
    std::optional<double> launchDelay;
    const QVariant delay = map.value(QStringLiteral("launchDelay"));
    if (delay.typeId() == QMetaType::Double || delay.typeId() == QMetaType::LongLong
        || delay.typeId() == QMetaType::Int)
        launchDelay = delay.toDouble();
    const qint64 numberOfRuns = map.value(QStringLiteral("numberOfRuns")).toLongLong();
    const bool isEnabled = map.value(QStringLiteral("isEnabled")).toBool();
    return std::make_shared<Action>(
        *id, *name, launch, isHidden, isEnabled, std::move(type), numberOfRuns, launchDelay);
}

QUrl Action::previewItemURL() const
{
    return m_type ? m_type->previewItemURL() : QUrl();
}

std::shared_ptr<Action> Action::copy(bool keepName) const
{
    std::shared_ptr<ActionType> typeCopy = m_type ? m_type->copy() : nullptr;
    if (typeCopy)
        typeCopy->setUnknownJsonKeys(m_type->unknownJsonKeys());
    auto copied = std::make_shared<Action>(newIdentifier(), m_name, isAutomatic() ? Launch::onStart : Launch::manually,
        m_isHidden, m_isEnabled, std::move(typeCopy), 0, std::nullopt);
    copied->setLaunch(m_launch);
    copied->setLaunchDelay(launchDelay());
    copied->m_unknownJsonKeys = m_unknownJsonKeys;
    if (!keepName) {
        copied->m_name = QCoreApplication::translate("Action", "%1 (Copy)", "Copied resource name, %1 is resource name")
                             .arg(m_name);
    }
    return copied;
}

ActionDelegate *Action::delegate() const
{
    if (m_exceptions && m_exceptions->otherDelegate)
        return m_exceptions->otherDelegate->get();
    return workspace();
}

Action::Exceptions &Action::exceptions()
{
    if (!m_exceptions)
        m_exceptions = std::make_unique<Exceptions>();
    return *m_exceptions;
}

void Action::setDelegate(ActionDelegate *delegate)
{
    if (delegate == static_cast<ActionDelegate *>(workspace())) {
        if (m_exceptions)
            m_exceptions->otherDelegate.reset();
        return;
    }
    exceptions().otherDelegate.emplace(delegate);
}

void Action::setLaunchingStateTimeout(std::chrono::milliseconds timeout)
{
    m_launchingStateTimeoutMs = qint32(std::clamp<qint64>(timeout.count(), 0, std::numeric_limits<qint32>::max()));
}

void Action::didChange(const QString &key)
{
    if (ActionDelegate *owner = delegate())
        owner->actionDidChange(*this, key);
}

void Action::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    didChange(QStringLiteral("name"));
}

void Action::setLaunchDelay(std::optional<double> launchDelay)
{
    if (launchDelay == this->launchDelay())
        return;
    m_hasLaunchDelay = launchDelay.has_value();
    m_launchDelay = launchDelay.value_or(0);
    didChange(QStringLiteral("launchDelay"));
}

void Action::setIsHidden(bool isHidden)
{
    if (isHidden == m_isHidden)
        return;
    m_isHidden = isHidden;
    didChange(QStringLiteral("isHidden"));
}

void Action::setIsEnabled(bool isEnabled)
{
    if (isEnabled == m_isEnabled)
        return;
    m_isEnabled = isEnabled;
    didChange(QStringLiteral("isEnabled"));
}

void Action::setLaunch(Launch launch)
{
    const Launch old = m_launch;
    Q_EMIT isAutomaticAboutToChange();
    m_launch = launch;
    Q_EMIT isAutomaticChanged();
    if (launch != old)
        didChange(QStringLiteral("launch"));
}

void Action::setIsAutomatic(bool isAutomatic)
{
    setLaunch(isAutomatic ? Launch::onStart : Launch::manually);
}

void Action::setType(std::shared_ptr<ActionType> type)
{
    if (type == m_type)
        return;
    // The kind let go is left alone (its updates still reach this resource); it is only
    // remembered, so that it names no resource once this one is gone.
    if (m_type && m_type->action() == this) {
        std::vector<std::weak_ptr<ActionType>> &formerTypes = exceptions().formerTypes;
        std::erase_if(formerTypes, [](const std::weak_ptr<ActionType> &former) { return former.expired(); });
        formerTypes.push_back(m_type);
    }
    m_type = std::move(type);
    if (m_type) {
        m_type->setAction(this);
        m_type->setDelegate(this);
    }
    didChange(QStringLiteral("type"));
}

void Action::setNumberOfRuns(qint64 numberOfRuns)
{
    if (numberOfRuns == m_numberOfRuns)
        return;
    m_numberOfRuns = numberOfRuns;
    // One run of this kind, whatever the size or sign of the change.
    if (m_type)
        StatisticsStore::shared().countRun(*m_type);
    didChange(QStringLiteral("numberOfRuns"));
}

void Action::countRun()
{
    if (m_numberOfRuns < std::numeric_limits<qint64>::max()) {
        setNumberOfRuns(m_numberOfRuns + 1);
        return;
    }
    // The count cannot grow, so setNumberOfRuns would not count the run.
    if (m_type)
        StatisticsStore::shared().countRun(*m_type);
}

void Action::setIsLaunching(bool isLaunching)
{
    m_isLaunching = isLaunching;
    Q_EMIT isLaunchingChanged(isLaunching);
}

void Action::actionTypeDidUpdate(ActionType &)
{
    if (ActionDelegate *owner = delegate())
        owner->actionDidChange(*this, QStringLiteral("type"));
}

void Action::actionTypeStoredFormDidChange(ActionType &)
{
    if (ActionDelegate *owner = delegate())
        owner->actionStoredFormDidChange(*this);
}

void Action::run(bool automatically, std::function<void(bool)> completion)
{
    countRun();
    double delay = 0;
    if (automatically && m_launch == Launch::onStart)
        delay = std::max(0.0, launchDelay().value_or(0.0));
    // A delay of 0 still waits for the next turn of the event loop. The timer ends with the
    // resource, so a resource that is gone opens nothing and never completes.
    const int msecs = int(std::llround(std::min(delay, 24.0 * 3600.0) * 1000.0));
    QTimer::singleShot(
        msecs, Qt::PreciseTimer, this, [this, automatically, completion = std::move(completion)]() mutable {
            setIsLaunching(true);
            std::function<void()> reset = scheduleLaunchingStateReset();
            Result<void> opened = m_type ? m_type->runAsHidden(m_isHidden && automatically, reset)
                                         : Result<void>(failure(JsonStoreError::parsingError));
            if (opened) {
                if (completion)
                    completion(true);
                return;
            }
            setIsLaunching(false);
            if (completion)
                completion(false);
        });
}

std::function<void()> Action::scheduleLaunchingStateReset()
{
    // The flag is only touched on the main thread, where every reset hands over first.
    auto done = std::make_shared<bool>(false);
    const auto clear = platform::whileAlive(this, [this] { setIsLaunching(false); });
    std::function<void()> reset = [done, clear] {
        platform::dispatchMain([done, clear] {
            if (*done)
                return;
            *done = true;
            clear();
        });
    };
    QTimer::singleShot(launchingStateTimeout(), this, reset);
    return reset;
}
