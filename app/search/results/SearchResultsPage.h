#pragma once

#include "app/search/page/PreferencesButtonFade.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

class App;
class QAction;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPropertyAnimation;
class FlatButton;
class ToolbarLikeButton;
class QTimer;
class SearchResultController;
class SettingsMenuController;
namespace platform {
class UserDefaults;
}

// The results page of the search window: the search field over the list of results, the
// message over an empty list, and the Edit and settings buttons. The flow is the controller's;
// the page forwards what the user does.
//
// The keyboard stays in the search field: the list never takes the focus, and the keys of the
// results (arrows, Return, Tab, Escape, the command keys) go to the controller while the page
// is shown in the active window; keys it does not use are typed into the field. In the compact
// style of the workspace browser (the setting "showCompactBrowser") the buttons are hidden;
// the settings button shows while the mouse moves over the page and fades out after a pause.
class SearchResultsPage : public QWidget
{
    Q_OBJECT

public:
    SearchResultsPage(SearchResultController &controller, App *app, platform::UserDefaults &settings,
        QWidget *parent = nullptr);
    ~SearchResultsPage() override;

    SearchResultController &controller() const { return *m_controller; }
    QLineEdit *searchField() const { return m_searchField; }
    QListView *tableView() const { return m_tableView; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QMenu *resourceEditMenu() const { return m_menu; }
    // The settings button's menu: "Settings…" and "What's New".
    SettingsMenuController *settingsMenu() const { return m_settingsMenu; }

    // How long the settings button stays after the mouse stopped (3 s) and how long it fades
    // out (1 s), in the compact style; tests shorten them.
    std::chrono::milliseconds preferencesButtonHideDelay() const { return m_preferencesFade->hideDelay(); }
    void setPreferencesButtonHideDelay(std::chrono::milliseconds delay) { m_preferencesFade->setHideDelay(delay); }
    std::chrono::milliseconds preferencesButtonFadeDuration() const { return m_preferencesFade->fadeDuration(); }
    void setPreferencesButtonFadeDuration(std::chrono::milliseconds duration)
    {
        m_preferencesFade->setFadeDuration(duration);
    }

    // The buttons as the setting "showCompactBrowser" asks: hidden in the compact style.
    // Nothing when the setting holds no Bool.
    void updateButtonsVisibility();
    // Makes the context menu ready for the row: its items shown and enabled as the row allows.
    // False, and nothing changed, for a row without a menu (a command row, no row).
    bool prepareMenu(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildMenu();
    void applyMenuState();
    void updateMessage(const QString &message);

    SearchResultController *m_controller;
    QPointer<App> m_app;
    platform::UserDefaults *m_settings;
    QLineEdit *m_searchField = nullptr;
    QListView *m_tableView = nullptr;
    QLabel *m_messageLabel = nullptr;
    FlatButton *m_editButton = nullptr;
    ToolbarLikeButton *m_preferencesButton = nullptr;
    SettingsMenuController *m_settingsMenu = nullptr;
    PreferencesButtonFade *m_preferencesFade = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_startItem = nullptr;
    QAction *m_startSeparator = nullptr;
    QAction *m_editItem = nullptr;
    QAction *m_editActionItem = nullptr;
    QAction *m_editShortcutItem = nullptr;
    QAction *m_showInFileManagerSeparator = nullptr;
    QAction *m_showInFileManagerItem = nullptr;
    QAction *m_copyURLItem = nullptr;
    bool m_composing = false;
};
