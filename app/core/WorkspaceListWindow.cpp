/*
 * Shows a searchable list of the workspaces that can be started, with a button to finish the
 * running one. Each showing refills the list from the store, and applyFilter() then hides the rows
 * that do not match and keeps a visible row current. The keyboard stays in the search field:
 * eventFilter() passes the arrows on to the list and turns Return into startSelected(). The finish
 * button follows the app's started workspace through its change signal.
 */
#include "app/core/WorkspaceListWindow.h"

#include "app/core/App.h"
#include "app/core/WorkspaceController.h"
#include "app/model/WorkspaceStore.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Rows carry the workspace's identifier beside its name, since two workspaces may share a name.
constexpr int IdentifierRole = Qt::UserRole + 1;
} // namespace

WorkspaceListWindow::WorkspaceListWindow(App &app, QWidget *parent)
    : QWidget(parent)
    , m_app(&app)
{
    setWindowTitle(QStringLiteral("Quillary"));
    resize(420, 360);

    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(tr("Search"));
    m_filter->setClearButtonEnabled(true);
    // Key presses reach eventFilter() before the field handles them, which lets it take the
    // arrows, Return and Escape.
    m_filter->installEventFilter(this);
    m_list = new QListWidget(this);
    m_list->setUniformItemSizes(true);
    m_finish = new QPushButton(this);

    auto *hint = new QLabel(tr("Return or a double click starts the selected workspace."), this);
    hint->setForegroundRole(QPalette::PlaceholderText);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(m_finish);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);

    connect(m_filter, &QLineEdit::textChanged, this, &WorkspaceListWindow::applyFilter);
    connect(m_list, &QListWidget::itemActivated, this, [this] { startSelected(); });
    connect(m_finish, &QPushButton::clicked, this, [this] {
        if (m_app)
            m_app->finishStartedWorkspace();
    });
    connect(&app, &App::startedWorkspaceChanged, this, &WorkspaceListWindow::updateFinishButton);
    // The signal reports changes only, so the button, still without a text, needs its first state
    // set here.
    updateFinishButton();
}

void WorkspaceListWindow::reload()
{
    m_list->clear();
    if (!m_app)
        return;
    for (const WorkspacePointer &workspace : m_app->workspaceStore().workspaces()) {
        if (workspace->isArchived() || workspace->isTemplate())
            continue;
        // Giving the list as the parent also appends the item to it and makes the list its owner.
        auto *item = new QListWidgetItem(workspace->name(), m_list);
        item->setData(IdentifierRole, workspace->id());
    }
    // The new rows all start visible and none is chosen, so the text already in the field has to
    // be applied again.
    applyFilter();
    updateFinishButton();
}

QStringList WorkspaceListWindow::listedNames() const
{
    QStringList names;
    for (int row = 0; row < m_list->count(); ++row) {
        if (!m_list->item(row)->isHidden())
            names << m_list->item(row)->text();
    }
    return names;
}

bool WorkspaceListWindow::startSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    // The current row can be hidden when the filter matches nothing; it must not be started
    // unseen.
    if (!m_app || !item || item->isHidden())
        return false;
    const QString identifier = item->data(IdentifierRole).toString();
    // The rows are a snapshot from the last reload, so the identifier is looked up in the store
    // again; a workspace removed since then gives false.
    for (const WorkspacePointer &workspace : m_app->workspaceStore().workspaces()) {
        if (workspace->id() == identifier) {
            // Like the search window: a running workspace is offered to be finished first.
            m_controller = WorkspaceController::startAskingToFinishRunningFirst(workspace, *m_app);
            return true;
        }
    }
    return false;
}

void WorkspaceListWindow::showEvent(QShowEvent *event)
{
    reload();
    m_filter->setFocus();
    QWidget::showEvent(event);
}

bool WorkspaceListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The filter field keeps the focus; the arrows move the selection and Return starts it.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            // Sent straight to the list, the key gets the list's own handling of the arrows
            // without moving the focus there.
            QCoreApplication::sendEvent(m_list, event);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            startSelected();
            // Return is consumed even if nothing could be started, so the field does not act on it
            // as well.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // The window is only hidden; its next showing goes through showEvent() and reloads the
            // list.
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceListWindow::applyFilter()
{
    const QString text = m_filter->text().trimmed();
    QListWidgetItem *firstShown = nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        // " mail " is trimmed to "mail" and finds "Email notes", as the match may lie anywhere in
        // the name and ignores case.
        const bool shown = text.isEmpty() || item->text().contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !firstShown)
            firstShown = item;
    }
    // A selection that is still visible survives further typing; otherwise the first match takes
    // over. With no match firstShown is null, and startSelected() then answers false.
    if (!m_list->currentItem() || m_list->currentItem()->isHidden())
        m_list->setCurrentItem(firstShown);
}

void WorkspaceListWindow::updateFinishButton()
{
    // With the app gone there is no started workspace, which hides the button just as when none
    // runs.
    const WorkspacePointer started = m_app ? m_app->startedWorkspace() : nullptr;
    m_finish->setVisible(started != nullptr);
    if (started)
        m_finish->setText(tr("Finish %1").arg(started->name()));
}
