/*
 * Builds the nested splitters and page stacks around three factory-made columns, then lets the
 * selection decide which pages show. Both selection signals lead to showPanesForSelection(), which
 * picks one of three states from what is selected at that moment, so a repeated call does no harm.
 * Revealing an element goes the other way: select() asks the columns to select. Moving the focus
 * to the workspace list can start a timer, and while it runs the event filter swallows the keys
 * sent to that list.
 */
#include "app/editor/window/EditorSplitView.h"

#include "app/core/App.h"
#include "app/editor/notes/ResourceNotesSplit.h"
#include "app/editor/window/EditorSelection.h"
#include "app/model/WorkspaceStore.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

std::chrono::milliseconds &keyBlockIntervalValue()
{
    // One value for the whole process, shared by all split views; the reference lets the setter
    // write it.
    static std::chrono::milliseconds interval(500);
    return interval;
}

QLabel *placeholder(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // Disabled so that the text is drawn in the muted colours of the palette.
    label->setEnabled(false);
    return label;
}

} // namespace

EditorSplitView::EditorSplitView(App &app, const EditorColumnFactories &factories, QWidget *parent)
    : QWidget(parent)
    , m_app(&app)
    , m_selection(new EditorSelection(app.workspaceStore(), this))
{
    setObjectName(QStringLiteral("editorSplitView"));
    // The columns receive this view while it is half built. A factory must not move the focus yet:
    // m_resourceColumn and m_keyBlock, which those methods dereference, are still null when the
    // first one runs.
    const EditorContext context {app, app.workspaceStore(), *m_selection, *this};

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("editorSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_workspaceColumn = factories.workspaces(context, m_splitter);
    m_workspaceColumn->setMinimumWidth(180);
    m_splitter->addWidget(m_workspaceColumn);

    m_workspaceTabs = new QStackedWidget(m_splitter);
    m_workspaceTabs->setObjectName(QStringLiteral("workspaceTabView"));
    m_workspaceSplitter = new QSplitter(Qt::Horizontal, m_workspaceTabs);
    m_workspaceSplitter->setObjectName(QStringLiteral("workspaceSplitView"));
    m_workspaceSplitter->setChildrenCollapsible(false);
    m_resourceColumn = factories.resources(context, m_workspaceSplitter);
    m_resourceColumn->setMinimumWidth(220);
    m_workspaceSplitter->addWidget(new ResourceNotesSplit(context, m_resourceColumn, m_workspaceSplitter));

    m_elementTabs = new QStackedWidget(m_workspaceSplitter);
    m_elementTabs->setObjectName(QStringLiteral("workspaceElementTabView"));
    // The order of adding gives the page numbers, and ElementTab relies on it: the placeholder is
    // 0 (nothing), the editor 1 (action).
    m_elementTabs->addWidget(placeholder(QStringLiteral("nothingSelectedPage"), tr("No Selection"), m_elementTabs));
    m_elementColumn = factories.elementEditor(context, m_elementTabs);
    m_elementTabs->addWidget(m_elementColumn);
    m_elementTabs->setMinimumWidth(240);
    m_workspaceSplitter->addWidget(m_elementTabs);
    m_workspaceSplitter->setStretchFactor(0, 1);
    m_workspaceSplitter->setStretchFactor(1, 1);

    // Here the real page comes first: WorkspaceTab has workspace as 0 and empty as 1.
    m_workspaceTabs->addWidget(m_workspaceSplitter);
    m_workspaceTabs->addWidget(
        placeholder(QStringLiteral("noWorkspaceSelectedPage"), tr("No Workspace Selected"), m_workspaceTabs));
    m_splitter->addWidget(m_workspaceTabs);
    // Extra width goes to the workspace page when the window grows; the workspace list keeps its
    // own.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    m_keyBlock = new QTimer(this);
    m_keyBlock->setSingleShot(true);
    // A column may have no table view; its keys are then not filtered.
    if (QAbstractItemView *workspaces = m_workspaceColumn->tableView())
        workspaces->installEventFilter(this);

    connect(m_selection, &EditorSelection::workspaceChanged, this, &EditorSplitView::showPanesForSelection);
    connect(m_selection, &EditorSelection::elementChanged, this, [this](const WorkspaceElementPointer &element) {
        // A pane that lost its element is not left showing it.
        if (!element && m_elementColumn)
            m_elementColumn->reload();
        showPanesForSelection();
    });
    // The signals tell of changes only, so the starting state is applied by hand.
    showPanesForSelection();
}

EditorSplitView::~EditorSplitView() = default;

EditorSplitView::WorkspaceTab EditorSplitView::workspaceTab() const
{
    return WorkspaceTab(m_workspaceTabs->currentIndex());
}

EditorSplitView::ElementTab EditorSplitView::elementTab() const
{
    return ElementTab(m_elementTabs->currentIndex());
}

bool EditorSplitView::isResourceListShown() const
{
    // isHidden() tells of an explicit hide, so the answer also holds before the window is shown,
    // when isVisible() would be false.
    return workspaceTab() == WorkspaceTab::workspace && !m_resourceColumn->isHidden();
}

void EditorSplitView::showPanesForSelection()
{
    // The element is asked about first: a workspace is normally selected along with it, and the
    // other order would stop at the page without an editor.
    if (m_selection->isAnyElementSelected())
        showActionSelected();
    else if (m_selection->isAnyWorkspaceSelected())
        showWorkspaceSelected();
    else
        showNoWorkspaceSelected();
}

void EditorSplitView::showNoWorkspaceSelected()
{
    m_workspaceColumn->show();
    m_resourceColumn->hide();
    m_workspaceTabs->setCurrentIndex(int(WorkspaceTab::empty));
}

void EditorSplitView::showWorkspaceSelected()
{
    // showNoWorkspaceSelected() hides the column itself, so turning the page back would not be
    // enough to bring it up again.
    m_resourceColumn->show();
    m_workspaceTabs->setCurrentIndex(int(WorkspaceTab::workspace));
    m_elementTabs->setCurrentIndex(int(ElementTab::nothing));
}

void EditorSplitView::showActionSelected()
{
    m_resourceColumn->show();
    m_workspaceTabs->setCurrentIndex(int(WorkspaceTab::workspace));
    m_elementTabs->setCurrentIndex(int(ElementTab::action));
}

bool EditorSplitView::select(const WorkspaceElementPointer &element)
{
    if (!element)
        return false;
    WorkspacePointer holder;
    for (const WorkspacePointer &workspace : m_app->workspaceStore().workspaces()) {
        // Compares pointers, so this very object must be in the list.
        if (workspace->elements().contains(element)) {
            holder = workspace;
            break;
        }
    }
    // The workspace goes first because EditorSelection refuses an element that is not in the
    // selected workspace.
    if (!holder || !m_workspaceColumn->selectWorkspace(holder))
        return false;
    return m_resourceColumn->selectElement(element);
}

void EditorSplitView::moveFocusToResourceList()
{
    QAbstractItemView *view = m_resourceColumn->tableView();
    if (!view)
        return;
    view->setFocus(Qt::OtherFocusReason);
    QAbstractItemModel *model = view->model();
    // An empty list still gets the focus, but there is no first row to select.
    if (model && model->rowCount(view->rootIndex()) > 0 && view->selectionModel()) {
        view->selectionModel()->setCurrentIndex(
            model->index(0, 0, view->rootIndex()), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void EditorSplitView::moveFocusToWorkspaceList(bool blockKeys)
{
    // Starting a running timer begins it anew: with 500 ms, a second call after 300 ms keeps the
    // keys blocked until 800 ms after the first.
    if (blockKeys)
        m_keyBlock->start(keyBlockInterval());
    if (QAbstractItemView *view = m_workspaceColumn->tableView())
        view->setFocus(Qt::OtherFocusReason);
}

bool EditorSplitView::isBlockingWorkspaceKeys() const
{
    return m_keyBlock->isActive();
}

bool EditorSplitView::eventFilter(QObject *watched, QEvent *event)
{
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // Returning true ends the event here. Releases are dropped as well as presses, and keys sent
    // to other widgets are not touched.
    if (isKey && m_keyBlock->isActive() && m_workspaceColumn && watched == m_workspaceColumn->tableView())
        return true;
    return QWidget::eventFilter(watched, event);
}

std::chrono::milliseconds EditorSplitView::keyBlockInterval()
{
    return keyBlockIntervalValue();
}

void EditorSplitView::setKeyBlockInterval(std::chrono::milliseconds interval)
{
    // Read at the next blocking call; a block already running keeps the length it started with.
    keyBlockIntervalValue() = interval;
}
