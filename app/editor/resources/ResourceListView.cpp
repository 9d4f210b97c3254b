/*
 * Shows a workspace's resources as a list and turns keys, clicks, menus and drags into calls on a
 * ResourceListController, which supplies the model and the selection. ResourceListTableView
 * handles input on the rows; ResourceListView surrounds it with the add button, the delete
 * question and the Quick Look window. The controller's signals bring back requests for name
 * editing, previews and focus changes. A delete question arrives through a function that the view
 * hands over in its constructor and takes back in its destructor. Its answer waits in
 * m_pendingAnswer until the popover finishes or is dismissed, another question replaces it, or the
 * view is destroyed.
 */
#include "app/editor/resources/ResourceListView.h"

#include "app/editor/add/ResourceDrops.h"
#include "app/editor/resources/ResourceListController.h"
#include "app/models/ResourceListModel.h"
#include "app/models/RowDrag.h"
#include "app/resources/mimedata/DraggedResource.h"
#include "app/search/page/QuickLook.h"
#include "framework/controls/ActionCollection.h"
#include "framework/controls/DeletePopoverController.h"
#include "framework/controls/DeletePopoverPane.h"
#include "framework/controls/PopoverController.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

ResourceListTableView::ResourceListTableView(ResourceListController &controller, QWidget *parent)
    : QListView(parent)
    , m_controller(&controller)
    , m_dragRunner([this](std::unique_ptr<QMimeData> data, Qt::DropActions offered) {
        auto *drag = new QDrag(this);
        // setMimeData() takes ownership of the data, hence release(). Qt deletes the QDrag itself
        // after the drag.
        drag->setMimeData(data.release());
        drag->exec(offered, Qt::CopyAction);
    })
{
    setObjectName(QStringLiteral("tableView"));
    setAccessibleName(tr("Resources"));
    // The model is set first: a view refuses a selection model that works on a different model
    // than its own.
    setModel(&controller.model());
    // The controller's selection: the flow and the view agree on the selected row.
    QItemSelectionModel *own = selectionModel();
    setSelectionModel(&controller.selectionModel());
    // setModel() made this one for the view, and setSelectionModel() leaves the old one alive.
    // Deleting it after the swap means the view never holds a freed pointer.
    delete own;
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    addCommands();
}

void ResourceListTableView::addCommands()
{
    m_actions = new ActionCollection(this);
    // Wraps a controller command that takes no arguments. The weak pointer is tested at each call,
    // since the controller may be gone by then.
    const auto onSelection = [this](void (ResourceListController::*command)()) {
        return [this, command] {
            if (m_controller)
                (m_controller.data()->*command)();
        };
    };
    m_actions->addAction(QStringLiteral("duplicate"), tr("Duplicate"), {QKeySequence(Qt::CTRL | Qt::Key_D)}, this,
        onSelection(&ResourceListController::duplicateSelected));
    m_actions->addAction(QStringLiteral("editPluginConfiguration"), tr("Edit Plug-in Configuration"),
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E), QKeySequence(Qt::CTRL | Qt::META | Qt::Key_E)}, this,
        onSelection(&ResourceListController::editSelectedPluginConfiguration));
    m_actions->addAction(QStringLiteral("quickLook"), tr("Quick Look"), {QKeySequence(Qt::Key_Space)}, this,
        &ResourceListTableView::quickLookToggleRequested);
    // Delete acts whatever else is held. In a name editor the keys are the editor's: the
    // list's shortcuts act only while the list itself has the keyboard.
    QList<QKeySequence> deleteKeys = ActionCollection::withAnyModifiers(Qt::Key_Delete);
    deleteKeys.append(ActionCollection::withAnyModifiers(Qt::Key_Backspace));
    m_actions->addAction(QStringLiteral("delete"), tr("Delete"), deleteKeys, this,
        onSelection(&ResourceListController::deleteSelected));
    m_actions->addAction(QStringLiteral("focusWorkspaceList"), tr("Workspace List"), {QKeySequence(Qt::Key_Left)},
        this, &ResourceListTableView::focusWorkspaceListRequested);
    // A delete question is open: no command acts.
    m_actions->setEnabled(m_controller->keysEnabled());
    connect(m_controller, &ResourceListController::keysEnabledChanged, m_actions, &ActionCollection::setEnabled);
    // A row command changed its resource: that row is painted again (its enabled look).
    connect(m_controller, &ResourceListController::resourceDidChange, this, [this](const ActionPointer &resource) {
        // The signal names the resource, not its row, so the rows are searched. A resource that is
        // not in the list matches none, and nothing is painted.
        for (int row = 0; row < m_controller->rowCount(); ++row) {
            if (m_controller->element(row) == resource)
                update(model()->index(row, 0));
        }
    });
}

