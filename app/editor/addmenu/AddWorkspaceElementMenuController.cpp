/*
 * Turns clipboard data, resource kinds, plug-ins, separators and shortcuts into menu rows whose
 * closures carry what is to be added. Picking a row ends in addAction or addSeparator, which hand
 * an object to the delegate and then call onDidAddElement, or in runAddResourceCommand, which
 * opens a plug-in with a URL instead. The top-level menu and the search list share the builders
 * for clipboard, kind, command and plain separator rows, so a change there shows in both. Delegate
 * and workspace are held weakly and looked up when a row is picked, so they may be set after the
 * rows were built.
 */
#include "app/editor/addmenu/AddWorkspaceElementMenuController.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "app/model/ActionTypeStore.h"
#include "app/model/Application.h"
#include "app/model/Separator.h"
#include "app/model/SeparatorSorter.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "app/plugins/PluginAddResourceCommand.h"
#include "app/resources/AppRunner.h"
#include "app/resources/PluginAppRunner.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/kinds/ActionBuilder.h"
#include "app/resources/kinds/ActionTypeImages.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "app/resources/previews/PreviewController.h"
#include "platform/Async.h"
#include "platform/UserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPainter>
#include <QUrlQuery>
#include <QUuid>

namespace {

// A null icon gives a null image, which makeItem takes as the signal to use the kind's own
// picture.
QImage imageOf(const QIcon &icon)
{
    return icon.isNull() ? QImage() : ActionTypeImages::fromIcon(icon, QSizeF(32, 32));
}

} // namespace

// Leaves runPlugin empty on purpose: the default needs the runner of one particular controller, so
// the constructor fills it in.
AddWorkspaceElementMenuController::Services AddWorkspaceElementMenuController::defaultServices()
{
    Services services;
    services.store = &WorkspaceStore::shared();
    services.plugins = &PluginApplicationsStore::shared();
    // Asks for the clipboard at call time, so rows built later reflect what was copied in the
    // meantime.
    services.clipboard = []() -> const QMimeData * { return QGuiApplication::clipboard()->mimeData(); };
    services.loadPreview = [](const ActionTypePointer &kind, QObject *requester, const QSizeF &size,
                               std::function<void(std::optional<QImage>)> completion) {
        PreviewController::shared()->loadPreview(kind, requester, size, false, std::move(completion));
    };
    return services;
}

AddWorkspaceElementMenuController::AddWorkspaceElementMenuController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_appRunner(std::make_unique<AppRunner>())
{
    // Applies just when the caller gave no runner of its own. Capturing this is sound because the
    // closure is stored in this object's m_services.
    if (!m_services.runPlugin) {
        m_services.runPlugin = [this](const QString &pluginPath, const QUrl &url) {
            // Opening failures are not the menu's to report: the plug-in either starts or not.
            (void)m_appRunner->run(pluginPath, url, false, AppRunner::Async);
        };
    }
}

// Defined here because the header only forward-declares AppRunner, and destroying the unique_ptr
// needs the complete type.
AddWorkspaceElementMenuController::~AddWorkspaceElementMenuController() = default;

ActionPointer AddWorkspaceElementMenuController::newAction(
    const QString &name, ActionTypePointer kind, std::optional<Action::Launch> launch)
{
    // Read on each call, so a changed setting takes effect with the next rows that are built.
    const bool automatic = QuillaryDefaults::boolValue(QuillaryDefaultsKey::resourcesAreAutomaticallyByDefault);
    ActionPointer action = ActionBuilder::build(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name,
        automatic, true, false, std::move(kind), 0, std::nullopt);
    // An explicit launch replaces the one derived from the setting. The builder's result is
    // checked first because it may be null.
    if (action && launch)
        action->setLaunch(*launch);
    return action;
}

// Painted once, on the first call; later calls return the same image, which QImage shares until
// someone modifies it.
QImage AddWorkspaceElementMenuController::separatorImage()
{
    // Three short rules, the middle one longest: a divider in a list.
    static const QImage image = [] {
        QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(128, 128, 128));
        // The rules are centred on the 64-pixel canvas: the outer ones run from 14 to 50, the
        // middle one from 6 to 58. Vertically they start 13 apart, with 16 pixels free above the
        // first and below the last.
        painter.drawRoundedRect(QRectF(14, 16, 36, 6), 3, 3);
        painter.drawRoundedRect(QRectF(6, 29, 52, 6), 3, 3);
        painter.drawRoundedRect(QRectF(14, 42, 36, 6), 3, 3);
        return picture;
    }();
    return image;
}

