#pragma once

#include "app/model/ActionType.h"

#include <QImage>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

#include <memory>

// The class object of a kind whose class-level members are static members of the kind itself:
// Kind::classIdentifier(), name(), classImage(), fromJson() (answering
// Result<std::shared_ptr<Kind>>), fromArchive(), isCompatibleWith(), titleFor(),
// fromPasteboard(), fromActionTypeURL() and titleForURL(), and a default
// constructor for make(). Registered once per kind with ActionTypeStore.
template<typename Kind, typename Base = ActionTypeClass>
class ActionTypeClassOf : public Base
{
public:
    QString identifier() const override { return Kind::classIdentifier(); }
    QString name() const override { return Kind::name(); }
    QImage image() const override { return Kind::classImage(); }
    ActionTypePointer make() const override { return std::make_shared<Kind>(); }
    Result<ActionTypePointer> fromJson(const QJsonObject &dictionary) const override
    {
        auto kind = Kind::fromJson(dictionary);
        if (!kind)
            return failure(kind.error());
        return ActionTypePointer(std::move(*kind));
    }
    ActionTypePointer fromArchive(const QJsonObject &dictionary) const override
    {
        return Kind::fromArchive(dictionary);
    }
    bool isCompatibleWith(const QMimeData &pasteboard) const override { return Kind::isCompatibleWith(pasteboard); }
    QString titleFor(const QMimeData &pasteboard) const override { return Kind::titleFor(pasteboard); }
    ActionTypePointer fromPasteboard(const QMimeData &pasteboard, PasteboardUse use) const override
    {
        return Kind::fromPasteboard(pasteboard, use);
    }
    ActionTypePointer fromActionTypeURL(const QUrl &url) const override { return Kind::fromActionTypeURL(url); }
    QString titleForURL(const QUrl &url) const override { return Kind::titleForURL(url); }
};

// The same for a kind made from dropped file URLs: Kind::isCompatibleWithUrl() and fromUrl()
// besides.
template<typename Kind>
class MultipleDraggableActionTypeClassOf : public ActionTypeClassOf<Kind, MultipleDraggableActionTypeClass>
{
public:
    bool isCompatibleWithUrl(const QUrl &url) const override { return Kind::isCompatibleWithUrl(url); }
    ActionTypePointer fromUrl(const QUrl &url) const override { return Kind::fromUrl(url); }
};
