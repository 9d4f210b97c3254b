#include "app/editor/workspaces/WorkspaceListView.h"

#include "app/editor/add/ResourceDrops.h"
#include "app/resources/AppIcons.h"

#include "app/editor/workspaces/PopoverAlert.h"
#include "app/editor/workspaces/WorkspaceListDelegate.h"
#include "app/editor/workspaces/WorkspaceListMenus.h"
#include "app/editor/workspaces/WorkspaceListTableView.h"
#include "app/models/WorkspaceListModel.h"
#include "framework/controls/DelayedMenuPress.h"
#include "framework/controls/ActionCollection.h"
#include "framework/controls/Popover.h"
#include "framework/controls/PopoverMenuView.h"
#include "framework/foundation/PopoverMenuController.h"
#include "platform/Async.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Attempts at opening a new workspace's name after the first, each on a later turn of the
// event loop (the row's editor may not be ready at once).
constexpr int renameRetries = 3;

} // namespace

WorkspaceListView::WorkspaceListView(WorkspaceListController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_table(new WorkspaceListTableView(this))
    , m_modeButton(new QToolButton(this))
    , m_addButton(new QToolButton(this))
    , m_infoLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("workspaceListView"));

    m_modeButton->setObjectName(QStringLiteral("workspaceListModeButton"));
    m_modeButton->setAutoRaise(true);
    m_modeButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_modeButton->setToolTip(tr("Show workspaces, archived workspaces or templates"));
    QFont modeFont = m_modeButton->font();
    modeFont.setBold(true);
    m_modeButton->setFont(modeFont);
    connect(m_modeButton, &QToolButton::clicked, this, &WorkspaceListView::toggleListModeMenu);

    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setAutoRaise(true);
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setIcon(AppIcons::themed(QStringLiteral("list-add"), QStringLiteral("button-add")));
    m_addButton->setAccessibleName(tr("Add workspace"));
    m_addButton->setToolTip(tr("Add a workspace; hold for templates"));
    connect(m_addButton, &QToolButton::clicked, this, [this] {
        if (m_addWorkspacePopover)
            m_addWorkspacePopover->close();
        if (m_controller)
            m_controller->addDidClick();
    });
    // Held, the add button offers the templates (in the workspaces mode only).
    new DelayedMenuPress(m_addButton, [this] { return toggleAddWorkspaceMenu(); });

    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    // The counts are ours, but the label never takes markup.
    m_infoLabel->setTextFormat(Qt::PlainText);
    m_infoLabel->setWordWrap(true);
    m_infoLabel->setAlignment(Qt::AlignCenter);
    m_infoLabel->setForegroundRole(QPalette::PlaceholderText);
    m_infoLabel->setContentsMargins(12, 12, 12, 12);

    m_table->setItemDelegate(new WorkspaceListDelegate(m_table));
    m_table->setModel(controller.model());
    QItemSelectionModel *own = m_table->selectionModel();
    m_table->setSelectionModel(controller.selectionModel());
    delete own;
    // Files, links and text dropped on a workspace row become its resources, at the end.
    m_table->setExternalDropHandler([this](const QModelIndex &row, const QMimeData &data) {
        if (!m_controller)
            return false;
        const QString id = row.data(WorkspaceListModel::IdentifierRole).toString();
        return ResourceDrops::insert(data, m_controller->store().workspace(id), -1);
    });

    auto *header = new QHBoxLayout;
    header->setContentsMargins(6, 4, 6, 4);
    header->addWidget(m_modeButton);
    header->addStretch();
    header->addWidget(m_addButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addWidget(m_infoLabel);
    layout->addWidget(m_table, 1);

    connect(m_table, &WorkspaceListTableView::renameRequested, this, [this] {
        if (const WorkspacePointer selected = m_controller ? m_controller->selectedWorkspace() : nullptr)
            m_controller->beginRenaming(selected->id());
    });
    connect(m_table, &WorkspaceListTableView::duplicateRequested, this, [this] {
        if (m_controller)
            m_controller->duplicateSelectedWorkspace();
    });
    connect(m_table, &WorkspaceListTableView::deleteRequested, this, [this] {
        if (m_controller)
            m_controller->askToDeleteSelectedWorkspace();
    });
    connect(m_table, &WorkspaceListTableView::moveRightRequested, this, [this] {
        const WorkspacePointer selected = m_controller ? m_controller->selectedWorkspace() : nullptr;
        if (selected && !selected->elements().isEmpty())
            Q_EMIT focusResourceListRequested();
    });
    connect(m_table, &WorkspaceListTableView::contextMenuRequested, this, [this](int row, const QPoint &position) {
        QMenu *menu = makeContextMenu(row);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(position);
    });

    connect(&controller, &WorkspaceListController::modeChanged, this, &WorkspaceListView::updateMode);
    connect(&controller, &WorkspaceListController::infoLabelChanged, this, &WorkspaceListView::updateInfoLabel);
    // A workspace selected from elsewhere (revealed, added) comes into sight.
    connect(&controller, &WorkspaceListController::selectedWorkspaceChanged, this, [this] {
        const QModelIndex current = m_table->selectionModel()->currentIndex();
        if (current.isValid())
            m_table->scrollTo(current);
    });
    controller.setPresenter(this);
    updateMode();
    updateInfoLabel();

    addModeCommands();
}

