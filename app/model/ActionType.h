#pragma once

#include "app/model/JsonDictionary.h"
#include "app/model/WeakDelegate.h"
#include "framework/foundation/Error.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class Action;
class ActionType;

// Told when a kind object's stored target data changed; the owning resource adopts it.
class ActionTypeDelegate
{
public:
    virtual ~ActionTypeDelegate() = default;
    virtual void actionTypeDidUpdate(ActionType &actionType) = 0;
};

// A resource kind object: what a resource opens and how (a file, a folder, a web address,
// ...). The resource holds its kind strongly; the kind holds the resource weakly twice
// (action and delegate), so the pair forms no cycle.
//
// This is what the model itself needs of a kind; the resource kinds add their own
// interfaces (previews, pasteboards, editor panes) on top of it.
class ActionType : public JsonSerializable
{
public:
    ~ActionType() override;

    // The kind's identifier ("file", "website_address", ...): the same text as its class's,
    // written under "identifier" in the kind's JSON form and counted by the statistics.
    virtual QString identifier() const = 0;
    // The kind's own stored fields, always with "identifier".
    QJsonObject jsonObject() const override = 0;
    // An independent kind object with the same target and no owner.
    virtual std::shared_ptr<ActionType> copy() const = 0;
    // The kind knows a target to open (each kind has its own rule).
    virtual bool hasResource() const = 0;
    // What a preview shows; empty when there is nothing to preview.
    virtual QUrl previewItemURL() const { return {}; }
    // Opens the target. onActionEndedLaunching may be called from any thread, once, when
    // launching ended; it may never be called.
    virtual Result<void> runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching) = 0;

    Action *action() const;
    void setAction(Action *action);
    ActionTypeDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ActionTypeDelegate *delegate) { m_delegate.set(delegate); }

protected:
    // Kinds call this when a stored field that describes the target changed.
    void notifyDidUpdate();

private:
    WeakDelegate<ActionTypeDelegate> m_delegate;
    QPointer<Action> m_action;
};

// A kind class: the class-level members a registry calls without a kind object.
class ActionTypeClass
{
public:
    virtual ~ActionTypeClass() = default;
    virtual QString identifier() const = 0;
    // Builds a kind object from its whole JSON dictionary (the resource's "type").
    virtual Result<std::shared_ptr<ActionType>> fromJson(const QJsonObject &dictionary) const = 0;
};
