#pragma once

#include "app/model/ActionType.h"
#include "app/model/Application.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Action;
class QMimeData;

// The interfaces that only some resource kinds adopt, beside ActionType (app/model/ActionType.h).
// None is reached by a virtual call on ActionType: a caller asks the kind object with
// dynamic_cast whether it adopts one. Which kind adopts which:
//
//   kind                 preview  url  opening  chosen app  drag out  bookmarks
//   file, folder           yes    yes    yes       yes        yes       yes
//   application            yes     -     yes        -          -        yes
//   website address        yes    yes    yes       yes        yes        -
//   e-mail                 yes    yes    yes        -          -         -
//   custom URL             yes    yes    yes        -         yes         -
//   shortcut               yes     -      -         -          -         -
//   terminal directory     yes    yes    yes        -          -        yes
//   plug-in action         yes    yes    yes        -          -         -
//
// The application, e-mail and plug-in action kinds also adopt ApplicationBasedActionType. The
// descriptors of the application, folder and file kinds have dropped-file rules, and the
// shortcut kind's descriptor builds a kind from a shortcut's name (ActionTypeDescriptor).

// A kind whose resource shows a preview or an icon, made by the preview controller.
class ActionTypeWithPreview
{
public:
    using ImageCompletion = std::function<void(std::optional<QImage>)>;

    ActionTypeWithPreview() = default;
    ActionTypeWithPreview(const ActionTypeWithPreview &other)
        : m_cachedImage(other.m_cachedImage ? std::make_unique<QImage>(*other.m_cachedImage) : nullptr)
    { }
    ActionTypeWithPreview &operator=(const ActionTypeWithPreview &) = delete;
    virtual ~ActionTypeWithPreview() = default;

    // The item whose preview or icon stands for the resource; none when there is nothing to
    // preview.
    virtual std::optional<QUrl> previewURL() const = 0;
    // Hands, exactly once, the image to show when no preview is made: the related
    // application's icon where the kind has one, else the kind's image; at once or from a later
    // pass of the main loop. iconMode is the thumbnail option of the request; kinds that draw
    // no thumbnails ignore it and the size.
    virtual void loadFallbackImage(bool iconMode, const QSizeF &size, ImageCompletion completion) const = 0;
    // The last preview made for this kind object: plain storage for the preview controller,
    // kept here for every kind (test doubles watch it by overriding).
    virtual std::optional<QImage> cachedImage() const
    {
        return m_cachedImage ? std::optional<QImage>(*m_cachedImage) : std::nullopt;
    }
    virtual void setCachedImage(std::optional<QImage> image)
    {
        m_cachedImage = image ? std::make_unique<QImage>(std::move(*image)) : nullptr;
    }

private:
    // Out of line: only kinds whose preview was made hold one, and every loaded kind of tens
    // of thousands would otherwise hold an empty image.
    std::unique_ptr<QImage> m_cachedImage;
};

// A kind whose target is a URL: reading gives it, writing replaces the target (local kinds
// map it to and from their path).
class URLContainingActionType
{
public:
    virtual ~URLContainingActionType() = default;
    virtual std::optional<QUrl> url() const = 0;
    virtual void setUrl(std::optional<QUrl> url) = 0;
};

// A kind that knows the application that will open its target: the chosen one, else the one
// the desktop would use; none when none is known.
class OpeningApplicationActionType
{
public:
    virtual ~OpeningApplicationActionType() = default;
    virtual std::optional<Application> openingApplication() const = 0;
};

// A kind whose opening application the user may choose.
class ApplicationOpenActionType
{
public:
    virtual ~ApplicationOpenActionType() = default;
    // True exactly when no application is chosen, so the desktop's default opens the target.
    virtual bool usesDefaultApplication() const = 0;
    virtual std::optional<Application> application() const = 0;
    // Chooses the application (none: the desktop's default) and tells the kind's delegate
    // when that changed.
    virtual void setApplication(std::optional<Application> application) = 0;
};

// The application the user chose to open the kind's target with, as the lists show it at a
// row's end; none while the desktop's default opens it, for kinds that open nothing with a
// chosen application, and while the target is gone.
inline std::optional<Application> chosenApplication(const ActionType &kind)
{
    if (!kind.hasResource())
        return std::nullopt;
    const auto *opening = dynamic_cast<const ApplicationOpenActionType *>(&kind);
    if (!opening || opening->usesDefaultApplication())
        return std::nullopt;
    return opening->application();
}

// A kind that can be dragged out of the workspace browser.
class BrowserDraggableActionType
{
public:
    virtual ~BrowserDraggableActionType() = default;
    // Writes the target onto the drag's data, neither clearing nor replacing what else it
    // holds; answers whether anything was written.
    virtual bool writeToMimeData(QMimeData &mimeData) const = 0;
};

// A kind that keeps its local item through a path bookmark.
class BookmarkAccessible
{
public:
    virtual ~BookmarkAccessible() = default;
    // The kind's local paths: one, or none while no path is known.
    virtual QStringList paths() const = 0;
    // The file URL of the first of paths() when that is not empty.
    std::optional<QUrl> firstPathURL() const;
};

// Marks an editor pane: the resource it edits.
class ActionObject
{
public:
    virtual ~ActionObject() = default;
    virtual Action *action() const = 0;
    virtual void setAction(Action *action) = 0;
};
