#include "app/editor/elements/ElementEditorColumnView.h"

#include "app/core/ActionController.h"
#include "app/core/App.h"
#include "app/editor/elements/ElementEditor.h"
#include "app/editor/window/EditorSelection.h"
#include "platform/Async.h"

#include <QVBoxLayout>

ElementEditorColumnView::ElementEditorColumnView(const EditorContext &context, QWidget *parent)
    : ElementEditorColumn(parent)
    , m_selection(&context.selection)
    , m_editor(new ElementEditor(context.store, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);
    App *app = &context.app;
    m_editor->setResourceRunner(platform::whileAlive(
        app, [app](const ActionPointer &action) { app->actionController().runResource(action); }));
    connect(m_selection, &EditorSelection::elementChanged, this, &ElementEditorColumnView::selectionChanged);
    connect(m_selection, &EditorSelection::workspaceChanged, this,
        [this](const WorkspacePointer &workspace) { m_editor->setWorkspace(workspace); });
    m_editor->setWorkspace(m_selection->workspace());
    selectionChanged(m_selection->element());
}

void ElementEditorColumnView::selectionChanged(const WorkspaceElementPointer &element)
{
    if (!element) {
        // Nothing selected: no pane is left behind for the next selection to fade from, and
        // the editor forgets the element, so that selecting it again shows its pane.
        m_editor->setElement(nullptr);
        m_editor->removeOldPanes(true);
        return;
    }
    m_editor->setWorkspace(m_selection->workspace());
    m_editor->setElement(element);
}

void ElementEditorColumnView::reload()
{
    // The selection decides: a pane whose element was deselected is not shown again.
    const WorkspaceElementPointer element = m_selection->element();
    if (!element) {
        m_editor->removeOldPanes(true);
        return;
    }
    m_editor->setElement(element);
    m_editor->reloadElementEditor();
}
