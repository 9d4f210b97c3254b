/*
 * Builds the editor library's services for the application object. The factories hand ownership to
 * the caller, and the start-up service registers the editor's, the elements' and the details
 * page's value transformers together.
 */
#include "app/editor/EditorServices.h"

#include "app/editor/elements/ElementValueTransformers.h"
#include "app/editor/notes/WorkspacePageNotePane.h"
#include "app/editor/transformers/EditorValueTransformers.h"
#include "app/editor/window/EditorWindowOwner.h"
#include "app/search/SearchServices.h"
#include "app/search/page/DetailsAndStartTransformers.h"

namespace {

class EditorStartupService : public StartupService
{
public:
    void registerValueTransformers() override
    {
        registerEditorValueTransformers();
        ElementValueTransformers::registerAll();
        registerDetailsAndStartTransformers();
    }
};

} // namespace

std::unique_ptr<EditorService> makeEditorService()
{
    return std::make_unique<EditorWindowOwner>(EditorColumnFactories::defaults());
}

std::unique_ptr<StartupService> makeStartupService()
{
    return std::make_unique<EditorStartupService>();
}

// The function passed along makes the note pane for the store it is given; the result is the
// installer's own.
bool installWorkspacePageNotes(App &app)
{
    return installWorkspaceNotePane(
        app, [](WorkspaceStore &store) -> WorkspaceNoteEditor * { return new WorkspacePageNotePane(store); });
}
