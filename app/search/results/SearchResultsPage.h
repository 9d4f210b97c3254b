#pragma once

#include "app/search/page/PreferencesButtonFade.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

class ActionCollection;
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
// The keyboard stays in the search field: the list never takes the focus. The commands on the
// selected row are the page's actions, whose keys act while the field has the keyboard in the
// active window; an action the selection does not allow is off, and its key goes on to the
// field. Up and Down move the selection, and Space after a lone colon completes the selected
// command: keys that belong to typing in the field, taken before it while the page is shown
// in the active window. Keys nothing uses are typed into the field. In the compact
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
    // The commands on the selected row, each one action with its keys: "open" (Return, Tab,
    // Ctrl+Down), "startWorkspace" (Ctrl+R, Ctrl+Alt+Return, Ctrl+Alt+Down), "showWorkspace"
    // (Ctrl+Return on a resource), "edit" (Alt+Return, Alt+Down, Ctrl+E), "editInOwnEditor"
    // (Alt+E), "editPluginConfiguration" (Ctrl+Meta+E) and "cancelSearch" (Escape: the text
    // cleared, or the window closed; off while an input method composes).
    ActionCollection &actions() const { return *m_actions; }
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
    void buildActions();
    void updateActions();
    void buildMenu();
    void applyMenuState();
    void updateMessage(const QString &message);

    SearchResultController *m_controller;
    ActionCollection *m_actions = nullptr;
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
