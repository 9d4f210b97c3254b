/*
 * Supplies the makers of the editor's three columns, either the full set or a minimal one. Nothing
 * is built here: each lambda creates its column only when called with a context and a parent. The
 * full set starts as the minimal one and then has its makers replaced.
 */
#include "app/editor/elements/ElementEditorColumnView.h"
#include "app/editor/resources/ResourceListColumn.h"
#include "app/editor/window/EditorColumns.h"
#include "app/editor/window/SimpleColumns.h"
#include "app/editor/workspaces/WorkspaceListColumn.h"

// The program's columns: each line names the maker of one column, so a column's library
// replaces its own line only.
EditorColumnFactories EditorColumnFactories::defaults()
{
    // Starting from the simple set means that a column whose assignment is removed below still has
    // a working maker.
    EditorColumnFactories factories = simple();
    factories.workspaces = [](const EditorContext &context, QWidget *parent) {
        return new WorkspaceListColumn(context, parent);
    };
    factories.resources = [](const EditorContext &context, QWidget *parent) {
        return new ResourceListColumn(context, parent);
    };
    factories.elementEditor = [](const EditorContext &context, QWidget *parent) -> ElementEditorColumn * {
        return new ElementEditorColumnView(context, parent);
    };
    return factories;
}

EditorColumnFactories EditorColumnFactories::simple()
{
    // The makers are matched to the struct's fields by position, so they must stay in the order
    // workspaces, resources, elementEditor.
    return EditorColumnFactories {
        [](const EditorContext &context, QWidget *parent) { return new SimpleWorkspaceColumn(context, parent); },
        [](const EditorContext &context, QWidget *parent) { return new SimpleResourceColumn(context, parent); },
        [](const EditorContext &context, QWidget *parent) { return new SimpleElementEditorColumn(context, parent); },
    };
}
