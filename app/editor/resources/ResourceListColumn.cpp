/*
 * Puts the resource list and its add menu together and ties them to the editor's selection. A
 * workspace change in the selection goes down to the list's controller and the add menu; a row
 * selected in the list goes back up as the selection's element. The controller is also the add
 * menu's delegate, so it receives what the menu adds, while the popover is only opened and closed
 * from here.
 */
#include "app/editor/resources/ResourceListColumn.h"

#include "app/editor/addmenu/AddWorkspaceElementMenuController.h"
#include "app/editor/addmenu/ResourceListAddPopover.h"
#include "app/editor/resources/ResourceListController.h"
#include "app/editor/resources/ResourceListRowDelegate.h"
#include "app/editor/resources/ResourceListView.h"
#include "app/editor/window/EditorSelection.h"
#include "app/resources/previews/PreviewController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

// The initialisers run in the order of the members in the header. The view needs the controller,
// and the popover needs both the add menu and the view's add button, so moving a member there
// could hand on a pointer that is not yet set.
ResourceListColumn::ResourceListColumn(const EditorContext &context, QWidget *parent)
    : ResourceColumn(parent)
    , m_selection(&context.selection)
    , m_controller(new ResourceListController(context.app, this))
    , m_view(new ResourceListView(
          *m_controller,
          // The run's preview controller is made on the first preview asked for, not with the list.
          [](const ActionTypePointer &kind, QObject *requester, const QSizeF &size,
              ResourceListRowDelegate::PreviewCompletion completion) {
              const std::shared_ptr<PreviewController> previews = PreviewController::shared();
              // The rows hear of previews made for other reasons too (held weakly, added once).
              if (auto *rows = qobject_cast<ResourceListRowDelegate *>(requester))
                  previews->delegates().add(rows);
              previews->loadPreview(kind, requester, size, false, std::move(completion));
          },
          this))
    , m_addMenu(new AddWorkspaceElementMenuController(AddWorkspaceElementMenuController::defaultServices(), this))
    , m_addPopover(new ResourceListAddPopover(m_addMenu, m_view->addButton(), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_addMenu->setDelegate(m_controller);
    ResourceListAddPopover *addPopover = m_addPopover;
    m_addMenu->onWillRunAddResourceCommand = [addPopover] { addPopover->close(); };
    m_addMenu->onDidAddElement = [addPopover] { addPopover->close(); };
    connect(m_view, &ResourceListView::addMenuRequested, m_addPopover, &ResourceListAddPopover::toggle);

    const auto showWorkspace = [this](const WorkspacePointer &workspace) {
        m_controller->setWorkspace(workspace);
        m_addMenu->setWorkspace(workspace);
        if (!workspace)
            m_addPopover->close();
    };
    // Run once by hand, because the signal tells only of later changes.
    showWorkspace(context.selection.workspace());
    connect(&context.selection, &EditorSelection::workspaceChanged, this, showWorkspace);
    connect(m_controller, &ResourceListController::selectedElementChanged, this,
        [this](const WorkspaceElementPointer &element) {
            // While the selection has already moved to another workspace and the list has not
            // followed, a row of the old workspace must not become the element of the new one.
            if (m_selection && m_controller->workspace() == m_selection->workspace())
                m_selection->setElement(element);
        });
    // Taken out of the context here, since the lambda outlives the constructor's reference to it.
    EditorNavigation *navigation = &context.navigation;
    connect(m_view, &ResourceListView::focusWorkspaceListRequested, this,
        [navigation](bool blockKeys) { navigation->moveFocusToWorkspaceList(blockKeys); });
}

ResourceListColumn::~ResourceListColumn()
{
    // Children go in the order they were made, the controller first: the views that call it
    // (the list ends an open delete question through it) go before it.
    delete m_addPopover;
    // Goes after the popover, which was built on this view's add button.
    delete m_view;
}

QAbstractItemView *ResourceListColumn::tableView() const
{
    return m_view->tableView();
}

// Searches the shown rows for this very object, then selects the row and scrolls to it. A null
// element, or one of another workspace, answers false and leaves the selection as it was.
bool ResourceListColumn::selectElement(const WorkspaceElementPointer &element)
{
    if (!element)
        return false;
    for (int row = 0; row < m_controller->rowCount(); ++row) {
        if (m_controller->element(row) == element) {
            m_controller->selectRow(row);
            m_view->tableView()->scrollTo(m_view->tableView()->model()->index(row, 0));
            return true;
        }
    }
    return false;
}

void ResourceListColumn::pasteProposedResource(int index)
{
    m_addPopover->close();
    // The index counts the resources built from what the clipboard holds now; without data nothing
    // is pasted.
    if (const QMimeData *mimeData = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard))
        m_controller->pasteProposedResource(index, *mimeData);
}
