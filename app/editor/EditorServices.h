#pragma once

#include "app/core/AppServices.h"

#include <memory>

// The editor library's service for the application object (EditorWindowOwner, with the
// program's columns); the program installs it in AppServices before the application object
// is made.
std::unique_ptr<EditorService> makeEditorService();

// The program's start-up work with the editor's part in it: the named value transformers
// (registerEditorValueTransformers); the rest is the core's own (StartupService).
std::unique_ptr<StartupService> makeStartupService();

// Gives the search window's workspace page the editor's note pane (WorkspacePageNotePane), so
// that the note is edited there as in the editor. False while the application's search window
// is not the search library's.
bool installWorkspacePageNotes(App &app);
