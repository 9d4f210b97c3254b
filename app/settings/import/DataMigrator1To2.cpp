/*
 * Converts a version-1 list of workspace objects into model objects and holds them back until
 * finish() hands them to the store together. Control runs through start(), convertSome() until it
 * answers true, then finish(); migrate() makes these calls in a row. Workspaces go through
 * migrateWorkspace(), their resources through migrateAction() and the resource kinds through
 * migrateActionType(). An error travels up as a Result and ends the run, while an empty pointer
 * means that an object was skipped because its identifier is taken. The steps share the counts and
 * the identifier sets, so start() has to come first.
 */
#include "app/settings/import/DataMigrator1To2.h"

#include "app/model/AbsoluteTime.h"
#include "app/model/Application.h"
#include "app/model/JsonDictionary.h"
#include "app/model/JsonStoreError.h"
#include "app/model/LocalPathsAccessBookmarks.h"
#include "app/model/PathAndText.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/ApplicationController.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "app/resources/kinds/ActionBuilder.h"
#include "app/resources/kinds/ApplicationActionType.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/EmailActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/FolderActionType.h"
#include "app/resources/kinds/TerminalDirectoryActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "platform/DesktopApplication.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUuid>

#include <algorithm>

namespace {

// Optional keys of another type count as absent, as version 1 wrote them loosely.
std::optional<QString> looseString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<bool> looseBool(const QJsonObject &object, const QString &key)
{
    return Dictionary::toBool(object.value(key));
}

QString identifierOf(const QJsonObject &object)
{
    // An object without a string "id" gets a new random identifier in upper case, so it is treated
    // as one the store does not hold.
    return looseString(object, QStringLiteral("id")).value_or(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

// The location group: the path's bookmark, else the stored bookmark text as it is.
std::optional<QString> locationBookmark(const QJsonObject &type)
{
    // A string under "path" decides alone: "path_bookmark" is read only when "path" is absent or
    // of another type.
    if (const std::optional<QString> path = looseString(type, QStringLiteral("path")))
        return LocalPathsAccessBookmarks::shared().pathBookmark(*path);
    return looseString(type, QStringLiteral("path_bookmark"));
}

// Version 1 named applications by their display name; here that is a desktop entry's Name.
// The names are looked up in a table the run makes once (the first entry of a name wins).
using ApplicationPaths = QHash<QString, QString>;

ApplicationPaths applicationPathsByName()
{
    ApplicationPaths paths;
    for (const platform::DesktopApplication &entry : platform::DesktopApplication::all()) {
        // QHash::insert() would replace the value of an existing key, so this check is what lets
        // the first entry of a name win.
        if (!paths.contains(entry.name()))
            paths.insert(entry.name(), entry.filePath());
    }
    return paths;
}

// Which desktop default an application is compared with. With none there is no comparison and the
// application stays; fileDefault is the one rule that uses the file path handed to
// applicationGroup().
enum class DefaultRule { none, fileDefault, fileManager, browser };

// The application group, then the default rule: an application that is the desktop's
// default for the kind anyway is dropped, so the resource keeps following the default.
std::optional<Application> applicationGroup(const QJsonObject &type, DefaultRule rule, const QString &filePath,
    const std::function<std::optional<QString>(const QString &)> &pathNamed)
{
    std::optional<Application> application;
    // "app_name" takes precedence over the "application" object. A name that no desktop entry has
    // gives no application at all, without falling back to that object, and is not an error.
    if (const std::optional<QString> name = looseString(type, QStringLiteral("app_name"))) {
        const std::optional<QString> path = pathNamed(*name);
        if (!path)
            return std::nullopt;
        application = Application::fromPath(*path);
        if (!application)
            return std::nullopt;
    } else if (type.value(QStringLiteral("application")).isObject()) {
        // An application object that cannot be read also just leaves the resource without an
        // application; the import goes on.
        const auto read = Application::fromJson(type.value(QStringLiteral("application")).toObject());
        if (!read)
            return std::nullopt;
        application = *read;
    } else {
        return std::nullopt;
    }
    std::optional<QString> defaultPath;
    switch (rule) {
    case DefaultRule::none:
        break;
    case DefaultRule::fileDefault:
        if (const auto url = ApplicationController(QUrl::fromLocalFile(filePath)).defaultApplicationURL())
            defaultPath = url->toLocalFile();
        break;
    case DefaultRule::fileManager:
        if (const auto manager = QuillaryDefaultAppManager::defaultFileManager())
            defaultPath = manager->path();
        break;
    case DefaultRule::browser:
        if (const auto browser = QuillaryDefaultAppManager::defaultBrowser())
            defaultPath = browser->path();
        break;
    }
    // The comparison is by desktop entry path. If the default browser is
    // /usr/share/applications/a.desktop, a website stored with that entry gets no application,
    // while one stored with b.desktop keeps it. When no default is known, defaultPath is empty and
    // the application stays.
    if (defaultPath && *defaultPath == application->path())
        return std::nullopt;
    return application;
}

std::optional<QUrl> urlOf(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

} // namespace

// The store is kept as a plain pointer and is not owned, so it must outlive the migrator.
DataMigrator1To2::DataMigrator1To2(QByteArray data, WorkspaceStore &store)
    : m_data(std::move(data))
    , m_store(&store)
{ }

DataMigrator1To2::DataMigrator1To2(QJsonArray workspaces, WorkspaceStore &store)
    : m_parsed(std::move(workspaces))
    , m_store(&store)
{ }

::Result<QJsonArray> DataMigrator1To2::parse(const QByteArray &data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return std::unexpected(Error(JsonStoreError::wrongFormatOfFile));
    QJsonArray workspaces = document.array();
    // convertSome() calls toObject() on each value, which turns anything but an object into an
    // empty one, so other values are refused here. An empty list passes and later becomes the
    // outcome noData.
    for (const QJsonValue &value : std::as_const(workspaces)) {
        if (!value.isObject())
            return std::unexpected(Error(JsonStoreError::wrongFormatOfFile));
    }
    return workspaces;
}

std::optional<QString> DataMigrator1To2::applicationPathNamed(const QString &name)
{
    // Built at the first lookup, so a file without "app_name" keys does not pay for reading all
    // desktop entries; later lookups share the table.
    if (!m_applicationPaths)
        m_applicationPaths = applicationPathsByName();
    const auto found = m_applicationPaths->constFind(name);
    return found == m_applicationPaths->cend() ? std::nullopt : std::optional<QString>(*found);
}

::Result<void> DataMigrator1To2::start()
{
    // Clearing the position, the counts and the pending identifiers lets the same migrator run
    // again without counting the previous run's workspaces as duplicates.
    m_result = {};
    m_next = 0;
    m_converted.clear();
    m_pendingWorkspaceIds.clear();
    m_pendingResourceIds.clear();
    if (m_parsed) {
        // Copied rather than moved out, so that another start() still finds the list.
        m_workspaces = *m_parsed;
    } else {
        ::Result<QJsonArray> parsed = parse(m_data);
        if (!parsed)
            return std::unexpected(parsed.error());
        m_workspaces = std::move(*parsed);
    }
    m_storeWorkspaceIds.clear();
    m_storeResourceIds.clear();
    // These sets are a snapshot. Changes to the store between the steps do not reach them, which
    // is why finish() compares the workspace identifiers with the store once more.
    for (const WorkspacePointer &workspace : m_store->workspaces()) {
        m_storeWorkspaceIds.insert(workspace->id());
        for (const WorkspaceElementPointer &element : workspace->elements())
            m_storeResourceIds.insert(element->id());
    }
    return {};
}

::Result<bool> DataMigrator1To2::convertSome(qsizetype count)
{
    // Everything is converted before anything is added: a file that fails half-way adds
    // nothing at all, so a second try after mending it does not find half of it imported.
    const qsizetype end = std::min(m_workspaces.size(), m_next + std::max<qsizetype>(count, 1));
    // With 45 workspaces and a count of 20 the calls stop at 20, 40 and 45 and answer false, false
    // and true. A count below 1 is raised to 1, so a call with work left always moves forward. An
    // empty list answers true at once.
    for (; m_next < end; ++m_next) {
        const ::Result<WorkspacePointer> workspace = migrateWorkspace(m_workspaces.at(m_next).toObject());
        // The workspaces converted so far are dropped together with their counts. The run is over
        // after this: finish() may follow only a call that answered true.
        if (!workspace) {
            m_result = {};
            m_converted.clear();
            return std::unexpected(workspace.error());
        }
        // An empty pointer is a skipped workspace, which migrateWorkspace() has already counted as
        // failed.
        if (*workspace)
            m_converted.append(*workspace);
    }
    return m_next >= m_workspaces.size();
}

DataMigrator1To2::Outcome DataMigrator1To2::finish()
{
    if (m_workspaces.isEmpty())
        return Outcome {OutcomeKind::noData, {}};
    // The store may have taken a workspace of the same identifier while the steps ran.
    QSet<QString> held;
    for (const WorkspacePointer &workspace : m_store->workspaces())
        held.insert(workspace->id());
    QList<WorkspacePointer> added;
    added.reserve(m_converted.size());
    for (const WorkspacePointer &workspace : std::as_const(m_converted)) {
        // Moves the workspace from one count to the other, so that the two still add up to the
        // size of the list: with 3 converted and 1 taken meanwhile, 3 and 0 become 2 and 1.
        if (held.contains(workspace->id())) {
            --m_result.succeeded;
            ++m_result.failed;
            continue;
        }
        added.append(workspace);
    }
    m_converted.clear();
    m_store->add(added);
    // The list is not empty here, so no failures means that all of it was added. For five
    // workspaces, 5 and 0 give allImported, 0 and 5 alreadyImported, and 3 and 2
    // partiallyImported.
    if (m_result.failed == 0)
        return Outcome {OutcomeKind::allImported, m_result};
    if (m_result.succeeded == 0)
        return Outcome {OutcomeKind::alreadyImported, m_result};
    return Outcome {OutcomeKind::partiallyImported, m_result};
}

::Result<DataMigrator1To2::Outcome> DataMigrator1To2::migrate()
{
    if (const ::Result<void> started = start(); !started)
        return std::unexpected(started.error());
    // The size is known only after start() has filled m_workspaces; passing all of it converts the
    // whole list in one call.
    if (const ::Result<bool> converted = convertSome(m_workspaces.size()); !converted)
        return std::unexpected(converted.error());
    return finish();
}

::Result<WorkspacePointer> DataMigrator1To2::migrateWorkspace(const QJsonObject &object)
{
    const QString id = identifierOf(object);
    // The pending set catches an identifier that occurs twice in the same file: the first
    // workspace is converted and the second counts as failed. The test comes before the required
    // keys are read, so a skipped workspace cannot end the run with a missing name.
    const bool held = m_pendingWorkspaceIds.contains(id) || m_storeWorkspaceIds.contains(id);
    if (held) {
        ++m_result.failed;
        return WorkspacePointer();
    }
    const ::Result<QString> name = Dictionary::string(object, QStringLiteral("name"));
    if (!name)
        return std::unexpected(name.error());
    const ::Result<bool> isArchived = Dictionary::boolean(object, QStringLiteral("isArchived"));
    if (!isArchived)
        return std::unexpected(isArchived.error());
    const ::Result<QList<QJsonObject>> actions = Dictionary::dictionaries(object, QStringLiteral("actions"));
    if (!actions)
        return std::unexpected(actions.error());
    QList<WorkspaceElementPointer> elements;
    for (const QJsonObject &actionObject : *actions) {
        const ::Result<ActionPointer> action = migrateAction(actionObject);
        if (!action)
            return std::unexpected(action.error());
        // A resource whose identifier is taken is left out without being counted, and its
        // workspace is still imported. An error in a single resource, by contrast, ends the run.
        if (*action)
            elements.append(*action);
    }
    // Not carried over: the note, the template flag and the run count; the last-open date
    // is the moment of the import.
    auto workspace = std::make_shared<Workspace>(id, *name, std::move(elements), *isArchived, false,
        looseBool(object, QStringLiteral("isCustomIcon")), looseString(object, QStringLiteral("iconName")), 0, QString());
    workspace->setLastOpen(AbsoluteTime::now());
    // Registered only once the resources have converted. If two workspaces of the file both
    // contain resource r1, the first keeps it and the second is imported without it.
    m_pendingWorkspaceIds.insert(id);
    for (const WorkspaceElementPointer &element : workspace->elements())
        m_pendingResourceIds.insert(element->id());
    ++m_result.succeeded;
    return workspace;
}

::Result<ActionPointer> DataMigrator1To2::migrateAction(const QJsonObject &object)
{
    const QString id = identifierOf(object);
    // Resources of workspaces converted earlier in this import count too; those of the
    // workspace being converted do not.
    if (m_pendingResourceIds.contains(id) || m_storeResourceIds.contains(id))
        return ActionPointer();
    const ::Result<QString> name = Dictionary::string(object, QStringLiteral("name"));
    if (!name)
        return std::unexpected(name.error());
    const ::Result<bool> isAutomatic = Dictionary::boolean(object, QStringLiteral("isAutomatic"));
    if (!isAutomatic)
        return std::unexpected(isAutomatic.error());
    // The one flag of a resource that may be missing: it then counts as not hidden, whereas a
    // missing "isAutomatic" is an error.
    const bool isHidden = looseBool(object, QStringLiteral("is_hidden")).value_or(false);
    const ::Result<QJsonObject> type = Dictionary::dictionary(object, QStringLiteral("type"));
    if (!type)
        return std::unexpected(type.error());
    const ::Result<ActionTypePointer> kind
        = migrateActionType(*type, [this](const QString &displayName) { return applicationPathNamed(displayName); });
    if (!kind)
        return std::unexpected(kind.error());
    return ActionBuilder::build(id, *name, *isAutomatic, true, isHidden, *kind, 0, std::nullopt);
}

::Result<ActionTypePointer> DataMigrator1To2::migrateActionType(const QJsonObject &type)
{
    // There is no run to keep a table in here, so each name lookup reads all desktop entries
    // again. For many resources, use the overload that takes pathNamed, as migrateAction() does.
    return migrateActionType(type, [](const QString &name) -> std::optional<QString> {
        const ApplicationPaths paths = applicationPathsByName();
        const auto found = paths.constFind(name);
        return found == paths.cend() ? std::nullopt : std::optional<QString>(*found);
    });
}

::Result<ActionTypePointer> DataMigrator1To2::migrateActionType(
    const QJsonObject &type, const std::function<std::optional<QString>(const QString &)> &pathNamed)
{
    const ::Result<QString> identifier = Dictionary::string(type, QStringLiteral("identifier"));
    if (!identifier)
        return std::unexpected(identifier.error());
    // Read loosely for all kinds: a missing "url" becomes empty text, and the kinds that use it
    // are then built without an address instead of failing.
    const QString url = looseString(type, QStringLiteral("url")).value_or(QString());

    if (*identifier == QLatin1String("file")) {
        auto kind = std::make_shared<FileActionType>();
        // The location has to be set first, because the next line passes kind->path() on as the
        // file whose default application is looked up.
        kind->setPathBookmark(locationBookmark(type));
        kind->setApplication(applicationGroup(type, DefaultRule::fileDefault, kind->path(), pathNamed));
        return kind;
    }
    if (*identifier == QLatin1String("folder")) {
        auto kind = std::make_shared<FolderActionType>();
        kind->setPathBookmark(locationBookmark(type));
        kind->setApplication(applicationGroup(type, DefaultRule::fileManager, {}, pathNamed));
        return kind;
    }
    if (*identifier == QLatin1String("application")) {
        auto kind = std::make_shared<ApplicationActionType>();
        kind->setPathBookmark(locationBookmark(type));
        // Required for this kind: without a "parameters" string the whole import ends in an error,
        // even when the location could be read.
        const ::Result<QString> parameters = Dictionary::string(type, QStringLiteral("parameters"));
        if (!parameters)
            return std::unexpected(parameters.error());
        // The bookmark that stays is the one made from the parameters text.
        kind->setPath(*parameters);
        kind->setApplication(applicationGroup(type, DefaultRule::none, {}, pathNamed));
        return kind;
    }
    if (*identifier == QLatin1String("website_address")) {
        auto kind = std::make_shared<WebsiteAddressActionType>();
        // Only website text goes through urlStringFromUserText(), and only when there is some; the
        // email and custom_url kinds hand their text to urlOf() as it stands.
        kind->setUrl(url.isEmpty() ? std::nullopt : urlOf(urlStringFromUserText(url)));
        kind->setApplication(applicationGroup(type, DefaultRule::browser, {}, pathNamed));
        return kind;
    }
    if (*identifier == QLatin1String("email")) {
        auto kind = std::make_shared<EmailActionType>();
        kind->setUrl(urlOf(url));
        const ::Result<QString> title = Dictionary::string(type, QStringLiteral("email_title"));
        if (!title)
            return std::unexpected(title.error());
        kind->setEmailTitle(*title);
        return kind;
    }
    if (*identifier == QLatin1String("terminal-directory")) {
        auto kind = std::make_shared<TerminalDirectoryActionType>();
        kind->setPathBookmark(locationBookmark(type));
        return kind;
    }
    if (*identifier == QLatin1String("custom_url")) {
        auto kind = std::make_shared<CustomURLActionType>();
        kind->setUrl(urlOf(url));
        return kind;
    }
    // An unknown kind is not skipped: the error passes up through migrateAction() and
    // migrateWorkspace() and ends the run, so nothing of the file is added.
    return std::unexpected(Error(JsonStoreError::parsingError));
}
