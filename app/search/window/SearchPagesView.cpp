/*
 * Binds the stack of pages to the page controller's signals and paints the panel behind them. A
 * page turn starts in the controller, whose signal prepares the page, makes it current in the
 * stack and then moves the keyboard to it. Back takes the same route: the workspace page's request
 * goes to the controller, which answers with one of these signals.
 */
#include "app/search/window/SearchPagesView.h"

#include "app/search/page/WorkspacePage.h"
#include "app/search/page/WorkspacePageController.h"
#include "app/search/results/SearchResultsPage.h"
#include "app/search/window/SearchPageController.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

SearchPagesView::SearchPagesView(SearchPageController &controller, SearchResultsPage *resultsPage,
    WorkspacePage *workspacePage, QWidget *parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_stack(new QStackedWidget(this))
    , m_resultsPage(resultsPage)
    , m_workspacePage(workspacePage)
{
    setObjectName(QStringLiteral("searchViewController"));
    m_stack->setObjectName(QStringLiteral("pages"));
    // The order matters: the stack is switched by the controller's Page values, so the results
    // must land at index 0 and the workspace page at 1.
    m_stack->addWidget(resultsPage);
    m_stack->addWidget(workspacePage);
    auto *layout = new QVBoxLayout(this);
    // Inside the rounded corners.
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_stack);

    connect(&controller, &SearchPageController::resultsPageShown, this, [this] {
        m_workspacePage->controller().setNoteVisible(false);
        m_stack->setCurrentIndex(SearchPageController::resultsPage);
        focusCurrentPage();
    });
    connect(&controller, &SearchPageController::workspacePageShown, this, [this](const WorkspacePointer &workspace) {
        // Set before the page is turned to, so the former workspace does not show first; the
        // pointer is null when the workspace no longer exists.
        m_workspacePage->setWorkspace(workspace);
        m_stack->setCurrentIndex(SearchPageController::workspacePage);
        focusCurrentPage();
    });
    connect(&controller, &SearchPageController::browserPageShown, this, [this] {
        if (!m_browserPage)
            return;
        m_workspacePage->controller().setNoteVisible(false);
        m_stack->setCurrentWidget(m_browserPage);
        focusCurrentPage();
    });
    connect(workspacePage, &WorkspacePage::backRequested, &controller, &SearchPageController::navigateBack);
}

QWidget *SearchPagesView::currentPage() const
{
    return m_stack->currentWidget();
}

void SearchPagesView::setBrowserPage(QWidget *page)
{
    if (m_browserPage == page)
        return;
    // Deleting the old page also takes it out of the stack, which frees index 2 for the new one.
    // With a null page this only removes.
    delete m_browserPage;
    m_browserPage = page;
    if (page)
        m_stack->insertWidget(SearchPageController::browserPage, page);
}

void SearchPagesView::focusCurrentPage()
{
    if (m_stack->currentIndex() == SearchPageController::resultsPage)
        m_resultsPage->searchField()->setFocus();
    else if (m_browserPage && m_stack->currentWidget() == m_browserPage)
        m_browserPage->setFocus(Qt::OtherFocusReason);
    else
        m_workspacePage->setFocus(Qt::OtherFocusReason); // its resource list
}

void SearchPagesView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rounded only where the corners outside show what is behind: in an opaque window they
    // would show the window's own background.
    const qreal radius = window()->testAttribute(Qt::WA_TranslucentBackground) ? cornerRadius : 0.0;
    QPainterPath panel;
    // The half-pixel inset centres the 1-wide outline on whole pixels: at width 400 the path runs
    // from 0.5 to 399.5, so the line fills columns 0 and 399 and stays sharp.
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(panel, palette().color(QPalette::Base));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1.0));
    painter.drawPath(panel);
}
