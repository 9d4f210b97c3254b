/*
 * Builds a fixed catalogue of workspace icons from a static table and turns an icon's identifier
 * into the resource path of its image. The constructor builds the catalogue through defaultIcons()
 * and copies it into the current list, which setIcons() can later replace. Path lookups search the
 * catalogue, not the current list, so replacing the list leaves them unchanged.
 */
#include "app/model/WorkspaceIconStore.h"

#include "app/model/ModelDefaultsKey.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// Holds plain literals so that the table can be constexpr; the display name is only marked for
// translation here and is looked up when the catalogue is built.
struct Entry
{
    const char *name;
    // Base name without extension: "house" becomes the identifier "house.png", even though the
    // name shown is "Home".
    const char *file;
};

// The catalogue, in the order the icon chooser shows it.
constexpr Entry kIcons[] = {
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "App"), "app"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Business"), "business"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Computer"), "computer"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Education"), "education"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Finance"), "finance"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Food"), "food"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Gaming"), "gaming"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Graphics"), "graphics"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Health"), "health"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Home"), "house"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Music"), "music"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Network"), "network"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Office"), "office"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "People"), "people"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Project"), "project"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Idea"), "questions"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Reading"), "reading"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Relax"), "relax"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Shopping"), "shopping"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Social Media"), "social-media"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Sport"), "sport"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Technology"), "technology"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Travel"), "travel"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "TV"), "tv"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Website"), "website"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Writing"), "writing"},
    {QT_TRANSLATE_NOOP("WorkspaceIconStore", "Workspace"), "workspace"},
};

} // namespace

WorkspaceIconStore &WorkspaceIconStore::shared()
{
    // Allocated once and never deleted, so no destructor runs at exit and references to the store
    // stay valid until the process ends.
    static WorkspaceIconStore *store = new WorkspaceIconStore();
    return *store;
}

WorkspaceIconStore::WorkspaceIconStore(QObject *parent)
    : QObject(parent)
{
    m_icons = defaultIcons();
}

const QList<WorkspaceIcon> &WorkspaceIconStore::defaultIcons() const
{
    // Empty means not built yet, as the table has entries. Names are translated on this first call
    // and then kept, so translators must be installed before the store is created.
    if (m_defaultIcons.isEmpty()) {
        for (const Entry &entry : kIcons) {
            const QString file = QLatin1String(entry.file);
            // The disambiguation text is part of the key a translation is looked up by, so
            // rewording it can lose an existing translation.
            const char *comment = qstrcmp(entry.file, "gaming") == 0 ? "Gaming icon name" : "Workspace icon name";
            m_defaultIcons.append(WorkspaceIcon {
                true,
                QCoreApplication::translate("WorkspaceIconStore", entry.name, comment),
                file + QStringLiteral(".png"),
                file,
                file,
            });
        }
    }
    return m_defaultIcons;
}

void WorkspaceIconStore::setIcons(QList<WorkspaceIcon> icons)
{
    m_icons = std::move(icons);
    // Emitted even when the new list equals the old one.
    Q_EMIT iconsChanged();
}

QString WorkspaceIconStore::resourcePath(const QString &filename)
{
    return QStringLiteral(":/workspace-icons/") + filename;
}

std::optional<QString> WorkspaceIconStore::iconPath(const QString &identifier) const
{
    const QList<WorkspaceIcon> &catalogue = defaultIcons();
    const auto found = std::find_if(catalogue.begin(), catalogue.end(),
        [&identifier](const WorkspaceIcon &icon) { return icon.identifier == identifier; });
    if (found == catalogue.end())
        return std::nullopt;
    // Read on each call, so a changed setting takes effect at the next lookup. With no text value
    // the empty string is used, which selects the light name.
    const QString appearance = ModelDefaults::setting(ModelDefaultsKey::appearance).toText().value_or(QString());
    const QString chosen = appearance == QLatin1String("dark") ? found->darkFilename : found->lightFilename;
    // Dropping the last extension and adding ".png" lets a name come with or without one: "house"
    // and "house.png" both give ":/workspace-icons/house.png".
    const QString path = resourcePath(QFileInfo(chosen).completeBaseName() + QStringLiteral(".png"));
    // A catalogue entry whose image is not in the resources gives no path, just like an unknown
    // identifier.
    if (!QFile::exists(path))
        return std::nullopt;
    return path;
}
