/*
 * Prepares the quick bar's offer of ready-made resources and passes touches on to the list
 * controller. rebuildOffer() fills m_offer from the clipboard, the add menu's kinds and the
 * plug-ins, announces it, then asks for the clipboard items' previews, whose answers come back
 * through previewArrived(). m_generation ties an answer to the offer it was asked for. touchItem()
 * hands a prepared resource to the controller, which does the inserting, selecting and editing.
 * The controller is held weakly, so the actions do nothing once it is gone.
 */
#include "app/editor/resources/ResourceListTouchBar.h"

#include "app/editor/resources/ResourceListController.h"
#include "app/model/ActionTypeStore.h"
#include "app/model/Separator.h"
#include "app/resources/ResourceDefaultsKey.h"
#include "app/resources/kinds/ActionBuilder.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "platform/Async.h"

#include <QClipboard>
#include <QMimeData>
#include <QUuid>

namespace {

// A fresh identifier for a prepared resource: 36 characters, upper case, with hyphens and without
// braces.
QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Read while an offer is built, so a changed setting shows in the next rebuild and not in
// resources already prepared.
bool automaticByDefault()
{
    return ResourceDefaults::setting(ResourceDefaultsKey::resourcesAreAutomaticallyByDefault).toBool();
}

QImage iconImage(const QIcon &icon)
{
    const int side = ResourceListTouchBar::imageSide;
    return icon.isNull() ? QImage() : icon.pixmap(side, side).toImage();
}

} // namespace

const QString ResourceListTouchBar::popoverIdentifier = QStringLiteral("com.kivora.Quillary2.ActionList.ResourcePopover");
const QString ResourceListTouchBar::scrubberIdentifier
    = QStringLiteral("com.kivora.Quillary2.ActionList.ResourcePopover.Content");
const QString ResourceListTouchBar::separatorButtonIdentifier
    = QStringLiteral("com.kivora.Quillary2.ActionList.SeparatorButton");
const QString ResourceListTouchBar::deleteButtonIdentifier
    = QStringLiteral("com.kivora.Quillary2.ActionList.DeleteSelectedResource");

// The services must name a clipboard, since the tracker takes it by reference. m_tracker is built
// from m_services, not from the moved-from parameter, so m_services has to stay declared before
// it.
ResourceListTouchBar::ResourceListTouchBar(ResourceListController &controller, Services services, QObject *parent)
    : QObject(parent)
    , m_controller(&controller)
    , m_services(std::move(services))
    , m_tracker(*m_services.clipboard, m_services.tracking)
{
    // The delete button follows the selection: the bar is made again for it.
    connect(&controller, &ResourceListController::selectedElementChanged, this, &ResourceListTouchBar::invalidated);
}

ResourceListTouchBar::~ResourceListTouchBar() = default;

QStringList ResourceListTouchBar::defaultItemIdentifiers()
{
    return {popoverIdentifier, separatorButtonIdentifier, deleteButtonIdentifier};
}

QString ResourceListTouchBar::addResourceLabel()
{
    return tr("Add Resource", "Touch bar popover label for adding resource");
}

QString ResourceListTouchBar::addSeparatorTitle()
{
    return tr("Add Separator", "Touch bar add separator button title");
}

// Not announced by a signal of its own: a view reads it again when invalidated() makes it rebuild
// the bar.
bool ResourceListTouchBar::isDeleteEnabled() const
{
    return m_controller && m_controller->selectedRow().has_value();
}

void ResourceListTouchBar::setShown(bool shown)
{
    if (!shown) {
        m_tracker.stopTracking();
        return;
    }
    // The tracker is a member: its callback goes with this bar.
    m_tracker.startTracking([this] { Q_EMIT invalidated(); });
}

// Two clipboard resources, four kinds and one plug-in give nine items: 0 and 1, a gap at 2, the
// kinds at 3 to 6, a gap at 7 and the plug-in at 8. Without clipboard resources the first gap
// falls away and the kinds start at 0.
void ResourceListTouchBar::rebuildOffer()
{
    // Answers for the offer before this one are dropped.
    ++m_generation;
    m_offer.clear();
    const QList<Item> pasted = clipboardItems();
    m_offer += pasted;
    if (!pasted.isEmpty())
        m_offer.append(Item {});
    m_offer += kindItems();
    const QList<Item> plugins = pluginItems();
    if (!plugins.isEmpty()) {
        m_offer.append(Item {});
        m_offer += plugins;
    }
    Q_EMIT offerChanged();
    // The previews are asked once the offer stands, so that an answer finds its item.
    const quint64 generation = m_generation;
    for (const Item &item : std::as_const(m_offer)) {
        // The item's kind is tested first, because a gap has no resource to ask for its type.
        if (item.kind != ItemKind::clipboard || !m_services.loadPreview || !item.resource->type())
            continue;
        // Items whose kind makes no previews keep the image they were built with.
        if (!dynamic_cast<const ActionTypeWithPreview *>(item.resource->type().get()))
            continue;
        // The answer carries its own pointer, as touching the item meanwhile empties the one in
        // the offer.
        const ActionPointer resource = item.resource;
        m_services.loadPreview(resource->type(), this, QSizeF(imageSide, imageSide),
            platform::whileAlive(this, [this, generation, resource](std::optional<QImage> image) {
                previewArrived(generation, resource, std::move(image));
            }));
    }
}