QList<PopoverMenuItemPointer> AddWorkspaceElementMenuController::menuItems(const QList<PopoverMenuItemPointer> &subMenuItems)
{
    QList<PopoverMenuItemPointer> items;
    const QList<TextPopoverMenuItemPointer> pasted = clipboardItems();
    for (const auto &item : pasted)
        items.append(item);
    // The divider depends on there being clipboard rows, otherwise the menu would open with a
    // divider. With an empty clipboard and no plug-in commands, the result is the kinds, the given
    // level rows, one divider and the separator row.
    if (!pasted.isEmpty())
        items.append(std::make_shared<SeparatorPopoverMenuItem>());
    for (const auto &item : actionTypeItems())
        items.append(item);
    items.append(subMenuItems);
    const QList<TextPopoverMenuItemPointer> commands = addResourceCommandItems();
    if (!commands.isEmpty()) {
        items.append(std::make_shared<SeparatorPopoverMenuItem>());
        for (const auto &item : commands)
            items.append(item);
    }
    items.append(std::make_shared<SeparatorPopoverMenuItem>());
    items.append(separatorItem());
    return items;
}

QList<TextPopoverMenuItemPointer> AddWorkspaceElementMenuController::searchItems()
{
    QList<TextPopoverMenuItemPointer> items;
    // The clipboard rows are made anew for this list, so they are its own and receive their
    // previews themselves (a copy would wait for an image that only the copied row gets).
    for (const auto &item : clipboardItems())
        items.append(item);
    // The copies without an argument are top-level rows and get no badge; the groups further down
    // pass their level's title.
    for (const auto &item : actionTypeItems())
        items.append(item->copy());
    for (const auto &item : addResourceCommandItems())
        items.append(item->copy());
    items.append(separatorItem()->copy());
    const QString actions = tr("Actions");
    for (const auto &item : pluginActionItems())
        items.append(item->copy(actions));
    const QString existing = tr("Existing Separator");
    for (const auto &item : existingSeparatorItems())
        items.append(item->copy(existing));
    const QString shortcuts = tr("Shortcuts");
    // Uses the folders already loaded, so shortcuts can't be found by searching until a load has
    // finished. The cast keeps the text rows, since folder labels are mixed in with the shortcuts.
    for (const auto &item : shortcutItems(ShortcutsManager::shortcutFolders())) {
        if (auto text = std::dynamic_pointer_cast<TextPopoverMenuItem>(item))
            items.append(text->copy(shortcuts));
    }
    return items;
}

QList<TextPopoverMenuItemPointer> AddWorkspaceElementMenuController::clipboardItems()
{
    const QMimeData *mimeData = m_services.clipboard ? m_services.clipboard() : nullptr;
    if (!mimeData)
        return {};
    // One clipboard can yield several resources; the rows keep their order, so row i belongs to
    // action i in the preview loop below.
    const QList<ActionPointer> actions = MultiActionTypeBuilder::buildActions(*mimeData);
    QList<TextPopoverMenuItemPointer> items;
    for (const ActionPointer &action : actions) {
        auto item = makeItem(action, action->type()->image(), true);
        items.append(item);
    }
    if (!items.isEmpty())
        items.first()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V).toString(QKeySequence::NativeText));
    // With three or more rows the second gets no hint, just as with one row there is no second:
    // only the first row's hint remains.
    if (items.size() == 2)
        items.at(1)->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V).toString(QKeySequence::NativeText));
    // Without a loader the rows keep the kind's image they were made with and never enter the
    // loading state.
    if (!m_services.loadPreview)
        return items;
    for (int i = 0; i < items.size(); ++i) {
        // The row shows its loading state at once; the preview controller makes the image off
        // the main thread and hands it back here, to this row only.
        const TextPopoverMenuItemPointer &item = items.at(i);
        const ActionTypePointer kind = actions.at(i)->type();
        // Kept for the completion, because the row's own image is cleared while it loads.
        const QImage fallback = kind->image();
        // The loading state has to be set before the request: a loader that answers immediately
        // would otherwise have its image wiped again.
        item->setIsLoading(true);
        item->setImage({});
        // The weak pointer lets a closed menu free its rows while a preview is pending; the late
        // answer then finds no row and does nothing.
        std::weak_ptr<TextPopoverMenuItem> weakItem = item;
        m_services.loadPreview(kind, this, previewSize, [weakItem, fallback](std::optional<QImage> image) {
            if (auto row = weakItem.lock()) {
                // A missing image and a null one both end in the fallback, and loading is switched
                // off either way, so a failed preview doesn't leave the row waiting.
                row->setImage(image && !image->isNull() ? *image : fallback);
                row->setIsLoading(false);
            }
        });
    }
    return items;
}

