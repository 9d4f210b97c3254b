/*
 * Holds what one row shows for a resource and works out its readable target. Title, kind name,
 * icon and target are taken once from the action at construction; after that only the checked
 * state and the icon change, each announced by a signal.
 */
#include "app/editor/add/AddResourcesItem.h"

#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/previews/PreviewController.h"
#include "platform/Async.h"

#include <QCoreApplication>

ResourcePreviewLoader applicationPreviewLoader()
{
    return [](const ActionTypePointer &kind, QObject *requester, std::function<void(std::optional<QImage>)> completion) {
        PreviewController::shared()->loadPreview(kind, requester, QSizeF(64, 64), false, std::move(completion));
    };
}

QString resourceTargetText(const Action &action)
{
    const ActionTypePointer &kind = action.type();
    if (!kind)
        return {};
    QUrl url = kind->previewItemURL();
    if (url.isEmpty()) {
        if (const auto *withURL = dynamic_cast<const URLContainingActionType *>(kind.get()))
            url = withURL->url().value_or(QUrl());
    }
    if (url.isEmpty())
        return {};
    return url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
}

AddResourcesItem::AddResourcesItem(ActionPointer action, const ResourcePreviewLoader &loader, QObject *parent)
    : QObject(parent)
    , m_id(QUuid::createUuid())
    , m_action(std::move(action))
{
    // The action must not be null; its type may be, which leaves the kind name and target empty.
    m_title = m_action->name();
    if (const ActionTypePointer &kind = m_action->type()) {
        if (const auto kindClass = ActionTypeStore().actionTypeClass(kind->identifier()))
            m_kindName = kindClass->name();
        m_icon = kind->image();
    }
    m_urlString = resourceTargetText(*m_action);
    // Requested last, so that a loader answering at once replaces the kind's icon instead of being
    // overwritten by it.
    requestPreview(loader);
}

QString AddResourcesItem::detailText() const
{
    if (m_urlString.isEmpty())
        return m_kindName;
    if (m_kindName.isEmpty())
        return m_urlString;
    return QCoreApplication::translate("AddResourcesItem", "%1 \u2014 %2").arg(m_kindName, m_urlString);
}

void AddResourcesItem::setChecked(bool checked)
{
    // The model adds or subtracts one for each signal, so a repeated value must not emit.
    if (m_isChecked == checked)
        return;
    m_isChecked = checked;
    Q_EMIT checkedChanged(checked);
}

void AddResourcesItem::setIcon(const QImage &icon)
{
    m_icon = icon;
    Q_EMIT iconChanged();
}

void AddResourcesItem::requestPreview(const ResourcePreviewLoader &loader)
{
    if (m_didRequestPreview)
        return;
    m_didRequestPreview = true;
    const ActionTypePointer &kind = m_action->type();
    if (!loader || !kind || !dynamic_cast<const ActionTypeWithPreview *>(kind.get()))
        return;
    // The loader answers later, perhaps after the window's rows went.
    loader(kind, this, platform::whileAlive(this, [this](std::optional<QImage> image) {
        // Without a usable image the kind's icon stays.
        if (image && !image->isNull())
            setIcon(*image);
    }));
}
