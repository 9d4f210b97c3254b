/*
 * Shows one set of workspace rows either as a list or as a grid, both fed by the controller's
 * model and its selection. The controller's signals drive the looks and the choice of the form,
 * while input goes the other way: clicks, menu items and key presses are handed to the controller,
 * which decides what they do. An event filter on both views and their viewports sees input before
 * the views do. It keeps the modifiers of the last click and the hint that the list's rows show.
 */
#include "app/browser/workspaces/WorkspaceBrowserView.h"

#include "framework/controls/OnScreenListView.h"
#include "app/browser/workspaces/WorkspaceBrowserController.h"
#include "app/browser/workspaces/WorkspaceBrowserDelegate.h"
#include "framework/foundation/KeyModifiers.h"

#include <QGuiApplication>
#include <QMenu>

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

WorkspaceBrowserView::WorkspaceBrowserView(WorkspaceBrowserController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_stack(new QStackedWidget(this))
    , m_list(new OnScreenListView(m_stack))
    , m_grid(new OnScreenListView(m_stack))
    , m_rowDelegate(new WorkspaceBrowserDelegate(WorkspaceBrowserDelegate::Form::row, this))
    , m_tileDelegate(new WorkspaceBrowserDelegate(WorkspaceBrowserDelegate::Form::tile, this))
    , m_rowMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("workspaceBrowser"));
    m_list->setObjectName(QStringLiteral("tableView"));
    m_list->setAccessibleName(tr("Workspaces"));
    m_grid->setObjectName(QStringLiteral("collectionView"));
    m_grid->setAccessibleName(tr("Workspaces"));

    m_rowMenu->setObjectName(QStringLiteral("workspaceMenu"));
    const struct
    {
        QString title;
        const char *name;
        WorkspaceBrowserController::Choice choice;
    } items[] = {
        {tr("Open"), "openMenuItem", WorkspaceBrowserController::Choice::open},
        {tr("Start"), "startMenuItem", WorkspaceBrowserController::Choice::start},
        {tr("Edit"), "editMenuItem", WorkspaceBrowserController::Choice::edit},
    };
    for (const auto &item : items) {
        if (item.choice == WorkspaceBrowserController::Choice::edit)
            m_rowMenu->addSeparator();
        QAction *action = m_rowMenu->addAction(item.title);
        action->setObjectName(QString::fromLatin1(item.name));
        // Copied out of the array, which ends with the constructor while the connection lives on.
        const WorkspaceBrowserController::Choice choice = item.choice;
        // The row is read when the item is triggered, because the one menu is reused for whichever
        // row was clicked.
        connect(action, &QAction::triggered, this, [this, choice] { m_controller->perform(choice, m_menuRow); });
    }
    // The row stays the menu's until the next one opens: a chosen item runs after the menu
    // has closed.

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_grid->setViewMode(QListView::IconMode);
    m_grid->setFlow(QListView::LeftToRight);
    m_grid->setWrapping(true);
    m_grid->setResizeMode(QListView::Adjust);
    // Icon mode would by default let the user drag tiles about; static movement keeps them in the
    // order of the rows.
    m_grid->setMovement(QListView::Static);
    m_grid->setGridSize(WorkspaceBrowserDelegate::tileSize);
    m_grid->setUniformItemSizes(true);
    m_list->setViewMode(QListView::ListMode);

    setUpView(m_list, m_rowDelegate);
    setUpView(m_grid, m_tileDelegate);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_grid);

    // Keys released in another application are never reported here.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            setHeldModifiers(Qt::NoModifier);
    });

    connect(&controller, &WorkspaceBrowserController::styleChanged, this, &WorkspaceBrowserView::applyStyle);
    connect(&controller, &WorkspaceBrowserController::formChanged, this, &WorkspaceBrowserView::applyForm);
    // The signals report later changes only, so the controller's present style and form are
    // applied once by hand.
    applyStyle();
    applyForm();
}

