/*
 * Implements three editor columns that talk to each other through the shared EditorSelection
 * instead of directly. Selecting a row in the workspace list stores that workspace; the resource
 * list hears workspaceChanged and loads its elements; selecting one of those stores the element,
 * and the name label hears elementChanged and reloads. Selecting from code changes the view's
 * selection model, so it takes the same path as a click. Right and Left arrow keys are caught by
 * event filters on the views and turned into focus moves between the two lists.
 */
#include "app/editor/window/SimpleColumns.h"

#include "app/editor/window/EditorSelection.h"
#include "app/model/Action.h"
#include "app/model/Separator.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/ResourceListModel.h"
#include "app/models/WorkspaceListModel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace {

QListView *makeList(QWidget *parent, QAbstractItemModel *model, const QString &objectName, const QString &accessibleName)
{
    auto *view = new QListView(parent);
    view->setObjectName(objectName);
    view->setAccessibleName(accessibleName);
    // QAbstractItemView::setModel() installs a new selection model, so the constructors connect to
    // selectionModel() after this function has returned; a connection made before it would watch
    // the replaced one.
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setUniformItemSizes(true);
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return view;
}

// The keypad flag is masked out because macOS sets it on arrow key events. Right with just that
// flag passes, while Shift+Right keeps the Shift flag and is refused.
bool isPlainKey(const QKeyEvent *event, int key)
{
    return event->key() == key && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

SimpleWorkspaceColumn::SimpleWorkspaceColumn(const EditorContext &context, QWidget *parent)
    : WorkspaceColumn(parent)
    , m_selection(&context.selection)
    , m_navigation(&context.navigation)
    , m_model(new WorkspaceListModel(context.store, WorkspaceListModel::Filter::active, this))
    , m_view(makeList(this, m_model, QStringLiteral("workspaceTableView"), tr("Workspaces")))
{
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &SimpleWorkspaceColumn::selectionDidChange);
    m_view->installEventFilter(this);
}

QAbstractItemView *SimpleWorkspaceColumn::tableView() const
{
    return m_view;
}

bool SimpleWorkspaceColumn::selectWorkspace(const WorkspacePointer &workspace)
{
    // A null workspace and one the model does not list both end up as row -1, which returns false
    // and leaves the current selection alone.
    const int row = workspace ? m_model->row(*workspace) : -1;
    if (row < 0)
        return false;
    const QModelIndex index = m_model->index(row);
    // Changing the selection here triggers selectionDidChange(), which writes the EditorSelection;
    // this method does not have to set it itself.
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(index);
    return true;
}

void SimpleWorkspaceColumn::selectionDidChange()
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // An empty selection is stored as a null workspace, so the other columns learn that nothing is
    // selected.
    m_selection->setWorkspace(rows.isEmpty() ? nullptr : m_model->workspace(rows.first()));
}

bool SimpleWorkspaceColumn::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, since the filter receives events of other kinds
    // that are not a QKeyEvent.
    if (watched == m_view && event->type() == QEvent::KeyPress
        && isPlainKey(static_cast<QKeyEvent *>(event), Qt::Key_Right)) {
        const WorkspacePointer workspace = m_selection->workspace();
        // Focus moves just when there are elements to move to. Otherwise the key goes on to the
        // base class and the list handles it as usual; returning true consumes it.
        if (workspace && !workspace->elements().isEmpty()) {
            m_navigation->moveFocusToResourceList();
            return true;
        }
    }
    return WorkspaceColumn::eventFilter(watched, event);
}

SimpleResourceColumn::SimpleResourceColumn(const EditorContext &context, QWidget *parent)
    : ResourceColumn(parent)
    , m_selection(&context.selection)
    , m_navigation(&context.navigation)
    , m_model(new ResourceListModel(&context.store, this))
    , m_view(makeList(this, m_model, QStringLiteral("actionTableView"), tr("Resources")))
{
    // The signal connected next reports later changes alone, so a workspace that is already
    // selected when the column is made has to be loaded here.
    m_model->setWorkspace(m_selection->workspace());
    connect(m_selection, &EditorSelection::workspaceChanged, this,
        [this](const WorkspacePointer &workspace) { m_model->setWorkspace(workspace); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &SimpleResourceColumn::selectionDidChange);
    m_view->installEventFilter(this);
}

QAbstractItemView *SimpleResourceColumn::tableView() const
{
    return m_view;
}

bool SimpleResourceColumn::selectElement(const WorkspaceElementPointer &element)
{
    // Searches the rows in order and compares the pointers themselves, so a copy with the same
    // contents does not match. When nothing matches, the selection and scroll position stay as
    // they were.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        if (m_model->element(index) == element) {
            m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            m_view->scrollTo(index);
            return true;
        }
    }
    return false;
}

void SimpleResourceColumn::selectionDidChange()
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    m_selection->setElement(rows.isEmpty() ? nullptr : m_model->element(rows.first()));
}

bool SimpleResourceColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress
        && isPlainKey(static_cast<QKeyEvent *>(event), Qt::Key_Left)) {
        m_navigation->moveFocusToWorkspaceList(false);
        return true;
    }
    return ResourceColumn::eventFilter(watched, event);
}

SimpleElementEditorColumn::SimpleElementEditorColumn(const EditorContext &context, QWidget *parent)
    : ElementEditorColumn(parent)
    , m_selection(&context.selection)
    , m_label(new QLabel(this))
{
    m_label->setObjectName(QStringLiteral("elementNameLabel"));
    // Names come from the user's workspaces: never markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    connect(m_selection, &EditorSelection::elementChanged, this, &SimpleElementEditorColumn::reload);
    // Shows the element that was selected before the column existed; elementChanged covers the
    // changes after that.
    reload();
}

void SimpleElementEditorColumn::reload()
{
    const WorkspaceElementPointer element = m_selection->element();
    QString text;
    // qobject_cast gives null for a null element as well as for another type, so no selection, or
    // an element that is neither an Action nor a Separator, leaves the text empty and clears the
    // label.
    if (const auto *action = qobject_cast<const Action *>(element.get()))
        text = action->name();
    else if (const auto *separator = qobject_cast<const Separator *>(element.get()))
        text = separator->title();
    m_label->setText(text);
    m_label->setAccessibleName(m_label->text());
}

QString SimpleElementEditorColumn::text() const
{
    return m_label->text();
}
