/*
 * Ties a data source to an item view through a TableViewItemModel it creates, and keeps one
 * selection, m_selectionIndexes, in step with both. A change in the view arrives in
 * viewSelectionChanged() and passes through setSelectionIndexes() to the source; a change in the
 * source takes the opposite way and ends in showSelectionInView(). The source's insert and remove
 * signals choose the next selected row and may start editing, move the focus or call onDelete.
 * Replacing the view, the source or the reordering setup ends in configureTableView(), and the old
 * selection connection must be cut before that call.
 */
#include "framework/controls/TableViewController.h"

#include "framework/foundation/table/Confirmation.h"
#include "framework/foundation/table/TableViewDataSourceProtocol.h"
#include "framework/foundation/table/TableViewItemModel.h"
#include "platform/Async.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMetaObject>

#include <algorithm>

namespace {

// Sorts the rows and drops repeats, so [3, 1, 3] becomes [1, 3]. Selections can then be compared
// as plain lists, and the first entry is the topmost row.
QList<int> normalized(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

TableViewController::TableViewController(QObject *parent)
    : QObject(parent)
{ }

TableViewController::~TableViewController()
{
    // The view may outlive the controller, while the model is the controller's child and goes with
    // it. The view is therefore taken off the model here, unless it has been given another one.
    if (m_tableView) {
        m_tableView->viewport()->removeEventFilter(this);
        if (m_model && m_tableView->model() == m_model)
            m_tableView->setModel(nullptr);
    }
}

void TableViewController::setConfiguration(Configuration configuration)
{
    // Only the columns are built into the model, so only they need a new one. The other settings
    // are read from m_configuration at the moment they are used.
    const bool columnsChanged = configuration.columns != m_configuration.columns;
    m_configuration = std::move(configuration);
    if (columnsChanged && m_dataSource)
        setDataSource(m_dataSource);
}

void TableViewController::setTableView(QAbstractItemView *view)
{
    if (m_tableView == view)
        return;
    if (m_tableView) {
        m_tableView->viewport()->removeEventFilter(this);
        // Otherwise a selection change in the old view would still call viewSelectionChanged(),
        // which reads the new view.
        if (m_tableView->selectionModel())
            m_tableView->selectionModel()->disconnect(this);
    }
    m_tableView = view;
    configureTableView();
}

// Can run repeatedly on the same view, after a change of view, source or reordering setup. It
// expects the caller to have disconnected the current selection model, since connecting twice
// would report each change twice.
void TableViewController::configureTableView()
{
    if (!m_tableView)
        return;
    QAbstractItemView *view = m_tableView;
    view->viewport()->removeEventFilter(this);
    view->viewport()->installEventFilter(this);
    // A different model gives the view a new selection model, so the selection is connected and
    // shown only after this line. With the same model the view keeps the selection model it had.
    view->setModel(m_model);
    if (auto *selection = view->selectionModel()) {
        connect(selection, &QItemSelectionModel::selectionChanged, this, &TableViewController::viewSelectionChanged);
        showSelectionInView();
    }
    const bool drags = !m_reordering.dragActions.empty();
    const bool drops = !m_reordering.dropActions.empty();
    view->setDragEnabled(drags);
    view->setAcceptDrops(drops);
    view->viewport()->setAcceptDrops(drops);
    view->setDropIndicatorShown(drops);
    // Dropped rows are inserted as new rows instead of overwriting the row they land on.
    view->setDragDropOverwriteMode(false);
    view->setDefaultDropAction(Qt::MoveAction);
    // Not InternalMove: its check is that the drag came from this widget, which says nothing
    // about the rows; the drop actions check the drag's table and rows themselves.
    view->setDragDropMode(drags && drops ? QAbstractItemView::DragDrop
            : drags                      ? QAbstractItemView::DragOnly
            : drops                      ? QAbstractItemView::DropOnly
                                         : QAbstractItemView::NoDragDrop);
}

void TableViewController::setDataSource(std::shared_ptr<TableViewDataSourceProtocol> dataSource)
{
    // Needed even when the same source comes back, as it does from setConfiguration(): the
    // connections below would otherwise be doubled.
    if (m_dataSource)
        m_dataSource->disconnect(this);
    // The old model is kept until configureTableView() has moved the view to the new one, and is
    // deleted last.
    QPointer<TableViewItemModel> oldModel = m_model;
    m_dataSource = std::move(dataSource);
    m_model = nullptr;
    if (m_dataSource) {
        // The model connects to the source first, so the view has its rows before the
        // controller selects, edits or focuses them.
        m_model = new TableViewItemModel(m_dataSource, m_configuration.columns, this);
        m_model->setReorderingConfiguration(m_reordering);
        auto *source = m_dataSource.get();
        connect(source, &TableViewDataSourceProtocol::itemsInserted, this, &TableViewController::didInsertItems);
        connect(source, &TableViewDataSourceProtocol::itemRemoved, this, &TableViewController::didRemoveItem);
        connect(source, &TableViewDataSourceProtocol::selectionChanged, this, [this](const QList<int> &rows) {
            setSelectionIndexes(rows);
            showSelectionInView();
        });
        // Inserts, moves and resets move the view's selection without telling it; the
        // controller reads it again after each.
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &TableViewController::viewSelectionChanged);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TableViewController::viewSelectionChanged);
        connect(m_model, &QAbstractItemModel::rowsMoved, this, &TableViewController::viewSelectionChanged);
        connect(m_model, &QAbstractItemModel::modelReset, this, &TableViewController::viewSelectionChanged);
        // Emptied first, so a source with rows 2 and 5 selected is announced even if the previous
        // source had the same rows selected.
        m_selectionIndexes.clear();
        setSelectionIndexes(m_dataSource->selectionIndexes());
    }
    // Replacing a view's model does not delete its old selection model, so the connection to it is
    // cut by hand.
    if (m_tableView && m_tableView->selectionModel())
        m_tableView->selectionModel()->disconnect(this);
    configureTableView();
    delete oldModel;
}

