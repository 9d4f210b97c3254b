/*
 * Computes the desktop-dependent defaults that the declarations name, and pairs a key's
 * declaration with a store to read or write it.
 */
#include "app/resources/ResourceDefaultsKey.h"

#include "app/model/Application.h"
#include "app/resources/QuillaryDefaultAppManager.h"

namespace ResourceDefaults {

QVariant desktopBrowserPath()
{
    if (const std::optional<Application> browser = QuillaryDefaultAppManager::defaultBrowser())
        return browser->path();
    return {};
}

QVariant desktopTerminalPath()
{
    // Asks desktopTerminal(), not defaultTerminal(), which reads the very setting this default is
    // for.
    if (const std::optional<Application> terminal = QuillaryDefaultAppManager::desktopTerminal())
        return terminal->path();
    return {};
}

QVariant desktopFileManagerIdentifier()
{
    // An empty identifier counts as no file manager, so the default is an invalid QVariant, not
    // empty text.
    if (const std::optional<Application> files = QuillaryDefaultAppManager::desktopFileManager();
        files && !files->identifier().isEmpty())
        return files->identifier();
    return {};
}

Setting setting(ResourceDefaultsKey key)
{
    return Setting(declaration(key));
}

Setting setting(ResourceDefaultsKey key, platform::UserDefaults &store)
{
    return Setting(declaration(key), store);
}

} // namespace ResourceDefaults
