#pragma once

#include "app/model/Workspace.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class WorkspaceStore;

// One application a settings pop-up offers: what is stored when it is chosen (a desktop-file
// id for the file manager, a path for the terminal) and the name shown. Two options are the
// same only when both are.
struct SettingsApplicationOption
{
    QString identifier;
    QString name;
    QIcon icon = {};

    bool operator==(const SettingsApplicationOption &other) const
    {
        return identifier == other.identifier && name == other.name;
    }
};

// What the General settings list: the active workspaces that can start with the program
// (kept current with the store), and the applications that can serve as terminal and as
// file manager, with the stored choices. Choosing an application from a file (the view's
// file dialog) goes through chooseTerminal() and chooseFileManager(). No widgets; main thread.
class GeneralWorkspaceSectionModel : public QObject
{
    Q_OBJECT

public:
    explicit GeneralWorkspaceSectionModel(WorkspaceStore &store, QObject *parent = nullptr);

    // The user's own choices ("defaultTerminalAppPath", "defaultFileManagerAppBundle",
    // "startupWorkspace"); empty for none: the desktop's own terminal and file manager (a value
    // of the original platform counts as that), no workspace. Setting empty removes the choice.
    static QString defaultTerminalPath();
    static void setDefaultTerminalPath(const QString &path);
    static QString defaultFileManagerBundleIdentifier();
    static void setDefaultFileManagerBundleIdentifier(const QString &identifier);
    static QString startupWorkspaceIdentifier();
    static void setStartupWorkspaceIdentifier(const QString &identifier);

    // The active workspaces (no templates, nothing archived) by name, equal names in store order.
    const QList<WorkspacePointer> &startupWorkspaces() const { return m_startupWorkspaces; }
    // The desktop's own terminal first (the stored default stands for it), then the
    // terminal emulators the desktop lists, by name, then a stored application the list lacks.
    const QList<SettingsApplicationOption> &terminalApplications() const { return m_terminalApplications; }
    // The desktop's own file manager first, ForkLift where installed, then a stored
    // application the desktop still knows.
    const QList<SettingsApplicationOption> &fileManagerApplications() const { return m_fileManagerApplications; }

    // A file chosen as terminal is stored as it is (a path that is no application then
    // shows no option as chosen).
    void chooseTerminal(const QString &path);
    // A file chosen as file manager counts only when it is an application with an
    // identifier; anything else changes nothing. Answers whether it was taken.
    bool chooseFileManager(const QString &path);

    void reloadStartupWorkspaces();
    void reloadTerminalApplications();
    void reloadFileManagerApplications();

    // The applications folder the file dialogs open on.
    static QString applicationsFolder();

Q_SIGNALS:
    void startupWorkspacesChanged();
    void terminalApplicationsChanged();
    void fileManagerApplicationsChanged();

private:
    WorkspaceStore *m_store;
    QList<WorkspacePointer> m_startupWorkspaces;
    QList<SettingsApplicationOption> m_terminalApplications;
    QList<SettingsApplicationOption> m_fileManagerApplications;
};
