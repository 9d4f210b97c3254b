#pragma once

#include "app/core/AppServices.h"
#include "app/editor/window/EditorColumns.h"

#include <QPointer>

#include <functional>

class EditorSplitView;
class EditorWindow;

// The application's editor service: the one editor window, made on first use over the
// application object's store and kept for the rest of the run. The application object is
// the one given to attach(), else App::shared() at the moment the window is made.
class EditorWindowOwner : public EditorService
{
public:
    explicit EditorWindowOwner(EditorColumnFactories factories);
    ~EditorWindowOwner() override;

    void attach(App &app);

    bool isVisible() const override;
    void hide() override;
    // Shows the window and brings it to the front.
    void show() override;
    QAbstractItemView *workspaceTableView() const override;
    QAbstractItemView *resourceTableView() const override;
    bool selectWorkspace(const WorkspacePointer &workspace) override;
    bool selectElement(const WorkspaceElementPointer &element) override;
    void reloadElementEditor() override;
    void showWorkspacesListMode() override;

    // The window, made on first use; null while none was made.
    EditorWindow &window();
    EditorWindow *existingWindow() const;
    EditorSplitView *splitView() const;

private:
    EditorColumnFactories m_factories;
    QPointer<App> m_app;
    QPointer<EditorWindow> m_window;
};