void ResourceListTableView::keyPressEvent(QKeyEvent *event)
{
    // A delete question is open: the commands are off, and no other key reaches the list
    // either (no arrow moves the selection away from the row asked about).
    if (!m_controller->keysEnabled()) {
        // Accepted rather than ignored: an ignored key event would travel on to the parent widget.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ResourceListTableView::mousePressEvent(QMouseEvent *event)
{
    // The row menu acts on the clicked row; the selection stays where it is.
    if (event->button() == Qt::RightButton) {
        // The base class would select the row on this press. The context menu comes as an event of
        // its own, so stopping here does not stop the menu.
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void ResourceListTableView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex clicked = indexAt(event->pos());
    if (!clicked.isValid())
        return;
    QMenu *menu = makeRowMenu(clicked.row(), this);
    if (!menu)
        return;
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

QMenu *ResourceListTableView::makeRowMenu(int row, QWidget *parent)
{
    if (!m_controller->element(row))
        return nullptr;
    // Read once: titles, marks and visibility show the row as it was when the menu was built, so a
    // menu is made afresh for each opening.
    const ResourceListController::RowMenu state = m_controller->rowMenu(row);
    auto *menu = new QMenu(parent);
    ResourceListController *controller = m_controller;
    const auto add = [menu, controller, row](const QString &name, const QString &title,
                         void (ResourceListController::*command)(int)) {
        QAction *action = menu->addAction(title);
        action->setObjectName(name);
        // The controller is the context: a menu still open when it went does nothing.
        QObject::connect(action, &QAction::triggered, controller, [controller, command, row] {
            (controller->*command)(row);
        });
        return action;
    };
    if (!state.isResourceMenu) {
        menu->setObjectName(QStringLiteral("separatorMenu"));
        add(QStringLiteral("renameMenuItem"), tr("Rename"), &ResourceListController::rename);
        add(QStringLiteral("duplicateMenuItem"), tr("Duplicate"), &ResourceListController::duplicate);
        menu->addSeparator();
        add(QStringLiteral("deleteMenuItem"), tr("Delete"), &ResourceListController::deleteRow);
        return menu;
    }
    menu->setObjectName(QStringLiteral("actionMenu"));
    add(QStringLiteral("startMenuItem"), tr("Run"), &ResourceListController::run);
    QAction *edit = add(QStringLiteral("editActionMenuItem"), tr("Edit Action…"),
        &ResourceListController::editPluginConfiguration);
    edit->setVisible(state.editAction.visible);
    edit->setEnabled(state.editAction.enabled);
    add(QStringLiteral("renameMenuItem"), tr("Rename"), &ResourceListController::rename);
    menu->addSeparator();

    QMenu *launch = menu->addMenu(tr("Launch"));
    launch->menuAction()->setObjectName(QStringLiteral("launchMenuItem"));
    auto *modes = new QActionGroup(launch);
    const struct
    {
        const char16_t *name;
        QString title;
        Action::Launch launch;
    } launchItems[] = {
        {u"launchManuallyItem", tr("Manually"), Action::Launch::manually},
        {u"launchOnStartItem", tr("On Start"), Action::Launch::onStart},
        {u"launchOnFinishItem", tr("On Finish"), Action::Launch::onFinish},
    };
    for (const auto &item : launchItems) {
        QAction *action = launch->addAction(item.title);
        action->setObjectName(QString::fromUtf16(item.name));
        action->setCheckable(true);
        // Set before toggled is connected, so the first mark does not call setLaunch(). If onStart
        // is marked and the user picks "On Finish", the group's unchecking arrives as false and is
        // skipped, and only the true from onFinish sets a mode.
        action->setChecked(state.markedLaunch == item.launch);
        modes->addAction(action);
        // Copied because item refers to a local array that is gone when the handler runs.
        const Action::Launch mode = item.launch;
        // Checking an item (by a click, a key or a screen reader's toggle) sets its mode; the
        // group unchecks the others without acting.
        QObject::connect(action, &QAction::toggled, menu, [controller, row, mode](bool checked) {
            if (checked && controller)
                controller->setLaunch(row, mode);
        });
    }
    add(QStringLiteral("enableMenuItem"), state.enableTitle, &ResourceListController::toggleEnabled);
    add(QStringLiteral("duplicateMenuItem"), tr("Duplicate"), &ResourceListController::duplicate);
    menu->addSeparator();
    QAction *quickLook = add(QStringLiteral("quickLookMenuItem"), state.quickLookTitle, &ResourceListController::quickLook);
    quickLook->setVisible(state.quickLook.visible);
    // This line shares the visibility of the item below it. With that item hidden, a visible Copy
    // URL follows the Quick Look group without a line between.
    QAction *revealLine = menu->addSeparator();
    revealLine->setObjectName(QStringLiteral("showInFinderSeparatorMenuItem"));
    revealLine->setVisible(state.showInFileManager.visible);
    QAction *reveal = add(QStringLiteral("showInFinderMenuItem"), tr("Show in File Manager"),
        &ResourceListController::showInFileManager);
    reveal->setVisible(state.showInFileManager.visible);
    reveal->setEnabled(state.showInFileManager.enabled);
    QAction *copy = add(QStringLiteral("copyURLMenuItem"), tr("Copy URL"), &ResourceListController::copyURL);
    copy->setVisible(state.copyURL.visible);
    menu->addSeparator();
    add(QStringLiteral("deleteMenuItem"), tr("Delete"), &ResourceListController::deleteRow);
    return menu;
}

void ResourceListTableView::startDrag(Qt::DropActions)
{
    // With nothing selected, the current row is dragged instead. The actions passed in by the base
    // class are not used; the offer is fixed at the end.
    QModelIndexList rows = selectedIndexes();
    if (rows.isEmpty() && currentIndex().isValid())
        rows.append(currentIndex());
    std::unique_ptr<QMimeData> data(model()->mimeData(rows));
    if (!data || !m_dragRunner)
        return;
    // The first dragged resource whole, for the drop targets that take resources (a workspace
    // of the status item); separators have no such form.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    // After the sort, first() is the topmost dragged row. The cast gives null for an element that
    // is not an Action, and the data then goes out with only what the model wrote.
    if (const auto *resource = qobject_cast<const Action *>(m_controller->element(rows.first().row()).get()))
        DraggedResource::write(*data, *resource);
    // Whatever a receiver answers, the dragged rows and what they stand for stay.
    m_dragRunner(std::move(data), Qt::CopyAction | Qt::LinkAction);
}

int ResourceListTableView::dropRow(const QPoint &at) const
{
    const QModelIndex over = indexAt(at);
    if (!over.isValid())
        return model()->rowCount();
    // The row's middle divides before from after. For row 2 covering y 40 to 59 the centre is 49:
    // a drop at 45 gives 2, while 49 or 55 gives 3. A point on no row, such as below the last,
    // gave the row count above.
    return at.y() < visualRect(over).center().y() ? over.row() : over.row() + 1;
}

bool ResourceListTableView::mayTake(const QMimeData *data) const
{
    // The workspace test covers both kinds: without one, not even this program's own rows are
    // taken. For outside data this is only a first look; dropEvent() finds out whether anything
    // can be inserted.
    return data && m_controller->workspace()
        && (RowDrag::elementRows(*data) || ResourceDrops::mayHoldResources(*data));
}

void ResourceListTableView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!mayTake(event->mimeData())) {
        event->ignore();
        return;
    }
    // The base class runs first because it may ignore formats the model does not list. The
    // acceptance after it has the last word.
    QListView::dragEnterEvent(event);
    event->acceptProposedAction();
}

void ResourceListTableView::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!data || RowDrag::elementRows(*data)) {
        QListView::dragMoveEvent(event);
        return;
    }
    // Files, links and text from outside, while a workspace is shown.
    if (!m_controller->workspace() || !ResourceDrops::mayHoldResources(*data)) {
        event->ignore();
        return;
    }
    // The base class keeps the drop indicator and the edge scrolling going, but also gives its own
    // verdict, so the copy action and the acceptance are set after it.
    QListView::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ResourceListTableView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    const std::optional<RowDrag::ElementRows> rows = data ? RowDrag::elementRows(*data) : std::nullopt;
    const QPoint at = event->position().toPoint();
    if (!rows) {
        // The workspace shown when the drop happens takes the resources, all at once, at the
        // row of the drop: a later change of selection cannot redirect them.
        const WorkspacePointer target = m_controller->workspace();
        if (!data || !ResourceDrops::insert(*data, target, dropRow(at))) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // QListView::dropEvent() is not called, so its tidying is done here: the scrolling stops,
        // the dragging state ends, and a repaint removes the drop indicator.
        stopAutoScroll();
        setState(NoState);
        viewport()->update();
        return;
    }
    // Rows of this program: moved here, or copied with Ctrl held.
    const int row = dropRow(at);
    // The Ctrl key is read directly because startDrag() offers only copy and link, so the event's
    // own action cannot ask for a move. Without Ctrl the model gets MoveAction while the drag
    // source is still told CopyAction.
    const Qt::DropAction action
        = event->modifiers().testFlag(Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    if (!model()->dropMimeData(data, action, row, 0, {})) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

// Members are built in the order the header declares them. The delegate is given *m_table, so
// m_table must stay declared before m_delegate.
ResourceListView::ResourceListView(
    ResourceListController &controller, ResourceListRowDelegate::PreviewLoader loader, QWidget *parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_table(new ResourceListTableView(controller, this))
    , m_addButton(new QToolButton(this))
    , m_delegate(new ResourceListRowDelegate(*m_table, loader))
    , m_quickLook(new QuickLook(loader, this))
{
    setObjectName(QStringLiteral("actionListView"));
    m_table->setItemDelegate(m_delegate);
    m_quickLook->hide();

    m_addButton->setObjectName(QStringLiteral("addActionButton"));
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setAccessibleName(tr("Add Resource"));
    m_addButton->setToolTip(tr("Add a resource or a separator"));
    m_addButton->setAutoRaise(true);
    m_addButton->setEnabled(controller.workspace() != nullptr);
    // The menu opens as the button goes down, so that the press can move on into it.
    connect(m_addButton, &QToolButton::pressed, this, &ResourceListView::addMenuRequested);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->addWidget(m_addButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    controller.setDeleteQuestion([this](const QString &question, int row, std::function<void(bool)> answer) {
        askToDelete(question, row, std::move(answer));
    });
    connect(&controller, &ResourceListController::editRequested, this, [this](int row) {
        // Persistent, so that it follows its row, or becomes invalid, if the model changes before
        // the delayed call below.
        const QPersistentModelIndex index = m_table->model()->index(row, 0);
        QWidget *focus = QApplication::focusWidget();
        // The name field opens at once only if the focus is in the table or a child of it, and no
        // popup is open. Otherwise it waits for the next turn of the event loop.
        if (focus && (focus == m_table || m_table->isAncestorOf(focus)) && !QApplication::activePopupWidget()) {
            editName(index);
            return;
        }
        // Asked from elsewhere (a menu or popover that is closing, another column): the name
        // field opens once the focus came back, so that the closing does not take its keys.
        QTimer::singleShot(0, m_table, [this, index] {
            // The window is activated first, since a widget gets the keyboard focus only in the
            // active window. editName() then tests the index again, as the row may have gone
            // meanwhile.
            m_table->window()->activateWindow();
            m_table->setFocus(Qt::OtherFocusReason);
            editName(index);
        });
    });
    connect(&controller, &ResourceListController::quickLookRequested, this, &ResourceListView::showQuickLook);
    connect(&controller, &ResourceListController::quickLookResourceChanged, this, &ResourceListView::followSelection);
    connect(&controller, &ResourceListController::workspaceChanged, this, [this] {
        m_quickLook->hide();
        m_addButton->setEnabled(m_controller->workspace() != nullptr);
    });
    // If the focus is elsewhere when the list empties, it stays there. Here the signal carries
    // true to block keys; the Left key sends false.
    connect(&controller, &ResourceListController::becameEmpty, this, [this] {
        if (m_table->hasFocus())
            Q_EMIT focusWorkspaceListRequested(true);
    });
    connect(m_table, &ResourceListTableView::focusWorkspaceListRequested, this,
        [this] { Q_EMIT focusWorkspaceListRequested(false); });
    connect(m_table, &ResourceListTableView::quickLookToggleRequested, this, [this] {
        if (m_quickLook->isVisible())
            m_quickLook->hide();
        else
            m_controller->showQuickLook();
    });
}

ResourceListView::~ResourceListView()
{
    // A question still open must not answer into a list that is going away.
    if (m_deletePopover)
        m_deletePopover->disconnect();
    // An open question ends unanswered: nothing is deleted, and the list takes keys again.
    if (const auto pending = std::exchange(m_pendingAnswer, nullptr))
        pending(false);
    // The function set in the constructor captures this, so a controller that outlives the view
    // must not keep it.
    if (m_controller)
        m_controller->setDeleteQuestion({});
}

void ResourceListView::editName(const QPersistentModelIndex &index)
{
    if (!index.isValid())
        return;
    m_table->scrollTo(index);
    m_table->edit(index);
}

// Each answer is called once: straight away with false if the question cannot be shown, otherwise
// later from m_pendingAnswer. Each place that takes it empties the member first, so a second
// ending finds nothing to call.
void ResourceListView::askToDelete(const QString &question, int row, std::function<void(bool)> answer)
{
    const QModelIndex index = m_table->model()->index(row, 0);
    // Only the part of the row inside the viewport counts. In a viewport 200 high, a row at y 190
    // to 209 leaves 190 to 199 to ask beside; a row starting at 220 leaves nothing, and the answer
    // is false.
    const QRect rowRect = index.isValid() ? m_table->visualRect(index).intersected(m_table->viewport()->rect()) : QRect();
    // No row on screen to ask beside: nothing is deleted.
    if (rowRect.isEmpty()) {
        answer(false);
        return;
    }
    // The popover is made once and reused. Its handlers read m_pendingAnswer when they run instead
    // of capturing one answer, so they serve each later question too.
    if (!m_deletePopover) {
        m_deletePopover = std::make_unique<PopoverController>(
            SceneIdentifier {DeletePopoverController::sceneIdentifier, DeletePopoverController::sceneGroup});
        m_deletePopover->onFinish = [this](const std::any &result) {
            // The pointer form of any_cast gives null for a result of another type, so only an
            // explicit remove answers true.
            const auto *choice = std::any_cast<DeletePopoverPane::Result>(&result);
            if (const auto pending = std::exchange(m_pendingAnswer, nullptr))
                pending(choice && *choice == DeletePopoverPane::Result::remove);
        };
        connect(m_deletePopover.get(), &PopoverController::dismissed, this, [this] {
            if (const auto pending = std::exchange(m_pendingAnswer, nullptr))
                pending(false);
        });
    }
    auto *content = qobject_cast<DeletePopoverPane *>(m_deletePopover->pane());
    if (!content) {
        answer(false);
        return;
    }
    // A question still waiting is answered no before its place is taken; otherwise its asker would
    // never hear back.
    if (const auto earlier = std::exchange(m_pendingAnswer, nullptr))
        earlier(false);
    m_pendingAnswer = std::move(answer);
    content->setQuestion(question);
    // rowRect is in viewport coordinates, so the viewport is passed as the widget it belongs to.
    m_deletePopover->show(m_table->viewport(), Qt::RightEdge, rowRect);
}

void ResourceListView::showQuickLook(const ActionPointer &resource)
{
    if (!resource)
        return;
    m_quickLook->setResource(resource);
    m_quickLook->adjustSize();
    m_quickLook->showBeside(*window());
}

void ResourceListView::followSelection(const ActionPointer &resource)
{
    if (!m_quickLook->isVisible())
        return;
    if (!resource) {
        m_quickLook->hide();
        return;
    }
    // The window is refilled only for a different resource; the same one again leaves the preview
    // as it is.
    if (resource != m_quickLook->resource()) {
        m_quickLook->setResource(resource);
        m_quickLook->adjustSize();
    }
}