QList<TextPopoverMenuItemPointer> AddWorkspaceElementMenuController::actionTypeItems()
{
    QList<TextPopoverMenuItemPointer> items;
    const ActionTypeStore kinds;
    for (const auto &kindClass : kinds.menuActionTypes()) {
        ActionTypePointer kind = kindClass->make();
        if (!kind)
            continue;
        // Taken before the kind is moved into newAction, since the pointer is empty afterwards.
        const QImage image = kind->image();
        items.append(makeItem(newAction(kindClass->name(), std::move(kind)), image, true));
    }
    return items;
}

TextPopoverMenuItemPointer AddWorkspaceElementMenuController::separatorItem()
{
    // The row itself means "a new untitled separator": its choice never depends on its text.
    return std::make_shared<TextPopoverMenuItem>(
        tr("Separator"), separatorImage(), platform::whileAlive(this, [this] { addSeparator(QString()); }));
}

TextPopoverMenuItemPointer AddWorkspaceElementMenuController::makeSeparatorTitleItem(const QString &title)
{
    // A non-empty title makes addSeparator insert the separator without opening it for editing.
    return std::make_shared<TextPopoverMenuItem>(
        title, separatorImage(), platform::whileAlive(this, [this, title] { addSeparator(title); }));
}

QList<TextPopoverMenuItemPointer> AddWorkspaceElementMenuController::existingSeparatorItems()
{
    if (!m_services.store)
        return {};
    QList<TextPopoverMenuItemPointer> items;
    for (const QString &title : SeparatorSorter(m_services.store->separators()).sortedTitles())
        items.append(makeSeparatorTitleItem(title));
    return items;
}

TextPopoverMenuItemPointer AddWorkspaceElementMenuController::makeItem(
    const ActionPointer &action, const QImage &image, bool editsName)
{
    // A given image wins; a null one is replaced by the kind's image, and stays null when the
    // action has no kind.
    const QImage shown = image.isNull() && action->type() ? action->type()->image() : image;
    // The row shares ownership of the action and hands over that same object, not a copy, when it
    // is picked. The whileAlive guard ties the closure to this controller, as rows can outlive it.
    return std::make_shared<TextPopoverMenuItem>(
        action->name(), shown, platform::whileAlive(this, [this, action, editsName] { addAction(action, editsName); }));
}

QList<TextPopoverMenuItemPointer> AddWorkspaceElementMenuController::pluginActionItems()
{
    if (!m_services.plugins)
        return {};
    QList<TextPopoverMenuItemPointer> items;
    for (const Application &plugin : m_services.plugins->workspaceActionApplications()) {
        auto kind = std::make_shared<WorkspaceActionActionType>();
        kind->setApplication(plugin);
        const QImage image = plugin.icon().isNull() ? kind->image() : imageOf(plugin.icon());
        // When the plug-in states no launch behaviour, the optional is empty and the default
        // setting stands.
        ActionPointer action = newAction(plugin.actionName(), kind, pluginSetLaunch(plugin.pluginInfo()));
        items.append(makeItem(action, image, false));
    }
    return items;
}

QList<TextPopoverMenuItemPointer> AddWorkspaceElementMenuController::addResourceCommandItems()
{
    if (!m_services.plugins)
        return {};
    QList<TextPopoverMenuItemPointer> items;
    for (const Application &plugin : m_services.plugins->applications()) {
        for (const PluginAddResourceCommand &command : PluginAddResourceCommand::commands(plugin.pluginInfo())) {
            // Command and plug-in are captured by value, because the loop's references end long
            // before the row is picked.
            items.append(std::make_shared<TextPopoverMenuItem>(command.name, imageOf(command.image(plugin)),
                platform::whileAlive(this, [this, command, plugin] { runAddResourceCommand(command, plugin); })));
        }
    }
    return items;
}

