#include "app/editor/toolbar/RunWorkspaceToolbarItem.h"

#include "app/editor/toolbar/ToolbarImages.h"

#include <QIcon>
#include <QPixmap>

namespace {

QIcon themeIcon(const char *name, const QImage &fallback)
{
    const QString themeName = QString::fromLatin1(name);
    if (QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    QIcon icon(QPixmap::fromImage(fallback));
    // A template: the style tints it like the theme's symbolic icons.
    icon.setIsMask(true);
    return icon;
}

} // namespace

RunWorkspaceToolbarItem::RunWorkspaceToolbarItem(QObject *parent)
    : QAction(parent)
{
    setObjectName(QStringLiteral("runWorkspaceToolbarItem"));
    updateAppearance();
}

void RunWorkspaceToolbarItem::updateAppearance()
{
    // The button reads as the search window's does, and as the alerts that send the user to
    // "START" name it.
    if (m_kind == Kind::start) {
        setIcon(themeIcon("media-playback-start", ToolbarImages::start()));
        setText(tr("Start workspace", "Editor toolbar start workspace button tooltip"));
        setIconText(tr("START"));
    } else {
        setIcon(themeIcon("media-playback-stop", ToolbarImages::finish()));
        setText(tr("Finish workspace", "Editor toolbar finish workspace button tooltip"));
        setIconText(tr("FINISH"));
    }
    setToolTip(text());
}

QString RunWorkspaceToolbarItem::accessibleName() const
{
    return m_kind == Kind::start ? tr("Start") : tr("Finish");
}

SettingsToolbarItem::SettingsToolbarItem(QObject *parent)
    : QAction(parent)
{
    setObjectName(QStringLiteral("settingsToolbarItem"));
    setIcon(gearIcon());
    setText(tr("Settings"));
    setToolTip(text());
}

QIcon SettingsToolbarItem::gearIcon()
{
    return themeIcon("preferences-system", ToolbarImages::settings());
}
