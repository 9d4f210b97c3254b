/*
 * Makes resources from a pasteboard in three stages: the program's own dragged resource, then
 * several URLs at once, then the pasteboard as a whole. Each stage reports "not mine" with an
 * empty list, and the controller stops at the first stage that reports anything else. Errors go
 * straight back to the caller, while resources pass through the drop converters first. Only the
 * first two stages can pass control on, since the last one treats finding no fitting kind as an
 * error.
 */
#include "app/resources/pasteboard/PasteboardActionBuilder.h"

#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/ActionBuilder.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/resources/kinds/Pasteboard.h"
#include "app/resources/pasteboard/DraggedResource.h"
#include "app/resources/pasteboard/DropConverters.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QUuid>

namespace {

// Takes over the kind and gives it a new random identifier in upper case, so dropping the same
// file twice gives two distinct resources.
ActionPointer newAction(const QString &name, ActionTypePointer type)
{
    const bool isAutomatic
        = platform::UserDefaults::standard().value(MultiActionTypeBuilder::automaticByDefaultKey()).toBool();
    return ActionBuilder::build(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name, isAutomatic, true,
        false, std::move(type), 0, std::nullopt);
}

} // namespace

QString errorDomain(PasteboardActionBuilderError)
{
    return QStringLiteral("Quillary.PasteboardActionBuilderError");
}

QString localizedDescription(PasteboardActionBuilderError error)
{
    switch (error) {
    case PasteboardActionBuilderError::dragAndDrop:
        return QCoreApplication::translate("PasteboardActionBuilder", "The dragged resource could not be read.");
    case PasteboardActionBuilderError::wrongUrl:
        return QCoreApplication::translate("PasteboardActionBuilder", "Nothing here can become a resource.");
    }
    return {};
}

PasteboardActions InternalPasteboardActionBuilder::buildActions() const
{
    const DraggedResource::Reading reading = DraggedResource::read(m_pasteboard);
    switch (reading.presence) {
    case DraggedResource::Presence::absent:
        return QList<ActionPointer> {};
    case DraggedResource::Presence::unreadable:
        // Stops the whole search: falling through would let an external builder take the damaged
        // drag data for something new.
        return std::unexpected(PasteboardActionBuilderError::dragAndDrop);
    case DraggedResource::Presence::readable:
        break;
    }
    return QList<ActionPointer> {reading.action};
}

QList<QUrl> MultipleExternalPasteboardActionBuilder::urls() const
{
    return Pasteboard::urls(m_pasteboard);
}

PasteboardActions MultipleExternalPasteboardActionBuilder::buildActions() const
{
    const QList<QUrl> list = urls();
    // With one URL the list stays empty and the singular builder decides; with two or more, each
    // URL is matched to a kind separately.
    if (list.size() < 2)
        return QList<ActionPointer> {};
    const ActionTypeStore store;
    QList<ActionPointer> actions;
    for (const QUrl &url : list) {
        for (const auto &kind : store.multipleDraggableActionTypes()) {
            if (!kind->acceptsDroppedFile(url))
                continue;
            if (ActionTypePointer type = kind->fromDroppedFile(url))
                actions.append(newAction(kind->titleForURL(url), std::move(type)));
            // Leaves the kinds loop only, so each URL gives at most one resource and the next URL
            // starts again from the first kind.
            break;
        }
    }
    // Still empty when no URL gave a resource; the singular builder then gets its turn with the
    // same pasteboard.
    return actions;
}

PasteboardActions SingularExternalPasteboardActionBuilder::buildActions() const
{
    const ActionTypeStore store;
    for (const auto &kind : store.actionTypes()) {
        if (!kind->isCompatibleWith(m_pasteboard))
            continue;
        const std::optional<QString> proposed = Pasteboard::proposedTitle(m_pasteboard);
        // The kind is asked for a title only when none came with the data.
        const QString name = proposed ? *proposed : kind->titleFor(m_pasteboard);
        ActionTypePointer type = kind->fromPasteboard(m_pasteboard, PasteboardUse::oneResource);
        if (!type)
            return std::unexpected(PasteboardActionBuilderError::wrongUrl);
        return QList<ActionPointer> {newAction(name, std::move(type))};
    }
    return std::unexpected(PasteboardActionBuilderError::wrongUrl);
}

// Keeps a reference and not a copy, so the pasteboard data must outlive the controller.
PasteboardActionBuilderController::PasteboardActionBuilderController(const QMimeData &pasteboard)
    : m_pasteboard(pasteboard)
{
}

PasteboardActions PasteboardActionBuilderController::buildActions() const
{
    const InternalPasteboardActionBuilder internal(m_pasteboard);
    const MultipleExternalPasteboardActionBuilder multiple(m_pasteboard);
    const SingularExternalPasteboardActionBuilder singular(m_pasteboard);
    for (const PasteboardActionBuilder *builder :
        std::initializer_list<const PasteboardActionBuilder *> {&internal, &multiple, &singular}) {
        PasteboardActions actions = builder->buildActions();
        // Tested before the list is looked at, because an error result holds no list to read.
        if (!actions)
            return actions;
        if (!actions->isEmpty())
            return DropConverterController().convert(std::move(*actions));
    }
    return QList<ActionPointer> {};
}
