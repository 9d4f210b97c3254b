#include "app/search/WorkspaceListWindow.h"

#include "app/core/App.h"
#include "app/core/WorkspaceController.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/WorkspaceListModel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

WorkspaceListWindow::WorkspaceListWindow(App &app, QWidget *parent)
    : QWidget(parent)
    , m_app(&app)
{
    setWindowTitle(QStringLiteral("Quillary"));
    resize(420, 360);

    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(tr("Search"));
    m_filter->setClearButtonEnabled(true);
    m_filter->installEventFilter(this);
    m_model = new WorkspaceListModel(app.workspaceStore(), WorkspaceListModel::Filter::active, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_list = new QListView(this);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setModel(m_proxy);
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
    connect(m_list, &QListView::activated, this, [this] { startSelected(); });
    // Rows that arrive while the window is open (a first workspace, a cleared filter) get a selection.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &WorkspaceListWindow::selectFirstWhenNone);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &WorkspaceListWindow::selectFirstWhenNone);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &WorkspaceListWindow::selectFirstWhenNone);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &WorkspaceListWindow::selectFirstWhenNone);
    connect(m_finish, &QPushButton::clicked, this, [this] {
        if (m_app)
            m_app->finishStartedWorkspace();
    });
    connect(&app, &App::startedWorkspaceChanged, this, &WorkspaceListWindow::updateFinishButton);
    // The started workspace's name is on the button.
    connect(&app.workspaceStore(), &WorkspaceStore::workspaceChanged, this, &WorkspaceListWindow::updateFinishButton);
    updateFinishButton();
    selectFirstWhenNone();
}

WorkspaceListWindow::~WorkspaceListWindow() = default;

QStringList WorkspaceListWindow::listedNames() const
{
    QStringList names;
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        names << m_proxy->index(row, 0).data().toString();
    return names;
}

bool WorkspaceListWindow::startSelected()
{
    const QModelIndex current = m_list->currentIndex();
    if (!m_app || !current.isValid())
        return false;
    const WorkspacePointer workspace = m_model->workspace(m_proxy->mapToSource(current));
    if (!workspace)
        return false;
    // Like the search window: a running workspace is offered to be finished first.
    m_controller = WorkspaceController::startAskingToFinishRunningFirst(workspace, *m_app);
    return true;
}

void WorkspaceListWindow::showEvent(QShowEvent *event)
{
    selectFirstWhenNone();
    updateFinishButton();
    m_filter->setFocus();
    QWidget::showEvent(event);
}

bool WorkspaceListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The filter field keeps the focus; the arrows move the selection and Return starts it.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            QCoreApplication::sendEvent(m_list, event);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            startSelected();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceListWindow::applyFilter()
{
    m_proxy->setFilterFixedString(m_filter->text().trimmed());
    selectFirstWhenNone();
}

void WorkspaceListWindow::selectFirstWhenNone()
{
    if (!m_list->currentIndex().isValid() && m_proxy->rowCount() > 0)
        m_list->setCurrentIndex(m_proxy->index(0, 0));
}

void WorkspaceListWindow::updateFinishButton()
{
    const WorkspacePointer started = m_app ? m_app->startedWorkspace() : nullptr;
    m_finish->setVisible(started != nullptr);
    if (started)
        m_finish->setText(tr("Finish %1").arg(started->name()));
}
