#include "app/editor/EditorServices.h"

#include "app/editor/window/EditorWindowOwner.h"

std::unique_ptr<EditorService> makeEditorService()
{
    return std::make_unique<EditorWindowOwner>(EditorColumnFactories::defaults());
}
