/*
 * Describes settings tabs and builds their pages on demand. A label holds its title in one of two
 * fields, and the field that is set decides the translation context; makeWidget() uses that title
 * as the page's accessible name.
 */
#include "modules/KivApp/SettingsPage.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QWidget>

namespace KivApp {

SettingsTabLabel::SettingsTabLabel(QString title, QString iconName)
    : m_title(std::move(title))
    , m_iconName(std::move(iconName))
{ }

// The tag only selects this overload, which makes shownTitle() translate under "KivApp" instead of
// "Settings".
SettingsTabLabel::SettingsTabLabel(InFramework, QString title, QString iconName)
    : m_titleInFramework(std::move(title))
    , m_iconName(std::move(iconName))
{ }

// Freedesktop icon names standing for the original symbols.
SettingsTabLabel SettingsTabLabel::data()
{
    return {InFramework {}, QStringLiteral("Data"), QStringLiteral("drive-harddisk")};
}

SettingsTabLabel SettingsTabLabel::general()
{
    return {InFramework {}, QStringLiteral("General"), QStringLiteral("preferences-system")};
}

SettingsTabLabel SettingsTabLabel::backups()
{
    return {InFramework {}, QStringLiteral("Backups"), QStringLiteral("document-save")};
}

SettingsTabLabel SettingsTabLabel::appearance()
{
    return {InFramework {}, QStringLiteral("Appearance"), QStringLiteral("preferences-desktop-theme")};
}

SettingsTabLabel SettingsTabLabel::text()
{
    return {InFramework {}, QStringLiteral("Text"), QStringLiteral("preferences-desktop-font")};
}

SettingsTabLabel SettingsTabLabel::shortcuts()
{
    return {InFramework {}, QStringLiteral("Shortcuts"), QStringLiteral("preferences-desktop-keyboard")};
}

// Translating here rather than on construction follows the translators installed at the time of
// the call. Without a translation the title comes back unchanged.
QString SettingsTabLabel::shownTitle() const
{
    if (m_title)
        return QCoreApplication::translate("Settings", m_title->toUtf8().constData());
    if (m_titleInFramework)
        return QCoreApplication::translate("KivApp", m_titleInFramework->toUtf8().constData());
    return {};
}

QIcon SettingsTabLabel::icon() const
{
    return QIcon::fromTheme(m_iconName);
}

SettingsPage::SettingsPage(SettingsTabLabel tab, Kind kind, std::function<QWidget *()> buildView)
    : m_tab(std::move(tab))
    , m_kind(kind)
    , m_buildView(std::move(buildView))
{ }

// Each call builds a new widget. The parent owns it; with a null parent the caller does.
QWidget *SettingsPage::makeWidget(QWidget *parent) const
{
    // Calling an empty std::function would throw, so a page without a builder gets a blank widget.
    QWidget *content = m_buildView ? m_buildView() : new QWidget;
    QWidget *page = content;
    if (m_kind == Kind::form) {
        // The grouped look: the content inside a framed group, whatever the window around.
        auto *group = new QGroupBox;
        auto *layout = new QVBoxLayout(group);
        layout->addWidget(content);
        page = group;
    }
    page->setParent(parent);
    page->setAccessibleName(m_tab.shownTitle());
    return page;
}

} // namespace KivApp
