#pragma once

#include "app/search/results/SearchResultController.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class App;
class QPushButton;
class SearchCommandSource;
class SearchResultsPage;

// The window the search window stands on until the search window is built: the results page
// (typing searches workspaces and resources, a colon begins a command) and a button that
// finishes the running workspace. It is the results' host: "showing a workspace's page" asks
// the application object to show it in the search window, which for now only remembers it.
class WorkspaceListWindow : public QWidget, public SearchResultsHost
{
    Q_OBJECT

public:
    explicit WorkspaceListWindow(
        App &app, std::weak_ptr<SearchCommandSource> commands = {}, QWidget *parent = nullptr);
    ~WorkspaceListWindow() override;

    SearchResultController &controller() const { return *m_controller; }
    SearchResultsPage &page() const { return *m_page; }
    // The names listed, in order (tests).
    QStringList listedNames() const;

    void showWorkspace(const WorkspacePointer &workspace) override;
    void closeWindow() override;
    bool isWindowActive() const override;

private:
    void updateFinishButton();

    QPointer<App> m_app;
    SearchResultController *m_controller = nullptr;
    SearchResultsPage *m_page = nullptr;
    QPushButton *m_finish = nullptr;
};
