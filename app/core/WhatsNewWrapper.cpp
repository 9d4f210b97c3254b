/*
 * Supplies the release notes and the one controller that presents them. releases() builds the list
 * of versions with their changes, and controller() hands it on first use to a WhatsNewController,
 * together with the shared update detector, a settings store and a view configuration. The two are
 * tied by symbol names: a change names a theme icon, and the configuration's ownSymbol maps that
 * same name to a picture of the program's own.
 */
#include "app/core/WhatsNewWrapper.h"

#include "app/resources/AppIcons.h"
#include "modules/KivUtilities/UpdateDetector.h"
#include "modules/KivWhatsNew/WhatsNewController.h"
#include "modules/KivWhatsNew/WhatsNewSettingsStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QIcon>

#ifndef QUILLARY_WEBSITE
#error "QUILLARY_WEBSITE (the maker's web site) is set by the build"
#endif

namespace WhatsNewWrapper {

namespace {

// The path has to begin with a slash, since the two parts are joined as they are.
QString site(const QString &path)
{
    return QStringLiteral(QUILLARY_WEBSITE) + path;
}

} // namespace

// Builds a new list at each call, but controller() calls it only once, when it creates the
// controller. A symbol name used for a change here also needs an entry in the table of
// controller(), or the change has no picture of our own to fall back on.
QList<KivWhatsNew::Release> releases()
{
    using KivWhatsNew::Change;
    using KivWhatsNew::Release;
    // Texts are marked for translation here and shown through the translations by the view.
    const auto text = [](const char *source) { return QString::fromUtf8(QT_TRANSLATE_NOOP("ReleaseNotes", source)); };
    return {
        Release(QStringLiteral("2.3"), text("Search, Notes and Links from Other Programs"),
            site(QStringLiteral("/quillary/release-notes/2.3")),
            {
                Change {QStringLiteral("search-window"), text("Search Window"),
                    text("Find workspaces and resources as you type, and run colon commands such as :start and :new."),
                    {}, QStringLiteral("system-search")},
                Change {QStringLiteral("workspace-notes"), text("Workspace Notes"),
                    text("Markdown notes beside each workspace's resources, with check boxes and colour swatches."), {},
                    QStringLiteral("accessories-text-editor")},
                Change {QStringLiteral("add-resource-links"), text("Resources from Other Programs"),
                    text("A quillary://add-resource/ link opens a window that adds the resource to a workspace."), {},
                    QStringLiteral("list-add")},
            }),
        Release(QStringLiteral("2.2"), text("Editor, Tray Menu and Global Shortcuts"),
            site(QStringLiteral("/quillary/release-notes/2.2")),
            {
                Change {QStringLiteral("editor-window"), text("Editor"),
                    text("Workspaces, templates and archived workspaces in one window, each resource in a pane of its "
                         "own kind."),
                    {}, QStringLiteral("document-edit")},
                Change {QStringLiteral("tray-menu"), text("Tray Menu"),
                    text("Start one of the workspaces you used last, or any other, from the tray icon."), {},
                    QStringLiteral("view-list")},
                Change {QStringLiteral("global-shortcuts"), text("Global Shortcuts"),
                    text("Open the search window or the editor with a key, also through the desktop's portal on "
                         "Wayland."),
                    {}, QStringLiteral("input-keyboard")},
            }),
    };
}

// The first call creates the controller and later calls return the same one. The application
// object must exist by then, as it becomes the parent that deletes the controller; the static
// pointer is not reset at that point, so the reference must not be used once the application is
// gone.
KivWhatsNew::WhatsNewController &controller()
{
    static KivWhatsNew::WhatsNewController *controller = [] {
        // The defaults: accent colours, 500 wide, the maker's newsletter bar.
        KivWhatsNew::WhatsNewView::Config config = KivWhatsNew::WhatsNewView::Config::defaults();
        // Our own pictures of the changes' symbols where the icon theme lacks them.
        config.ownSymbol = [](const QString &name) {
            static const QHash<QString, QString> own {
                {QStringLiteral("system-search"), QStringLiteral("change-search")},
                {QStringLiteral("accessories-text-editor"), QStringLiteral("change-note")},
                {QStringLiteral("list-add"), QStringLiteral("change-add")},
                {QStringLiteral("document-edit"), QStringLiteral("change-editor")},
                {QStringLiteral("view-list"), QStringLiteral("change-tray")},
                {QStringLiteral("input-keyboard"), QStringLiteral("change-keyboard")},
            };
            // "list-add" gives "change-add"; a name that is not in the table gives an empty
            // string.
            const QString file = own.value(name);
            // A null QIcon tells the caller that there is no picture of our own for the name.
            return AppIcons::has(file) ? QIcon(AppIcons::path(file)) : QIcon();
        };
        // Kept by the application object's tree: it goes before the application does.
        return new KivWhatsNew::WhatsNewController(KivUtilities::UpdateDetector::shared(),
            KivWhatsNew::ReleaseStore(releases()), std::make_unique<KivWhatsNew::UserDefaultsSettingsStore>(), config,
            QCoreApplication::instance());
    }();
    return *controller;
}

} // namespace WhatsNewWrapper
