#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace KivApp {

// The title and icon of one settings tab. A tab the application defines has its own title
// (the application's translation); the standard tabs carry a title the module translates.
class SettingsTabLabel
{
public:
    SettingsTabLabel(QString title, QString iconName);

    static SettingsTabLabel data();
    static SettingsTabLabel general();
    static SettingsTabLabel backups();
    static SettingsTabLabel appearance();
    static SettingsTabLabel text();
    static SettingsTabLabel shortcuts();

    const std::optional<QString> &title() const { return m_title; }
    const std::optional<QString> &titleInFramework() const { return m_titleInFramework; }
    const QString &iconName() const { return m_iconName; }

    // The title as shown: the application's translation of its own title, else the module's
    // translation of a standard one, else empty (the label is then the icon alone).
    QString shownTitle() const;
    QIcon icon() const;

private:
    struct InFramework { };
    SettingsTabLabel(InFramework, QString title, QString iconName);

    std::optional<QString> m_title;
    std::optional<QString> m_titleInFramework;
    QString m_iconName;
};

// One settings tab: its label, how its content is presented and what builds the content
// (afresh every time the page is made, so the page itself keeps no state).
class SettingsPage
{
public:
    enum class Kind {
        // The content sits in a grouped form.
        form,
        // The content is shown as it is.
        view,
    };

    SettingsPage(SettingsTabLabel tab, Kind kind, std::function<QWidget *()> buildView);

    const SettingsTabLabel &tab() const { return m_tab; }
    Kind kind() const { return m_kind; }
    // The page's widget, with the tab's title as its accessible name.
    QWidget *makeWidget(QWidget *parent = nullptr) const;

private:
    SettingsTabLabel m_tab;
    Kind m_kind;
    std::function<QWidget *()> m_buildView;
};

} // namespace KivApp