void WorkspaceListView::addModeCommands()
{
    // Anywhere in the list's window, also in a text field of another column (which takes no
    // Ctrl+digit for itself).
    m_actions = new ActionCollection(this, Qt::WindowShortcut);
    const QString names[] = {QStringLiteral("workspacesMode"), QStringLiteral("archivedMode"), QStringLiteral("templatesMode")};
    int index = 0;
    for (const WorkspaceListMode mode : WorkspaceListModes::all) {
        const auto digit = Qt::Key(Qt::Key_1 + index);
        m_actions->addAction(names[index], WorkspaceListModes::menuTitle(mode),
            ActionCollection::withAnyModifiers(digit, Qt::ControlModifier), this, [this, mode] {
                if (m_controller)
                    m_controller->setMode(mode);
            });
        ++index;
    }
}

WorkspaceListView::~WorkspaceListView()
{
    if (m_controller)
        m_controller->setPresenter(nullptr);
}

void WorkspaceListView::updateMode()
{
    if (!m_controller)
        return;
    const WorkspaceListMode mode = m_controller->mode();
    const QString title = WorkspaceListModes::buttonTitle(mode);
    m_modeButton->setText(title + QStringLiteral("  \u25BE"));
    m_modeButton->setAccessibleName(tr("List mode: %1").arg(title));
    m_addButton->setEnabled(m_controller->addButtonIsEnabled());
    closePopoverMenus();
}

void WorkspaceListView::closePopoverMenus()
{
    for (Popover *popover : {m_listModePopover, m_addWorkspacePopover}) {
        if (popover && popover->isVisible())
            popover->close();
    }
}

void WorkspaceListView::makePopoverMenu(Popover *&popover, PopoverMenuController *&menu)
{
    if (popover)
        return;
    popover = new Popover(this);
    menu = new PopoverMenuController(popover);
    menu->setSearchEnabled(false);
    popover->setContent(new PopoverMenuView(menu));
}

void WorkspaceListView::updateInfoLabel()
{
    if (!m_controller)
        return;
    m_infoLabel->setText(m_controller->infoLabelText());
    m_infoLabel->setVisible(!m_controller->infoLabelIsHidden());
}

QMenu *WorkspaceListView::makeContextMenu(int row)
{
    return WorkspaceListMenus::makeContextMenu(
        *m_controller, m_controller->workspace(row), hasIconChooser(), this);
}

void WorkspaceListView::toggleListModeMenu()
{
    if (m_listModePopover && m_listModePopover->isVisible()) {
        m_listModePopover->close();
        return;
    }
    if (!m_controller)
        return;
    makePopoverMenu(m_listModePopover, m_listModeMenu);
    m_listModeMenu->setMenuItems(WorkspaceListMenus::listModeMenuItems(*m_controller));
    // The current mode is the row the keys start from.
    const int current = int(std::find(std::begin(WorkspaceListModes::all), std::end(WorkspaceListModes::all),
                                m_controller->mode())
        - std::begin(WorkspaceListModes::all));
    m_listModeMenu->selectRow(current);
    m_listModePopover->show(m_modeButton, {}, Qt::BottomEdge);
}

bool WorkspaceListView::toggleAddWorkspaceMenu()
{
    if (m_addWorkspacePopover && m_addWorkspacePopover->isVisible()) {
        m_addWorkspacePopover->close();
        return true;
    }
    if (!m_controller || !m_controller->addButtonHasMenu())
        return false;
    makePopoverMenu(m_addWorkspacePopover, m_addWorkspaceMenu);
    Popover *popover = m_addWorkspacePopover;
    m_addWorkspaceMenu->setMenuItems(WorkspaceListMenus::addWorkspaceMenuItems(
        *m_controller, platform::whileAlive(popover, [popover] { popover->close(); })));
    m_addWorkspacePopover->show(m_addButton, {}, Qt::BottomEdge);
    return true;
}

void WorkspaceListView::focusTable()
{
    m_table->setFocus(Qt::OtherFocusReason);
}

QRect WorkspaceListView::visibleRowRect(const WorkspacePointer &workspace) const
{
    if (!workspace || !m_controller)
        return {};
    const int row = m_controller->model()->row(*workspace);
    if (row < 0)
        return {};
    const QRect rect = m_table->visualRect(m_controller->model()->index(row, 0));
    return rect.intersects(m_table->viewport()->rect()) ? rect : QRect();
}

void WorkspaceListView::confirmDeletion(
    const WorkspacePointer &workspace, const QString &message, std::function<void(bool remove)> answer)
{
    // A row out of sight has nothing to stand beside: nothing is asked, nothing deleted.
    const QRect rect = visibleRowRect(workspace);
    if (rect.isEmpty())
        return;
    // A new question replaces the one on screen, which closes unanswered.
    m_popoverAlert = std::make_unique<PopoverAlert>(message);
    m_popoverAlert->show(m_table->viewport(), rect, Qt::RightEdge,
        [answer = std::move(answer)](PopoverAlertResponse response) {
            answer(response == PopoverAlertResponse::remove);
        });
}

void WorkspaceListView::showIconChooser(const WorkspacePointer &workspace)
{
    const QRect rect = visibleRowRect(workspace);
    if (m_iconChooser && !rect.isEmpty())
        m_iconChooser(m_table->viewport(), rect, workspace);
}

void WorkspaceListView::beginRenaming(const WorkspacePointer &workspace)
{
    startEditingName(workspace, renameRetries);
}

void WorkspaceListView::startEditingName(const std::weak_ptr<Workspace> &weak, int attempts)
{
    const WorkspacePointer workspace = weak.lock();
    if (!workspace || !m_controller)
        return;
    const int row = m_controller->model()->row(*workspace);
    if (row < 0)
        return;
    const QModelIndex index = m_controller->model()->index(row, 0);
    m_table->scrollTo(index);
    m_table->setFocus(Qt::OtherFocusReason);
    m_table->edit(index);
    if (m_table->isEditing() || attempts <= 0)
        return;
    QTimer::singleShot(0, this, [this, weak, attempts] { startEditingName(weak, attempts - 1); });
}

