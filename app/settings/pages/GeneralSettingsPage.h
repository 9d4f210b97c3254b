#pragma once

#include "app/settings/rows/SettingsRows.h"

#include <functional>

class GeneralWorkspaceSectionModel;
class QComboBox;
class QLabel;
class QPushButton;
class WorkspaceStore;

namespace KivApp {
class LaunchOnStartup;
}

// The General tab: launching at login, the appearance, the workspace that starts with the
// program, what happens when a workspace starts, and the terminal and file manager that
// resources use.
class GeneralSettingsPage : public SettingsFormPage
{
    Q_OBJECT

public:
    // Asks the user for a file (a non-modal file dialog on the applications folder) and
    // hands the chosen path on; nothing when cancelled. Tests replace it.
    using FileChooser = std::function<void(QWidget *parent, std::function<void(const QString &path)> chosen)>;

    explicit GeneralSettingsPage(WorkspaceStore &store, QWidget *parent = nullptr);

    GeneralWorkspaceSectionModel &model() const { return *m_model; }
    KivApp::LaunchOnStartup &launchOnStartup() const { return *m_launchOnStartup; }
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    static void chooseWithFileDialog(QWidget *parent, std::function<void(const QString &path)> chosen);

private:
    QWidget *makeLaunchAtLoginRow();
    QWidget *makeStartupWorkspaceRow();
    QWidget *makeApplicationRow(const QString &title, const QString &objectName, bool terminal);

    GeneralWorkspaceSectionModel *m_model;
    KivApp::LaunchOnStartup *m_launchOnStartup;
    FileChooser m_chooser;
};
