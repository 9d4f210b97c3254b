#pragma once

#include "app/editor/window/EditorColumns.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

class EditorSelection;
class QSplitter;
class QStackedWidget;
class QTimer;

// The editor window's content: the workspace list beside the workspace page, which holds the
// resource list beside the element pane. The selection (EditorSelection) ties the three
// columns together; this view switches what is visible with it:
//
//   nothing selected      the workspace list, and an empty page in place of the workspace page
//   a workspace           the workspace page with the "nothing" element pane
//   an element too        the workspace page with the element editor
//
// The columns come from factories (EditorColumnFactories) and reach it as EditorNavigation.
// Panes are never collapsed by dragging a divider.
class EditorSplitView : public QWidget, public EditorNavigation
{
    Q_OBJECT

public:
    // The pages of the workspace tab view and of the element tab view.
    enum class WorkspaceTab { workspace = 0, empty = 1 };
    enum class ElementTab { nothing = 0, action = 1 };

    EditorSplitView(App &app, const EditorColumnFactories &factories, QWidget *parent = nullptr);
    ~EditorSplitView() override;

    EditorSelection &selection() const { return *m_selection; }
    WorkspaceColumn *workspaceListColumn() const { return m_workspaceColumn; }
    ResourceColumn *resourceListColumn() const { return m_resourceColumn; }
    ElementEditorColumn *elementEditorColumn() const { return m_elementColumn; }

    WorkspaceTab workspaceTab() const;
    ElementTab elementTab() const;
    bool isResourceListShown() const;

    // Reveals an element: selects the first workspace in store order that holds it, then the
    // element. False, with nothing changed, when no stored workspace holds it or the lists do
    // not show it.
    bool select(const WorkspaceElementPointer &element);

    void moveFocusToResourceList() override;
    void moveFocusToWorkspaceList(bool blockKeys) override;
    // Whether keys reaching the workspace list are being dropped (moveFocusToWorkspaceList).
    bool isBlockingWorkspaceKeys() const;

    // How long moveFocusToWorkspaceList(true) drops keys; half a second unless set (tests).
    static std::chrono::milliseconds keyBlockInterval();
    static void setKeyBlockInterval(std::chrono::milliseconds interval);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPanesForSelection();
    void showNoWorkspaceSelected();
    void showWorkspaceSelected();
    void showActionSelected();

    App *m_app;
    EditorSelection *m_selection;
    QSplitter *m_splitter = nullptr;
    QStackedWidget *m_workspaceTabs = nullptr;
    QSplitter *m_workspaceSplitter = nullptr;
    QStackedWidget *m_elementTabs = nullptr;
    QPointer<WorkspaceColumn> m_workspaceColumn;
    QPointer<ResourceColumn> m_resourceColumn;
    QPointer<ElementEditorColumn> m_elementColumn;
    QTimer *m_keyBlock = nullptr;
};
