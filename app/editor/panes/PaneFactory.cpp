/*
 * Turns a pane name into a newly made editor pane. The names sit in a table beside small functions
 * that each construct one pane class, and the lookup walks the table until a name matches. The
 * caller's parent widget goes straight to the pane's constructor.
 */
#include "app/editor/panes/PaneFactory.h"

#include "app/editor/panes/AddressPanes.h"
#include "app/editor/panes/ApplicationPanes.h"
#include "app/editor/panes/LocalItemPane.h"

#include <functional>
#include <utility>

namespace PaneFactory {

ResourcePane *makeResourcePane(const QString &identifier, QWidget *parent)
{
    using Maker = std::function<ResourcePane *(QWidget *)>;
    // Built once, on the first call, and kept for later ones. The comparison below is
    // case-sensitive, so a name here must match the kind's pane name letter for letter; otherwise
    // the lookup ends in null.
    static const std::pair<QString, Maker> makers[] = {
        {QStringLiteral("FileAction"), [](QWidget *p) -> ResourcePane * { return new FilePane(p); }},
        {QStringLiteral("FolderAction"), [](QWidget *p) -> ResourcePane * { return new FolderPane(p); }},
        {QStringLiteral("ApplicationAction"), [](QWidget *p) -> ResourcePane * { return new ApplicationPane(p); }},
        {QStringLiteral("WebsiteAddressAction"),
            [](QWidget *p) -> ResourcePane * { return new WebsiteAddressPane(p); }},
        {QStringLiteral("EmailAction"), [](QWidget *p) -> ResourcePane * { return new EmailPane(p); }},
        {QStringLiteral("CustomURLAction"), [](QWidget *p) -> ResourcePane * { return new CustomURLPane(p); }},
        {QStringLiteral("TerminalDirectoryAction"),
            [](QWidget *p) -> ResourcePane * { return new TerminalDirectoryPane(p); }},
        {QStringLiteral("ShortcutResource"), [](QWidget *p) -> ResourcePane * { return new ShortcutPane(p); }},
        {QStringLiteral("ActionResource"), [](QWidget *p) -> ResourcePane * { return new PluginActionPane(p); }},
    };
    for (const auto &[name, make] : makers) {
        if (name == identifier)
            return make(parent);
    }
    return nullptr;
}

} // namespace PaneFactory
