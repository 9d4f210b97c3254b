#include "app/search/window/WorkspaceSummaryPage.h"

#include "app/model/WorkspaceStore.h"
#include "app/models/ResourceListModel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

WorkspaceSummaryPage::WorkspaceSummaryPage(WorkspaceStore &store, QWidget *parent)
    : QWidget(parent)
    , m_model(new ResourceListModel(&store, this))
{
    setObjectName(QStringLiteral("workspaceDetailsPage"));

    m_back = new QPushButton(tr("Back"), this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setAccessibleName(tr("Back"));
    m_back->setFlat(true);
    m_back->setFocusPolicy(Qt::NoFocus);

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("workspaceNameLabel"));
    // A workspace's name is the user's text, never markup.
    m_name->setTextFormat(Qt::PlainText);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("resourceTableView"));
    m_list->setAccessibleName(tr("Resources"));
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    // The kinds' icons come at their own size; rows stay as compact as the results'.
    m_list->setIconSize(QSize(24, 24));
    m_list->setSpacing(2);
    m_list->installEventFilter(this);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(8, 0, 8, 0);
    top->addWidget(m_back);
    top->addWidget(m_name, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);

    connect(m_back, &QPushButton::clicked, this, &WorkspaceSummaryPage::backRequested);
    connect(&store, &WorkspaceStore::workspaceChanged, this, &WorkspaceSummaryPage::updateName);
}

void WorkspaceSummaryPage::setWorkspace(const WorkspacePointer &workspace)
{
    m_model->setWorkspace(workspace);
    updateName();
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0));
}

WorkspacePointer WorkspaceSummaryPage::workspace() const
{
    return m_model->workspace();
}

void WorkspaceSummaryPage::updateName()
{
    const WorkspacePointer shown = m_model->workspace();
    m_name->setText(shown ? shown->name() : QString());
    m_name->setAccessibleName(m_name->text());
}

bool WorkspaceSummaryPage::selectResource(const ActionPointer &action)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        if (m_model->element(index) == action) {
            m_list->setCurrentIndex(index);
            m_list->scrollTo(index);
            return true;
        }
    }
    return false;
}

void WorkspaceSummaryPage::focusResourceList()
{
    m_list->setFocus();
}

bool WorkspaceSummaryPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Q_EMIT backRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceSummaryPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT backRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}
