/*
 * Keeps configuration texts keyed by bundle identifier in memory and mirrors them to a JSON array
 * on disk. load() turns the array's objects into records through fromJson(), and save() writes the
 * list back through jsonObject(). A successful load() and setConfiguration() both end in save(),
 * while edits made through the mutable actions() reach the file only with the next save. A file
 * that failed to load is remembered in m_damagedFile, which later saves hand to the write.
 */
#include "app/model/GlobalActionStore.h"

#include "app/model/AppPaths.h"
#include "app/model/JsonDictionary.h"
#include "app/model/JsonFile.h"
#include "app/model/JsonStoreError.h"
#include "app/model/Logging.h"

#include <QJsonArray>
#include <QJsonDocument>

QJsonObject GlobalAction::jsonObject() const
{
    return QJsonObject {
        {QLatin1String("configuration"), configuration},
        {QLatin1String("bundleID"), bundleID},
    };
}

Result<GlobalAction> GlobalAction::fromJson(const QJsonObject &dictionary)
{
    auto configuration = Dictionary::string(dictionary, QStringLiteral("configuration"));
    if (!configuration)
        return failure(configuration.error());
    auto bundleID = Dictionary::string(dictionary, QStringLiteral("bundleID"));
    if (!bundleID)
        return failure(bundleID.error());
    return GlobalAction {*configuration, *bundleID};
}

GlobalActionStore &GlobalActionStore::shared()
{
    // Made once, on first use, and never deleted, so the reference stays valid until the process
    // ends. load() has run before the first caller gets the store.
    static GlobalActionStore *store = [] {
        auto *made = new GlobalActionStore(appPath(AppPath::actionsJSON));
        made->load();
        return made;
    }();
    return *store;
}

GlobalActionStore::GlobalActionStore(QString path)
    : m_path(std::move(path))
{ }

void GlobalActionStore::load()
{
    m_damagedFile.reset();
    const JsonFile::ReadResult file = JsonFile::read(m_path);
    if (file.status == JsonFile::ReadStatus::missing) {
        m_actions.clear();
        (void)save();
        return;
    }

    QString why = file.errorText;
    // Records gather here and replace m_actions only once the whole array has decoded: a bad third
    // record must not leave the first two in the store.
    QList<GlobalAction> decoded;
    bool ok = file.status == JsonFile::ReadStatus::read && file.document.isArray();
    // JsonFile::read wraps a top level that is not an array in an object document, so a file can
    // parse and still have the wrong shape.
    if (file.status == JsonFile::ReadStatus::read && !ok)
        why = QStringLiteral("the top level is not an array");
    if (ok) {
        const QJsonArray array = file.document.array();
        for (const QJsonValue &value : array) {
            auto action = value.isObject() ? GlobalAction::fromJson(value.toObject())
                                           : Result<GlobalAction>(failure(JsonStoreError::badFileStructure));
            if (!action) {
                why = action.error().localizedDescription();
                ok = false;
                break;
            }
            decoded.append(*action);
        }
    }
    if (ok) {
        m_actions = std::move(decoded);
        (void)save();
        return;
    }
    m_damagedFile = std::make_shared<platform::DamagedFile>(m_path);
    qCWarning(lcStore).noquote() << "Error while reading the file:" << m_path << why << "- kept a copy at"
                                 << JsonFile::keptPlace(*m_damagedFile);
}

Result<void> GlobalActionStore::save()
{
    QJsonArray array;
    for (const GlobalAction &action : std::as_const(m_actions))
        array.append(action.jsonObject());
    // writeAtomically logs a failure.
    return JsonFile::writeAtomically(m_path, QJsonDocument(array).toJson(QJsonDocument::Indented), m_damagedFile.get());
}

QString GlobalActionStore::configuration(const QString &bundleID) const
{
    for (const GlobalAction &action : m_actions) {
        if (action.bundleID == bundleID)
            return action.configuration;
    }
    return {};
}

Result<void> GlobalActionStore::setConfiguration(const QString &bundleID, const QString &configuration)
{
    // Takes the first match, as configuration() does: with a duplicate identifier, a change to a
    // later record would not show in lookups.
    const auto found = std::find_if(m_actions.begin(), m_actions.end(),
        [&bundleID](const GlobalAction &action) { return action.bundleID == bundleID; });
    if (found != m_actions.end())
        found->configuration = configuration;
    else
        m_actions.append(GlobalAction {configuration, bundleID});
    return save();
}
