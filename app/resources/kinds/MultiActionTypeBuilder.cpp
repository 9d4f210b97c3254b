/*
 * Offers the MIME data or URL to each registered kind, wraps every kind object that comes back in
 * a new resource, and passes the finished list through the drop converter. The converter is one
 * for the whole process, so setDropConverter() affects both forms of buildActions() from the next
 * call on.
 */
#include "app/resources/kinds/MultiActionTypeBuilder.h"

#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/ActionBuilder.h"
#include "app/resources/kinds/MimeData.h"

#include <QMimeData>
#include <QUuid>

namespace {

MultiActionTypeBuilder::DropConverter &dropConverter()
{
    // Made on first use and empty until set; returned by reference so that setDropConverter() can
    // assign to it.
    static MultiActionTypeBuilder::DropConverter converter;
    return converter;
}

ActionPointer newAction(const QString &title, ActionTypePointer type)
{
    const bool isAutomatic
        = ResourceDefaults::setting(ResourceDefaultsKey::resourcesAreAutomaticallyByDefault).toBool();
    return ActionBuilder::build(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), title, isAutomatic, true,
        false, std::move(type), 0, std::nullopt);
}

QList<ActionPointer> converted(QList<ActionPointer> actions)
{
    const auto &converter = dropConverter();
    // Calling an empty std::function throws, so without a converter the list goes back as built.
    return converter ? converter(std::move(actions)) : actions;
}

} // namespace

QList<ActionPointer> MultiActionTypeBuilder::buildActions(const QMimeData &mimeData)
{
    const std::optional<QString> proposedTitle = MimeData::proposedTitle(mimeData);
    const ActionTypeStore store;
    QList<ActionPointer> actions;
    for (const auto &actionTypeClass : store.actionTypes()) {
        if (!actionTypeClass->isCompatibleWith(mimeData))
            continue;
        ActionTypePointer type = actionTypeClass->fromMimeData(mimeData, MimeDataUse::resourcePerKind);
        // A kind may accept the data and still build nothing from it; it then adds no resource.
        if (!type)
            continue;
        // A proposed title counts as soon as it is present, even when it is empty.
        const QString title = proposedTitle ? *proposedTitle : actionTypeClass->titleFor(mimeData);
        actions.append(newAction(title, std::move(type)));
    }
    return converted(std::move(actions));
}

QList<ActionPointer> MultiActionTypeBuilder::buildActions(const QUrl &url)
{
    const ActionTypeStore store;
    QList<ActionPointer> actions;
    for (const auto &actionTypeClass : store.actionTypes()) {
        ActionTypePointer type = actionTypeClass->fromURL(url);
        if (!type)
            continue;
        actions.append(newAction(actionTypeClass->titleForURL(url), std::move(type)));
    }
    return converted(std::move(actions));
}

void MultiActionTypeBuilder::setDropConverter(DropConverter converter)
{
    dropConverter() = std::move(converter);
}
