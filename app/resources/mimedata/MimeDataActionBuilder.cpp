/*
 * Turns drag or clipboard data into resources through three builders that read the same data by
 * reference. The controller asks them in turn: an empty list passes control on, while an error or
 * a filled list ends the search, and a filled list goes through the drop converters. The singular
 * builder answers with one resource or an error, so it closes the chain. The two external builders
 * make new resources through one shared factory; a dragged internal resource bypasses it.
 */
#include "app/resources/mimedata/MimeDataActionBuilder.h"

#include "app/model/ActionTypeStore.h"
#include "app/resources/ResourceDefaultsKey.h"
#include "app/resources/kinds/ActionBuilder.h"
#include "app/resources/kinds/MimeData.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/resources/mimedata/DraggedResource.h"
#include "app/resources/mimedata/DropConverters.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QUuid>

namespace {

ActionPointer newAction(const QString &name, ActionTypePointer type)
{
    // Read again for each new resource, so a changed setting applies from the next one built.
    const bool isAutomatic
        = ResourceDefaults::setting(ResourceDefaultsKey::resourcesAreAutomaticallyByDefault).toBool();
    return ActionBuilder::build(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name, isAutomatic, true,
        false, std::move(type), 0, std::nullopt);
}

} // namespace

QString errorDomain(MimeDataActionBuilderError)
{
    return QStringLiteral("Quillary.MimeDataActionBuilderError");
}

QString localizedDescription(MimeDataActionBuilderError error)
{
    switch (error) {
    case MimeDataActionBuilderError::dragAndDrop:
        return QCoreApplication::translate("MimeDataActionBuilder", "The dragged resource could not be read.");
    case MimeDataActionBuilderError::wrongUrl:
        return QCoreApplication::translate("MimeDataActionBuilder", "Nothing here can become a resource.");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when an enumerator is added without a text.
    return {};
}

MimeDataActions InternalMimeDataActionBuilder::buildActions() const
{
    const DraggedResource::Reading reading = DraggedResource::read(m_mimeData);
    switch (reading.presence) {
    case DraggedResource::Presence::absent:
        return QList<ActionPointer> {};
    case DraggedResource::Presence::unreadable:
        // An error and not an empty list, so the later builders never try to make something else
        // of the program's own drag data.
        return std::unexpected(MimeDataActionBuilderError::dragAndDrop);
    case DraggedResource::Presence::readable:
        break;
    }
    return QList<ActionPointer> {reading.action};
}

QList<QUrl> MultipleExternalMimeDataActionBuilder::urls() const
{
    return MimeData::urls(m_mimeData);
}

MimeDataActions MultipleExternalMimeDataActionBuilder::buildActions() const
{
    const QList<QUrl> list = urls();
    // A single URL is left to the singular builder, which judges the data as a whole.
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
            // The first kind that accepts the URL settles it, even when it builds nothing: three
            // accepted URLs of which one fails to build give two resources.
            break;
        }
    }
    return actions;
}

MimeDataActions SingularExternalMimeDataActionBuilder::buildActions() const
{
    const ActionTypeStore store;
    for (const auto &kind : store.actionTypes()) {
        if (!kind->isCompatibleWith(m_mimeData))
            continue;
        const std::optional<QString> proposed = MimeData::proposedTitle(m_mimeData);
        const QString name = proposed ? *proposed : kind->titleFor(m_mimeData);
        ActionTypePointer type = kind->fromMimeData(m_mimeData, MimeDataUse::oneResource);
        // A compatible kind that fails to build ends the search; later kinds are not tried.
        if (!type)
            return std::unexpected(MimeDataActionBuilderError::wrongUrl);
        return QList<ActionPointer> {newAction(name, std::move(type))};
    }
    return std::unexpected(MimeDataActionBuilderError::wrongUrl);
}

MimeDataActionBuilderController::MimeDataActionBuilderController(const QMimeData &mimeData)
    : m_mimeData(mimeData)
{
}

MimeDataActions MimeDataActionBuilderController::buildActions() const
{
    const InternalMimeDataActionBuilder internal(m_mimeData);
    const MultipleExternalMimeDataActionBuilder multiple(m_mimeData);
    const SingularExternalMimeDataActionBuilder singular(m_mimeData);
    // The list type is spelled out because three different pointer types would not deduce to one.
    for (const MimeDataActionBuilder *builder :
        std::initializer_list<const MimeDataActionBuilder *> {&internal, &multiple, &singular}) {
        MimeDataActions actions = builder->buildActions();
        if (!actions)
            return actions;
        if (!actions->isEmpty())
            return DropConverterController().convert(std::move(*actions));
    }
    return QList<ActionPointer> {};
}
