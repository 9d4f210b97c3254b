#pragma once

#include "app/model/Workspace.h"
#include "app/models/search/SearchCommand.h"

#include <QList>
#include <QString>
#include <QStringList>

class App;

// What every built-in colon command shares: its keyword, description and icon, fixed when it
// is made, and the look-ups of workspaces by name. A name matches by exact, case-sensitive
// equality; when several workspaces share it, the first in store order is meant.
class BuiltInSearchCommand : public virtual SearchCommand
{
public:
    QString command() const override { return m_command; }
    QString about() const override { return m_about; }
    QIcon image() const override { return m_image; }

    static QStringList names(const QList<WorkspacePointer> &workspaces);
    static WorkspacePointer firstNamed(const QList<WorkspacePointer> &workspaces, const QString &name);

    // Brings the editor forward with its list focused; with a workspace, switches the list to
    // its workspaces and selects it there. Then hides the search window when the settings ask
    // for that.
    static void openEditor(App &app, const WorkspacePointer &workspace);

protected:
    BuiltInSearchCommand(QString command, QString about, const QString &imageName);

private:
    QString m_command;
    QString m_about;
    QIcon m_image;
};
