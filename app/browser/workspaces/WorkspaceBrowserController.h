#pragma once

#include "app/browser/workspaces/BrowserStyle.h"
#include "app/model/Workspace.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QAbstractItemModel;
class QItemSelectionModel;
class WorkspaceBrowserModel;
class WorkspaceListModel;
class WorkspaceStore;
namespace platform {
class UserDefaults;
}

// What the browsers do with a chosen workspace, carried out by their owner: show its page,
// start it (through the application's workspace controller), or edit it in the editor.
class WorkspaceBrowserActions
{
public:
    virtual ~WorkspaceBrowserActions() = default;
    virtual void openWorkspace(const WorkspacePointer &workspace, int row) = 0;
    virtual void startWorkspace(const WorkspacePointer &workspace) = 0;
    // Null from the browser's Edit action when nothing is selected.
    virtual void editWorkspace(const WorkspacePointer &workspace) = 0;
    // The row to select when a form is shown; none selects the first row.
    virtual std::optional<int> initialSelectionRow() { return std::nullopt; }
};

// The state of the browser of all workspaces, shared by its list and its grid: the active
// workspaces in the order of the setting "sorting" (or of the sort actions, which are not
// stored), the style of the setting "browserStyle", which form is shown (the setting
// "browserViewStyle", written when the form changes), and one selection that both forms use,
// so that switching forms keeps the selected workspace. Clicks and keys of either form come here and
// become an open, a start or an edit for the owner (WorkspaceBrowserActions).
//
// Without widgets; main thread, like the store.
class WorkspaceBrowserController : public QObject
{
    Q_OBJECT

public:
    enum class Form { list, grid };
    Q_ENUM(Form)
    // The values the setting "sorting" stores.
    enum class Sorting { none = 0, name = 1, numberOfRuns = 2, lastOpen = 3 };
    Q_ENUM(Sorting)
    enum class Choice { none, open, start, edit };
    Q_ENUM(Choice)

    WorkspaceBrowserController(WorkspaceStore &store, platform::UserDefaults &settings, QObject *parent = nullptr);
    ~WorkspaceBrowserController() override;

    QAbstractItemModel *model() const;
    QItemSelectionModel *selectionModel() const { return m_selection; }

    const BrowserStyle &style() const { return m_style; }
    Sorting sorting() const { return m_sorting; }
    // The browser's sort actions: for this browser only, until the setting "sorting" changes.
    void setSorting(Sorting sorting);
    void clearSorting() { setSorting(Sorting::none); }
    void sortByName() { setSorting(Sorting::name); }
    void sortByUsage() { setSorting(Sorting::numberOfRuns); }
    Form form() const { return m_form; }
    void setForm(Form form);

    WorkspaceBrowserActions *actions() const { return m_actions; }
    void setActions(WorkspaceBrowserActions *actions) { m_actions = actions; }

    // The selected row, -1 without one.
    int selectedRow() const;
    WorkspacePointer selectedWorkspace() const;
    WorkspacePointer workspace(int row) const;
    // The workspace's row; -1 when it is not shown.
    int row(const WorkspacePointer &workspace) const;
    // Makes exactly that row current and selected; out of range clears the selection.
    void selectRow(int row);
    // Selects the owner's initial row, else the first one; called when a form is shown.
    void selectInitialRow();
    // The Edit action: edits the selected workspace, reporting null without one.
    void editSelected();

    // What a click on a row does with these modifiers (Alt for Option, Ctrl for Command):
    // start with both held or when "openWorkspaceWithClick" is on, edit with Alt, else open.
    Choice clickChoice(Qt::KeyboardModifiers modifiers) const;
    // What a key does to the selected workspace: Return opens, Alt+Return edits, Ctrl+Alt+Return
    // starts; Down does the same with Ctrl, Alt or both, and plain Down is left to the view.
    static Choice keyChoice(int key, Qt::KeyboardModifiers modifiers);

    void clickRow(int row, Qt::KeyboardModifiers modifiers);
    // True when the key was used; the view handles the others (moving the selection).
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // Opens, starts or edits the row's workspace (a row's menu); nothing for no row.
    void perform(Choice choice, int row);

Q_SIGNALS:
    void styleChanged();
    void formChanged();
    // The selection moved to a row.
    void selectedRowChanged(int row);

private:
    void readSettings();
    void readForm();

    platform::UserDefaults *m_settings;
    WorkspaceListModel *m_workspaces;
    WorkspaceBrowserModel *m_model;
    QItemSelectionModel *m_selection;
    WorkspaceBrowserActions *m_actions = nullptr;
    BrowserStyle m_style = BrowserStyle::compact();
    Sorting m_sorting = Sorting::none;
    Form m_form = Form::list;
};