// Prepares either form in the same way. The model has to be set before the shared selection, since
// setModel gives the view a new selection model of its own.
void WorkspaceBrowserView::setUpView(QListView *view, WorkspaceBrowserDelegate *delegate)
{
    view->setModel(m_controller->model());
    // Both forms share the controller's selection, so switching keeps the selected workspace.
    QItemSelectionModel *own = view->selectionModel();
    view->setSelectionModel(m_controller->selectionModel());
    // The view does not delete the selection model it is made to give up, so the one setModel
    // created is deleted here, after it has been replaced.
    delete own;
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setItemDelegate(delegate);
    view->setFrameShape(QFrame::NoFrame);
    // Keys and focus changes arrive at the view itself, mouse releases at its viewport, so the
    // filter is needed on both.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
        [this, view](const QPoint &position) { openRowMenu(view, position); });
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // The clicked signal carries no modifiers; these were stored by eventFilter from the
        // release that caused the click.
        m_controller->clickRow(index.row(), m_clickModifiers);
    });
}

QListView *WorkspaceBrowserView::currentView() const
{
    return m_controller->form() == WorkspaceBrowserController::Form::grid ? m_grid : m_list;
}

QString WorkspaceBrowserView::shownHint() const
{
    return m_rowDelegate->shownHint();
}

void WorkspaceBrowserView::setHeldModifiers(Qt::KeyboardModifiers modifiers)
{
    const QString hint = WorkspaceBrowserDelegate::hint(modifiers);
    // Modifiers that lead to the same hint change nothing, so repeated key events cause no
    // repaint.
    if (hint == m_rowDelegate->shownHint())
        return;
    m_rowDelegate->setShownHint(hint);
    // Only the row delegate is given the hint, so the grid needs no repaint.
    m_list->viewport()->update();
}

bool WorkspaceBrowserView::prepareRowMenu(int row)
{
    // A row for which the controller has no workspace resets the menu's row to -1, so that an
    // earlier row is not left behind as the target.
    if (!m_controller->workspace(row)) {
        m_menuRow = -1;
        return false;
    }
    m_menuRow = row;
    return true;
}

void WorkspaceBrowserView::openRowMenu(QListView *view, const QPoint &position)
{
    const QModelIndex index = view->indexAt(position);
    if (!prepareRowMenu(index.isValid() ? index.row() : -1))
        return;
    // A scroll area reports the position in its viewport's coordinates, which is why both indexAt
    // and this mapping use it unchanged.
    m_rowMenu->popup(view->viewport()->mapToGlobal(position));
}

void WorkspaceBrowserView::applyStyle()
{
    m_rowDelegate->setStyle(m_controller->style());
    m_tileDelegate->setStyle(m_controller->style());
    // New row heights: lay the rows out again.
    m_list->doItemsLayout();
    m_list->viewport()->update();
}

void WorkspaceBrowserView::applyForm()
{
    // Read before the switch, because a widget loses the keyboard when it is hidden.
    const bool hadFocus = m_stack->currentWidget() && m_stack->currentWidget()->hasFocus();
    QListView *shown = currentView();
    m_stack->setCurrentWidget(shown);
    // Focus given to the browser as a whole goes to the form on screen.
    setFocusProxy(shown);
    const QModelIndex current = m_controller->selectionModel()->currentIndex();
    if (current.isValid())
        shown->scrollTo(current);
    // The new form takes the keyboard only if the old one had it, so a switch does not pull it
    // away from another widget.
    if (hadFocus)
        shown->setFocus();
}

void WorkspaceBrowserView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimized window is
    // restored; the selection and the focus then stay as they were.
    if (event->spontaneous())
        return;
    m_controller->selectInitialRow();
    currentView()->setFocus();
}

bool WorkspaceBrowserView::eventFilter(QObject *watched, QEvent *event)
{
    const bool isView = watched == m_list || watched == m_grid;
    const bool isViewport = watched == m_list->viewport() || watched == m_grid->viewport();
    if (isView && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        setHeldModifiers(heldModifiersAfter(*static_cast<QKeyEvent *>(event)));
    if (isView && event->type() == QEvent::FocusOut)
        setHeldModifiers(Qt::NoModifier);
    if (isView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A key the controller used stops here; otherwise the view would act on it as well.
        if (m_controller->handleKey(key->key(), key->modifiers()))
            return true;
    }
    // The filter runs before the view handles the release and emits clicked, so the click handler
    // finds the modifiers of this very click.
    if (isViewport && event->type() == QEvent::MouseButtonRelease)
        m_clickModifiers = static_cast<QMouseEvent *>(event)->modifiers();
    return QWidget::eventFilter(watched, event);
}
