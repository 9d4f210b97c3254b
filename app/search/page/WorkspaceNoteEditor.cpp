/*
 * Defines the note pane's destructor outside the header, with default behaviour.
 */
#include "app/search/page/WorkspaceNoteEditor.h"

WorkspaceNoteEditor::~WorkspaceNoteEditor() = default;