std::optional<QUrl> AddWorkspaceElementMenuController::addResourceCommandURL(const QString &identifier) const
{
    // A workspace that has since been destroyed counts as none, and the URL is then built without
    // a workspace identifier.
    const std::shared_ptr<Workspace> shown = workspace();
    return WorkspaceActionMode::addResourceCommandURL(
        identifier, shown ? std::optional(shown->id()) : std::nullopt);
}

QList<PopoverMenuItemPointer> AddWorkspaceElementMenuController::shortcutItems(const QList<ShortcutFolder> &folders)
{
    QList<PopoverMenuItemPointer> items;
    for (const ShortcutFolder &folder : folders) {
        // The label is added even for a folder without shortcuts; a folder with two gives three
        // rows.
        items.append(std::make_shared<LabelMenuItem>(folder.title));
        for (const QString &name : folder.shortcuts) {
            auto kind = ShortcutActionType::fromResourceIdentifier(name);
            // Passing a null image makes makeItem fill in the kind's picture, which is why it has
            // to be cleared again afterwards.
            items.append(makeItem(newAction(name, kind), QImage(), false));
            // Shortcut rows carry no picture of their own.
            items.last()->setImage({});
        }
    }
    return items;
}

QList<PopoverMenuItemPointer> AddWorkspaceElementMenuController::shortcutItems(
    std::function<void(QList<PopoverMenuItemPointer>)> onUpdate)
{
    // The tool runs on a worker; the rows (objects of the main thread) are made back here.
    platform::onFinished(platform::runAsync([] {
        ShortcutsManager manager;
        // Without the app the worker returns an empty list, so onUpdate is still called, with no
        // rows.
        return manager.isShortcutsAppInstalled() ? ShortcutsManager::loadShortcutFolders() : QList<ShortcutFolder>();
    }),
        this, [this, onUpdate = std::move(onUpdate)](const QList<ShortcutFolder> &folders) {
            if (onUpdate)
                onUpdate(shortcutItems(folders));
        });
    const QList<ShortcutFolder> loaded = ShortcutsManager::shortcutFolders();
    // An empty list gives the label whatever the reason it is empty; onUpdate later brings the
    // result of the load started above.
    if (loaded.isEmpty())
        return {std::make_shared<LabelMenuItem>(tr("We are loading your shortcuts, please wait."))};
    return shortcutItems(loaded);
}

void AddWorkspaceElementMenuController::addAction(const ActionPointer &action, bool editsName)
{
    AddWorkspaceElementMenuControllerDelegate *owner = delegate();
    if (!owner)
        return;
    // The delegate is called before onDidAddElement, so the element is handed over by the time the
    // owner closes its menu. Without a delegate neither happens.
    owner->appendElement(action, editsName);
    if (onDidAddElement)
        onDidAddElement();
}

void AddWorkspaceElementMenuController::addSeparator(const QString &title)
{
    AddWorkspaceElementMenuControllerDelegate *owner = delegate();
    if (!owner)
        return;
    // An empty title, as from the plain separator row, asks for editing; a reused title such as
    // "Work" goes in as it is.
    owner->insertSeparator(std::make_shared<Separator>(title), title.isEmpty());
    if (onDidAddElement)
        onDidAddElement();
}

void AddWorkspaceElementMenuController::runAddResourceCommand(
    const PluginAddResourceCommand &command, const Application &plugin)
{
    const std::optional<QUrl> url = addResourceCommandURL(command.identifier);
    // Leaves before the owner is told, so the menu isn't closed for a command that can't run.
    if (!url)
        return;
    if (onWillRunAddResourceCommand)
        onWillRunAddResourceCommand();
    // Queued so that the plug-in starts from the event loop, after the owner's callback and the
    // click handling have returned. Path and URL are copied for that later moment, and Qt drops
    // the call if this controller is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, path = plugin.path(), url = *url] {
            if (m_services.runPlugin)
                m_services.runPlugin(path, url);
        },
        Qt::QueuedConnection);
}
