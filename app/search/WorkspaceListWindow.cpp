#include "app/search/WorkspaceListWindow.h"

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/search/SearchResultsModel.h"
#include "app/search/results/SearchResultsPage.h"
#include "platform/UserDefaults.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

WorkspaceListWindow::WorkspaceListWindow(App &app, std::weak_ptr<SearchCommandSource> commands, QWidget *parent)
    : QWidget(parent)
    , m_app(&app)
{
    setWindowTitle(QStringLiteral("Quillary"));
    resize(420, 420);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    platform::UserDefaults &settings = platform::UserDefaults::standard();
    m_controller = new SearchResultController(
        app.workspaceStore(), std::move(commands), &app, settings, AlertPresenter::shared(), this);
    m_controller->setHost(this);
    m_page = new SearchResultsPage(*m_controller, &app, settings, this);
    m_finish = new QPushButton(this);
    m_finish->setObjectName(QStringLiteral("finishButton"));
    m_finish->setFocusPolicy(Qt::NoFocus);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 8, 8);
    bottom->addStretch(1);
    bottom->addWidget(m_finish);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page, 1);
    layout->addLayout(bottom);

    connect(m_finish, &QPushButton::clicked, this, [this] {
        if (m_app)
            m_app->finishStartedWorkspace();
    });
    connect(&app, &App::startedWorkspaceChanged, this, &WorkspaceListWindow::updateFinishButton);
    // The started workspace's name is on the button.
    connect(&app.workspaceStore(), &WorkspaceStore::workspaceChanged, this, &WorkspaceListWindow::updateFinishButton);
    updateFinishButton();
}

WorkspaceListWindow::~WorkspaceListWindow() = default;

QStringList WorkspaceListWindow::listedNames() const
{
    QStringList names;
    const SearchResultsModel &model = m_controller->model();
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    return names;
}

void WorkspaceListWindow::showWorkspace(const WorkspacePointer &workspace)
{
    if (m_app)
        m_app->showWorkspaceInSearch(workspace);
}

void WorkspaceListWindow::closeWindow()
{
    if (m_app)
        m_app->closeSearchWindow();
    else
        hide();
}

bool WorkspaceListWindow::isWindowActive() const
{
    return isActiveWindow();
}

void WorkspaceListWindow::updateFinishButton()
{
    const WorkspacePointer started = m_app ? m_app->startedWorkspace() : nullptr;
    m_finish->setVisible(started != nullptr);
    if (started)
        m_finish->setText(tr("Finish %1").arg(started->name()));
}
