#pragma once

#include "app/editor/addmenu/AddWorkspaceElementMenuControllerDelegate.h"
#include "app/model/Action.h"
#include "app/model/Workspace.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ActionController;
class App;
class QItemSelectionModel;
class QMimeData;
class ResourceListModel;
class Separator;

// The flow of the editor's resource list, without widgets: the shown workspace's elements
// (ResourceListModel, which follows the workspace row by row) and the one selected row, the
// commands of a row's menu, the keys of the list, deleting after a question, duplicating,
// pasting proposed resources and taking new elements from the add menu.
//
// Commands of the row menu act on the row they are given (the clicked row) and do nothing for
// a row outside the list or, for the resource commands, a separator. Keys act on the selected
// row. While a delete question is open the list's keys are off, so a second Delete cannot ask
// again; the answer deletes the element that was asked about, found again by identity, never
// the row number it had.
//
// New elements of the add menu come in through AddWorkspaceElementMenuControllerDelegate.
// Every change goes to the workspace, whose store saves it through its throttle.
//
// Main-thread object.
class ResourceListController : public QObject, public AddWorkspaceElementMenuControllerDelegate
{
    Q_OBJECT

public:
    // Shows the delete question beside the row and answers it later (true: delete). Without
    // one, nothing is asked and nothing is deleted.
    using DeleteQuestion = std::function<void(const QString &question, int row, std::function<void(bool)> answer)>;
    // Shows a local item in the desktop's file manager.
    using Reveal = std::function<void(const QUrl &url)>;

    // One item of a row's menu.
    struct MenuItemState
    {
        bool visible = false;
        bool enabled = false;
        friend bool operator==(const MenuItemState &, const MenuItemState &) = default;
    };
    // The menu of a row. A resource row has the resource menu, its launch mode marked; a
    // separator row (or none) the separator menu (rename, duplicate, delete).
    struct RowMenu
    {
        bool isResourceMenu = false;
        std::optional<Action::Launch> markedLaunch;
        QString enableTitle; // "Disable" for an enabled resource, "Enable" otherwise
        QString quickLookTitle;
        MenuItemState quickLook;
        MenuItemState editAction;
        MenuItemState showInFileManager; // with its separator line
        MenuItemState copyURL;
        friend bool operator==(const RowMenu &, const RowMenu &) = default;
    };

    ResourceListController(App &app, QObject *parent = nullptr);
    ~ResourceListController() override;

    ResourceListModel &model() const { return *m_model; }
    QItemSelectionModel &selectionModel() const { return *m_selection; }

    WorkspacePointer workspace() const;
    // Shows the workspace's elements (none: an empty list); the selection is cleared.
    void setWorkspace(const WorkspacePointer &workspace);

    // The element of the row; none outside the list.
    WorkspaceElementPointer element(int row) const;
    ActionPointer resource(int row) const;
    int rowCount() const;
    // The selected row; none without a selection.
    std::optional<int> selectedRow() const;
    WorkspaceElementPointer selectedElement() const;
    // Selects the row (and makes it current); a row outside the list clears the selection.
    void selectRow(int row);

    RowMenu rowMenu(int row) const;
    // The title of the Quick Look item: the name, cut to its first 15 characters and "..."
    // when it has 16 or more, in quotes.
    static QString quickLookTitle(const QString &name);

    // Row-menu commands (the clicked row). Setting the launch mode, toggling whether the
    // resource runs on start and toggling whether it is enabled are each one change of the
    // row: resourceWillChange before the resource is touched, resourceDidChange after its
    // workspace and the store were told, once each, whatever they announce on the way.
    void setLaunch(int row, Action::Launch launch);
    void toggleAutomaticity(int row);
    void toggleEnabled(int row);
    // Runs the resource by hand; a missing target is offered for editing or deletion.
    void run(int row);
    void editPluginConfiguration(int row);
    // Asks the view to edit the row's name in place.
    void rename(int row);
    // Appends a copy at the end (a resource named "<name> (Copy)" with a new identifier),
    // selects it and asks for its name to be edited.
    void duplicate(int row);
    // Selects the row, then shows Quick Look for it.
    void quickLook(int row);
    void copyURL(int row);
    void showInFileManager(int row);
    // Asks, then deletes the row's element; the selection stays as it is.
    void deleteRow(int row);

    // Key commands (the selected row).
    void duplicateSelected();
    // Asks, then deletes the selected element; before the deletion the selection moves to the
    // row before it (after it when it is the first of several rows).
    void deleteSelected();
    void editSelectedPluginConfiguration();
    // Shows Quick Look when the selected element has something to preview.
    void showQuickLook();
    // Whether the list takes keys: off while a delete question is open.
    bool keysEnabled() const { return m_keysEnabled; }

    // The resource Quick Look shows for the selection: the selected resource when it has a
    // preview address; none otherwise.
    ActionPointer quickLookResource() const;

    // The delete question's text for the element.
    QString deleteQuestionText(const WorkspaceElement &element) const;
    void setDeleteQuestion(DeleteQuestion question) { m_deleteQuestion = std::move(question); }
    void setReveal(Reveal reveal) { m_reveal = std::move(reveal); }

    // Appends the index-th resource that the MIME data offers (one for every kind that
    // accepts it, in kind order) and asks for its name to be edited; nothing outside the offer.
    void pasteProposedResource(int index, const QMimeData &mimeData);
    // Appends the resource at the end of the shown workspace, made its delegate; with edit it
    // is selected and its name edited. Nothing without a workspace, or when it is listed already.
    void appendElement(const ActionPointer &action, bool edit) override;
    // Inserts the separator after the selected row, or at the end without a selection; with
    // edit it is selected and its title edited.
    void insertSeparator(const std::shared_ptr<Separator> &separator, bool edit) override;

Q_SIGNALS:
    // Around one row command's change of a resource, with the key of the stored value it
    // changes ("launch" for the launch mode and for running on start, "isEnabled").
    void resourceWillChange(const ActionPointer &resource, const QString &key);
    void resourceDidChange(const ActionPointer &resource, const QString &key);
    void workspaceChanged();
    void selectedElementChanged(const WorkspaceElementPointer &element);
    // The view starts editing the row's name (its text selected).
    void editRequested(int row);
    // The view shows Quick Look for the resource.
    void quickLookRequested(const ActionPointer &resource);
    // The selection changed: Quick Look, while it shows, follows to this resource, and hides
    // for none (a separator, or a resource without anything to preview).
    void quickLookResourceChanged(const ActionPointer &resource);
    void keysEnabledChanged(bool enabled);
    // The list lost its last element: the view moves the focus to the workspace list.
    void becameEmpty();

private:
    // Runs the change of the row's resource between the two notices; nothing for a separator
    // or a row outside the list.
    void changeResource(int row, const QString &key, const std::function<void(Action &)> &change);
    void askToDelete(const WorkspaceElementPointer &element, int row, bool moveSelection);
    void insertElement(const WorkspaceElementPointer &element, int index, bool edit);
    int rowOf(const WorkspaceElement *element) const;
    void setKeysEnabled(bool enabled);

    QPointer<App> m_app;
    ResourceListModel *m_model;
    QItemSelectionModel *m_selection;
    std::shared_ptr<ActionController> m_actionController;
    DeleteQuestion m_deleteQuestion;
    Reveal m_reveal;
    bool m_keysEnabled = true;
};
