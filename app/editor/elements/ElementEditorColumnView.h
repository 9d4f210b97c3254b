#pragma once

#include "app/editor/window/EditorColumns.h"

class ElementEditor;
class EditorSelection;

// The editor's right-hand column: the element editor, following the shared selection. A new
// element shows its pane; no element takes the panes away; reload() shows the element's pane
// anew. Resources are opened through the application object's action controller.
class ElementEditorColumnView : public ElementEditorColumn
{
    Q_OBJECT

public:
    ElementEditorColumnView(const EditorContext &context, QWidget *parent = nullptr);

    void reload() override;
    ElementEditor *elementEditor() const { return m_editor; }

private:
    void selectionChanged(const WorkspaceElementPointer &element);

    EditorSelection *m_selection;
    ElementEditor *m_editor;
};