void TableViewController::setReorderingConfiguration(ReorderingConfiguration configuration)
{
    m_reordering = std::move(configuration);
    if (m_model)
        m_model->setReorderingConfiguration(m_reordering);
    // The model stays the same here, and so does the view's selection model; without this,
    // configureTableView() would add a second connection to it.
    if (m_tableView && m_tableView->selectionModel())
        m_tableView->selectionModel()->disconnect(this);
    configureTableView();
}

// The one place where m_selectionIndexes takes new rows and listeners are told. The new rows are
// stored before the signal, so a listener that reads the selection, or sets the same rows again,
// finds them in place. The view is not touched: a caller that does not start from the view follows
// up with showSelectionInView().
void TableViewController::setSelectionIndexes(QList<int> rows)
{
    rows = normalized(std::move(rows));
    const bool changed = rows != m_selectionIndexes;
    m_selectionIndexes = rows;
    if (changed)
        Q_EMIT selectionIndexesChanged(m_selectionIndexes);
    // Handed on only when the source differs, which ends the echo source -> controller -> source.
    if (m_dataSource && m_dataSource->selectionIndexes() != rows)
        m_dataSource->setSelectionIndexes(rows);
}

// With several rows selected this is the topmost one, because the list is kept sorted.
std::optional<int> TableViewController::selectedIndex() const
{
    if (m_selectionIndexes.isEmpty())
        return std::nullopt;
    return m_selectionIndexes.first();
}

void TableViewController::reloadData()
{
    if (m_tableView)
        m_tableView->reset();
}

void TableViewController::addItem()
{
    if (m_dataSource)
        m_dataSource->addItem();
}

void TableViewController::appendItem()
{
    if (m_dataSource)
        m_dataSource->appendItem();
}

void TableViewController::deleteSelectedItem()
{
    if (const auto row = selectedIndex())
        deleteItem(*row);
}

// Takes only an index of the controller's own model; the row number of another model, such as a
// sorting proxy, could mean a different item.
void TableViewController::deleteClickedItem(const QModelIndex &index)
{
    if (index.isValid() && m_model && index.model() == m_model)
        deleteItem(index.row());
}

void TableViewController::deleteItem(int row)
{
    if (row < 0 || !m_dataSource)
        return;
    const std::shared_ptr<TableViewItem> item = m_dataSource->tableViewItem(row);
    if (!item)
        return;
    // Without a confirmation the row cannot have shifted in the meantime, so it is deleted
    // directly by number.
    if (!m_configuration.deleteConfirmation) {
        m_dataSource->deleteItem(row);
        return;
    }
    // The answer may come after the list changed: it deletes the item asked about, wherever
    // it is then, and nothing when it is gone.
    std::weak_ptr<TableViewItem> asked = item;
    m_configuration.deleteConfirmation->run({item}, platform::whileAlive(this, [this, asked](bool confirmed) {
        if (!confirmed || !m_dataSource)
            return;
        const auto stillThere = asked.lock();
        // If the question was about row 4 and two rows above it have gone since, the item is found
        // at row 2 and deleted there.
        const int current = stillThere ? m_dataSource->indexOf(stillThere.get()) : -1;
        if (current >= 0)
            m_dataSource->deleteItem(current);
    }));
}

void TableViewController::selectAndActivateItem(int row)
{
    if (!m_dataSource || row < 0 || row >= m_dataSource->count())
        return;
    // The selection is settled before onClick runs, so a handler that asks for selectedIndex()
    // gets this row. onClick runs even when the row was selected already.
    setSelectionIndexes({row});
    showSelectionInView();
    if (onClick)
        onClick(row);
}