// The MIME data belongs to the clipboard and may be replaced when its content changes, so it is
// used at once and not kept.
QList<ResourceListTouchBar::Item> ResourceListTouchBar::clipboardItems()
{
    QList<Item> items;
    const QMimeData *data = m_services.clipboard ? m_services.clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data)
        return items;
    for (const ActionPointer &resource : MultiActionTypeBuilder::buildActions(*data)) {
        const QImage image = resource->type() ? resource->type()->image() : QImage();
        items.append(Item {ItemKind::clipboard, resource->name(), image, resource});
    }
    return items;
}

// The title stays empty since these items are shown by their icon; the kind's name goes to the
// resource instead. A kind that makes no empty instance is left out.
QList<ResourceListTouchBar::Item> ResourceListTouchBar::kindItems() const
{
    QList<Item> items;
    const bool automatic = automaticByDefault();
    const ActionTypeStore kinds;
    for (const ActionTypeStore::ClassPointer &kind : kinds.menuActionTypes()) {
        ActionTypePointer empty = kind->make();
        if (!empty)
            continue;
        ActionPointer resource
            = ActionBuilder::build(newIdentifier(), kind->name(), automatic, true, false, std::move(empty), 0, std::nullopt);
        items.append(Item {ItemKind::kind, QString(), kind->image(), resource});
    }
    return items;
}

QList<ResourceListTouchBar::Item> ResourceListTouchBar::pluginItems() const
{
    QList<Item> items;
    if (!m_services.pluginApplications)
        return items;
    for (const Application &plugin : m_services.pluginApplications()) {
        // Each plug-in gets a kind object of its own, because setApplication() ties the object to
        // that one plug-in.
        auto kind = std::make_shared<WorkspaceActionActionType>();
        kind->setApplication(plugin);
        // The plug-in may say when its resources run; anything else follows the setting.
        const std::optional<Action::Launch> declared
            = Action::launchFromString(plugin.pluginInfo().value(QStringLiteral("SetLaunch")).toString());
        const bool automatic = automaticByDefault();
        ActionPointer resource
            = ActionBuilder::build(newIdentifier(), plugin.actionName(), automatic, true, false, kind, 0, std::nullopt);
        // Applied after building, so a declared launch mode replaces the one that came from the
        // setting.
        if (declared)
            resource->setLaunch(*declared);
        // The item is titled with the plug-in's name, while the resource it adds carries the
        // plug-in's action name.
        items.append(Item {ItemKind::plugin, plugin.name(), iconImage(plugin.icon()), resource});
    }
    return items;
}

// An answer asked for in generation 5 is dropped once a rebuild has made it 6. Within an offer the
// item is found by its resource, so one touched in the meantime matches nothing and is left alone.
// The image is fitted into the square with its proportions kept: 60 by 30 becomes 30 by 15.
void ResourceListTouchBar::previewArrived(quint64 generation, const ActionPointer &resource, std::optional<QImage> image)
{
    if (generation != m_generation)
        return;
    for (int index = 0; index < m_offer.size(); ++index) {
        Item &item = m_offer[index];
        if (item.kind != ItemKind::clipboard || item.resource != resource)
            continue;
        // A preview that could not be made leaves the item without an image.
        item.image = image && !image->isNull()
            ? image->scaled(imageSide, imageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : QImage();
        Q_EMIT itemImageChanged(index);
        return;
    }
}

void ResourceListTouchBar::touchItem(int index)
{
    if (index < 0 || index >= m_offer.size() || !m_controller)
        return;
    // Taken out of the offer: a second touch before the next rebuild adds nothing.
    const ActionPointer resource = std::exchange(m_offer[index].resource, nullptr);
    if (!resource)
        return;
    // Selecting the new row can emit invalidated() during this call, and a view may rebuild the
    // offer in answer. The resource is therefore held in a local, with no reference into m_offer.
    m_controller->appendElement(resource, true);
    Q_EMIT popoverDismissRequested();
}

// The empty title makes it a plain line until the edit that follows gives it one; the controller
// picks the place from the selection.
void ResourceListTouchBar::addSeparator()
{
    if (m_controller)
        m_controller->insertSeparator(std::make_shared<Separator>(QString()), true);
}

// Returning from here does not mean the element is gone: the controller asks first and deletes
// when the answer comes.
void ResourceListTouchBar::deleteSelected()
{
    if (m_controller)
        m_controller->deleteSelected();
}
