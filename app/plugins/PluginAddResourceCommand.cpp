/*
 * Turns the loosely typed dictionary of a plug-in bundle into checked values. commands() and
 * pluginSetLaunch() both read through textValue(), so an entry of the wrong type counts as missing
 * instead of being converted. The icon name is kept as plain text and only becomes a picture when
 * image() is called with the plug-in.
 */
#include "app/plugins/PluginAddResourceCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaType>

namespace {

std::optional<QString> textValue(const QVariantMap &map, const QString &key)
{
    // QVariant would turn a number into text, so the stored type is tested first; a missing key
    // gives an invalid variant and fails the same test. An empty text still counts as present.
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

QList<PluginAddResourceCommand> PluginAddResourceCommand::commands(const QVariantMap &pluginInfo)
{
    QList<PluginAddResourceCommand> result;
    const QVariant declared = pluginInfo.value(QStringLiteral("AddResourceCommands"));
    if (declared.typeId() != QMetaType::QVariantList)
        return result;
    for (const QVariant &entry : declared.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap command = entry.toMap();
        const std::optional<QString> name = textValue(command, QStringLiteral("Name"));
        const std::optional<QString> identifier = textValue(command, QStringLiteral("Identifier"));
        // A nameless entry could not be told apart in the menu, and one without an identifier
        // could not say which command the plug-in is asked to run.
        if (!name || name->isEmpty() || !identifier || identifier->isEmpty())
            continue;
        result.append({*name, *identifier, textValue(command, QStringLiteral("Icon"))});
    }
    return result;
}

QIcon PluginAddResourceCommand::image(const Application &plugin) const
{
    if (!icon || icon->isEmpty())
        return plugin.icon();
    const QString resources = QDir::cleanPath(plugin.path() + QStringLiteral("/Contents/Resources"));
    const QString base = QDir::cleanPath(resources + QLatin1Char('/') + *icon);
    if (base.startsWith(resources + QLatin1Char('/'))) {
        // The bare name comes first, so "add.png" is found as written, while "add" goes on to
        // "add.png", "add.svg" and "add.xpm". A file that Qt cannot decode is passed over for the
        // next suffix.
        for (const QString &suffix : {QString(), QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")}) {
            const QString file = base + suffix;
            if (QFileInfo(file).isFile() && QImageReader(file).canRead())
                return QIcon(file);
        }
    }
    // A theme icon is looked up by a plain name only, never by a path.
    if (!icon->contains(QLatin1Char('/')) && QIcon::hasThemeIcon(*icon))
        return QIcon::fromTheme(*icon);
    return plugin.icon();
}

std::optional<Action::Launch> pluginSetLaunch(const QVariantMap &pluginInfo)
{
    const std::optional<QString> text = textValue(pluginInfo, QStringLiteral("SetLaunch"));
    if (!text)
        return std::nullopt;
    return Action::launchFromString(*text);
}
