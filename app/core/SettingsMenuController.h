#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>

#include <QAbstractButton>
class App;
class QAction;
class QWidget;

// The small menu behind a gear button: "Settings…" and "What's New". While plug-in updates are
// available, the "Settings" entry and the button say how many.
class SettingsMenuController : public QObject
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> openSettings; // keeps the settings window's current tab
        std::function<void()> openWhatsNew;
    };
    // The application's settings and What's New windows.
    static Actions defaultActions();
    // Those of the application object given, while it lives.
    static Actions actionsOf(App *app);

    explicit SettingsMenuController(Actions actions = defaultActions(), QObject *parent = nullptr);
    ~SettingsMenuController() override;

    QMenu *menu() const { return m_menu.get(); }
    QAction *settingsAction() const { return m_settings; }
    QAction *whatsNewAction() const { return m_whatsNew; }

    // The gear button: a click (on release) pops the menu up under it.
    QAbstractButton *button() const { return m_button; }
    void setButton(QAbstractButton *button);
    // Pops the menu up with its top-left corner at the bottom-left corner of `sender`.
    void showMenu(QWidget *sender);

    // The number of plug-in updates available; 0 shows no badge.
    int availableUpdateCount() const { return m_updateCount; }
    void setAvailableUpdateCount(int count);

    // Where showMenu() puts the menu's top-left corner, in screen coordinates.
    static QPoint menuPosition(const QWidget &sender);

private:
    Actions m_actions;
    std::unique_ptr<QMenu> m_menu;
    QAction *m_settings = nullptr;
    QAction *m_whatsNew = nullptr;
    QPointer<QAbstractButton> m_button;
    QString m_buttonToolTip;
    int m_updateCount = 0;
};