// Acts on the selection, not on the pointer position: with a selected row it reports the topmost
// one, and only with nothing selected may it append an item.
void TableViewController::doubleClick()
{
    if (const auto row = selectedIndex()) {
        if (onClick)
            onClick(*row);
        return;
    }
    if (m_configuration.allowDoubleClickToAppend && m_dataSource)
        m_dataSource->appendItem();
}

bool TableViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Handled once the view has taken the click: its press has selected the row under it.
    if (event->type() == QEvent::MouseButtonDblClick && m_tableView && watched == m_tableView->viewport())
        QMetaObject::invokeMethod(this, &TableViewController::doubleClick, Qt::QueuedConnection);
    // The event is not consumed, so the view still handles the double click itself.
    return QObject::eventFilter(watched, event);
}

void TableViewController::didInsertItems(int at, int count, bool canEditOrFocus)
{
    // Selects the first new row whatever canEditOrFocus says: three items inserted at 5 leave row
    // 5 selected.
    selectRowInView(at);
    // An empty insert leaves row `at` to the item that was there: it is not edited.
    if (!canEditOrFocus || count == 0)
        return;
    const AfterInsert &after = m_configuration.afterInsert;
    if (after.selectRow)
        selectRowInView(at);
    if (after.edit && m_dataSource) {
        // Edited once the view has laid out the new row; the row is found again by its item.
        std::weak_ptr<TableViewItem> inserted = m_dataSource->tableViewItem(at);
        const int column = after.editingColumn;
        QMetaObject::invokeMethod(
            this,
            [this, inserted, column] {
                const auto item = inserted.lock();
                if (!item || !m_tableView || !m_model || !m_dataSource)
                    return;
                const QModelIndex index = m_model->index(m_dataSource->indexOf(item.get()), column);
                // edit() logs a warning when an item cannot be edited, so the flag is checked
                // first. An item that has gone in the meantime ends at the weak pointer or at the
                // invalid index.
                if (index.isValid() && (index.flags() & Qt::ItemIsEditable))
                    m_tableView->edit(index);
            },
            Qt::QueuedConnection);
    }
    if (after.takeFocus && m_tableView && m_model) {
        const QModelIndex index = m_model->index(at, 0);
        if (index.isValid()) {
            m_tableView->setFocus(Qt::OtherFocusReason);
            // NoUpdate moves the keyboard position to the new row and leaves the selection as it
            // is.
            m_tableView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
    }
}

void TableViewController::didRemoveItem(int row)
{
    if (m_model) {
        // The model has already taken the row out, as it is connected to the source ahead of the
        // controller. Removing row 1 of 5 selects the row that moved up into place 1; removing row
        // 4, the last, gives min(3, 4) = 3. An emptied list selects nothing.
        const int rows = m_model->rowCount();
        if (rows > 0)
            selectRowInView(std::min(rows - 1, row));
    }
    // Runs after the new selection is made, and gets the number the row had before it was removed.
    if (onDelete)
        onDelete(row);
}

// With a view, the row is selected there and comes back through viewSelectionChanged(); without
// one, it is stored directly. A row outside the model is ignored.
void TableViewController::selectRowInView(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    if (m_tableView && m_tableView->selectionModel()) {
        m_tableView->selectionModel()->setCurrentIndex(
            m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    setSelectionIndexes({row});
}

void TableViewController::viewSelectionChanged()
{
    // While showSelectionInView() is applying rows, the view's signal is only an echo. Reading it
    // back would drop selected rows the model does not have yet from m_selectionIndexes.
    if (m_applyingSelection || !m_tableView || !m_tableView->selectionModel())
        return;
    QList<int> rows;
    const QModelIndexList selected = m_tableView->selectionModel()->selectedIndexes();
    // There is one index per selected cell, so a row of three columns can appear three times;
    // setSelectionIndexes() removes the repeats.
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    setSelectionIndexes(rows);
}

void TableViewController::showSelectionInView()
{
    if (!m_tableView || !m_model || !m_tableView->selectionModel())
        return;
    QItemSelection selection;
    const int rows = m_model->rowCount();
    const int lastColumn = m_model->columnCount() - 1;
    for (int row : std::as_const(m_selectionIndexes)) {
        // Each row is selected from its first to its last column, and rows beyond the end of the
        // model are left out.
        if (row < rows)
            selection.select(m_model->index(row, 0), m_model->index(row, lastColumn));
    }
    QItemSelectionModel *model = m_tableView->selectionModel();
    // Nothing is applied when the view already shows these ranges, which spares it a needless
    // clear and reselect.
    if (model->selection() == selection)
        return;
    m_applyingSelection = true;
    model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_applyingSelection = false;
}
