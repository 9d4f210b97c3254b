#pragma once

#include "app/model/Action.h"

#include <QImage>
#include <QObject>
#include <QUuid>

#include <functional>

// Asks for the preview image of a resource kind at 64 points; the completion runs once on the
// main thread, possibly with nothing, and not at all once the requester is gone.
using ResourcePreviewLoader = std::function<void(
    const ActionTypePointer &kind, QObject *requester, std::function<void(std::optional<QImage>)> completion)>;

// The application's preview controller, for kinds that make previews; nothing for the others.
ResourcePreviewLoader applicationPreviewLoader();

// What a resource opens, as a person reads it: the path of a local item, else the address
// (the preview's, else the kind's own URL); empty when the kind has neither.
QString resourceTargetText(const Action &action);

// One proposed resource of the Add Resources window: what its row shows (title, the kind's
// name, the target, the icon) and whether it is checked (initially yes). Asks for a preview
// once, at creation; an arriving image replaces the kind's icon. Main thread.
class AddResourcesItem : public QObject
{
    Q_OBJECT

public:
    AddResourcesItem(ActionPointer action, const ResourcePreviewLoader &loader, QObject *parent = nullptr);

    QUuid id() const { return m_id; }
    QString title() const { return m_title; }
    // The kind's display name ("Website", "File"...), so that a proposal shows what it is.
    QString kindName() const { return m_kindName; }
    // The target: the path of a local item, else the address; empty when there is none.
    QString urlString() const { return m_urlString; }
    bool isChecked() const { return m_isChecked; }
    void setChecked(bool checked);
    QImage icon() const { return m_icon; }
    void setIcon(const QImage &icon);
    const ActionPointer &action() const { return m_action; }
    bool didRequestPreview() const { return m_didRequestPreview; }

    // The line a row shows under the title: the kind's name and the target.
    QString detailText() const;

Q_SIGNALS:
    void checkedChanged(bool checked);
    void iconChanged();

private:
    void requestPreview(const ResourcePreviewLoader &loader);

    QUuid m_id;
    QString m_title;
    QString m_kindName;
    QString m_urlString;
    bool m_isChecked = true;
    QImage m_icon;
    ActionPointer m_action;
    bool m_didRequestPreview = false;
};
