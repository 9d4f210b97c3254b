#pragma once

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class SearchResultsPage;
class SearchPageController;
class WorkspacePage;

// The search window's content: the rounded panel holding the pages in a stack, the results
// page first, then the workspace page and, once installed, the browser of all workspaces. It follows the view controller: the shown page is prepared (the
// workspace page gets its workspace) and takes the keyboard. The workspace page's note is
// closed whenever the results are shown, so a workspace's page always opens without it.
class SearchPagesView : public QWidget
{
    Q_OBJECT

public:
    SearchPagesView(SearchPageController &controller, SearchResultsPage *resultsPage,
        WorkspacePage *workspacePage, QWidget *parent = nullptr);

    SearchResultsPage *resultsPage() const { return m_resultsPage; }
    WorkspacePage *workspacePage() const { return m_workspacePage; }
    // The browser page (another library's widget), taking the third place; one given before
    // is deleted. It takes the keyboard through its focus proxy.
    void setBrowserPage(QWidget *page);
    QWidget *browserPage() const { return m_browserPage; }
    QWidget *currentPage() const;
    // The shown page takes the keyboard: the search field, the workspace's resource list or
    // the browser.
    void focusCurrentPage();

    // The corner radius of the panel.
    static constexpr qreal cornerRadius = 7.0;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SearchPageController *m_controller;
    QStackedWidget *m_stack;
    QPointer<SearchResultsPage> m_resultsPage;
    QPointer<WorkspacePage> m_workspacePage;
    QPointer<QWidget> m_browserPage;
};
