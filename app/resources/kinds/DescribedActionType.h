#pragma once

#include "app/model/ActionType.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class Application;

// What the built-in kinds share through their descriptor (ActionTypeDescriptor): each kind
// writes its name and image once, as descriptor members made here, and its kind objects answer
// their identifier and fixed image from the kind's class.
namespace KindDescription {

// The descriptor's name: the text translated in the context on first use, then kept.
std::function<QString()> translatedName(const char *context, const char *text, const char *disambiguation);
// The descriptor's image: the kind image of that asset name (ActionTypeImages::named()).
std::function<QImage()> namedImage(const QString &assetName);

// The application's icon drawn at the size (points; 128 when empty), for a kind's fallback
// image; none without an application, without an icon or when nothing could be drawn. Main
// thread only, as icons are drawn through pixmaps.
std::optional<QImage> applicationIcon(const std::optional<Application> &application, const QSizeF &size = {});

} // namespace KindDescription

// The base of a built-in kind `Kind`, whose static actionTypeClass() answers its class: the
// identifier and the fixed image of every kind object are its class's, so each is written
// once, in the kind's descriptor.
template <class Kind>
class DescribedActionType : public ActionType
{
public:
    QString identifier() const final { return kindClass().identifier(); }
    QImage image() const final { return kindClass().image(); }

private:
    // The class lives for the whole run; asked for often (every stored form names it), it is
    // looked up once rather than copied as a shared pointer on each call.
    static const ActionTypeClass &kindClass()
    {
        static const ActionTypeClass &kind = *Kind::actionTypeClass();
        return kind;
    }
};
