#pragma once

#include "app/model/JsonDictionary.h"
#include "app/model/WeakDelegate.h"
#include "platform/Error.h"

#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Action;
class ActionType;
class Application;
class QMimeData;

// Told when a kind object's stored target data changed; the owning resource adopts it.
class ActionTypeDelegate
{
public:
    virtual ~ActionTypeDelegate() = default;
    virtual void actionTypeDidUpdate(ActionType &actionType) = 0;
    // The stored form changed without a change to announce (a path found again is kept as
    // the last available one): nothing to save now, but the next save must see it.
    virtual void actionTypeStoredFormDidChange(ActionType &) { }
};

// A resource kind object: what a resource opens and how (a file, a folder, a web address,
// ...). Every resource owns exactly one. The resource holds its kind strongly; the kind holds
// the resource weakly twice (action and delegate), so the pair forms no cycle. A kind that
// is not (yet) owned notifies nobody.
//
// These are the members every kind has and that callers reach without knowing the concrete
// kind. The members of a kind's class (its identifier and name, the builders from JSON,
// MIME data and URLs) are on its ActionTypeClass, made from its ActionTypeDescriptor; the
// interfaces only some kinds adopt (previews, a target URL, a chosen application, dragging
// out, bookmark-kept paths) are in app/resources/kinds/ActionTypeProtocols.h and are reached
// with dynamic_cast.
//
// Main-thread objects, with every interface they adopt: made, read, changed and let go on the
// main thread only, and guarded by no lock. Work on other threads takes copies of what it
// needs there and brings its result back with a queued call.
class ActionType : public JsonSerializable
{
public:
    ActionType() = default;
    // A copy keeps the keys of the stored form this version does not know, and has no owner
    // nor delegate (as copy() promises).
    ActionType(const ActionType &other);
    ActionType &operator=(const ActionType &) = delete;
    ~ActionType() override;

    // The kind's identifier ("file", "website_address", ...): the same text as its class's,
    // written under "identifier" in the kind's JSON form and counted by the statistics.
    virtual QString identifier() const = 0;
    // The kind's own stored fields, always with "identifier"; absent optionals as null.
    QJsonObject jsonObject() const override = 0;
    // What a resource carries over MIME data or a drag inside the program: a JSON
    // dictionary of the kind's target data, read back by ActionTypeClass::fromArchive()
    // through the same validating readers as the data file (never a generic object graph).
    virtual QJsonObject archiveObject() const { return jsonObject(); }
    // An independent kind object with the same target and no owner.
    virtual std::shared_ptr<ActionType> copy() const = 0;

    // What the data file holds for the kind: jsonObject() with the keys this version did not
    // know when it read the kind (a newer version's fields), which are written back unchanged.
    QJsonObject storedJsonObject() const;
    const QJsonObject &unknownJsonKeys() const;
    void setUnknownJsonKeys(QJsonObject keys);
    // Keeps the keys of a dictionary the kind was read from that its own form does not write.
    void keepUnknownJsonKeys(const QJsonObject &dictionary);

    // The kind's fixed icon; never null.
    virtual QImage image() const = 0;
    // The kind knows a target to open (each kind has its own rule).
    virtual bool hasResource() const = 0;
    // The local item to reveal in the file manager; none when there is none.
    virtual std::optional<QUrl> fileManagerURL() const = 0;
    // Whether there is a local item to reveal: by default exactly when fileManagerURL() is present,
    // so that a true answer always comes with an item.
    virtual bool canShowInFileManager() const { return fileManagerURL().has_value(); }
    // The name of the kind's editor pane.
    virtual QString paneIdentifier() const = 0;
    // What a preview shows; empty when there is nothing to preview.
    virtual QUrl previewItemURL() const { return {}; }
    // The preview's title; empty for none.
    virtual QString previewItemTitle() const { return {}; }

    // Opens the target. onActionEndedLaunching may be called from any thread, once, when
    // launching ended; it may never be called (a failure, or an application that never
    // reports its start). A kind never shows an alert: failures come back as the error.
    virtual Result<void> runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching) = 0;

    // The resource that owns the kind; none once it let the kind go or was destroyed.
    Action *action() const;
    void setAction(Action *action);
    // Told of changes: the resource that owns the kind, unless another delegate was set.
    ActionTypeDelegate *delegate() const;
    void setDelegate(ActionTypeDelegate *delegate);

protected:
    // Kinds call this when a stored field that describes the target changed.
    void notifyDidUpdate();
    // Kinds call this when a stored field changed that is not announced (see
    // ActionTypeDelegate::actionTypeStoredFormDidChange).
    void notifyStoredFormDidChange() const;

private:
    // The resource that owns the kind, which sets it and clears it when it lets the kind go or
    // is destroyed: a guarded pointer would give each of tens of thousands of loaded resources
    // a reference count block of its own. It is the delegate of almost every kind object: only
    // another delegate (a test's, a kind not owned yet) takes room of its own.
    Action *m_action = nullptr;
    // What almost no kind object has, held apart: another delegate, and keys of its stored
    // form that this version does not know.
    struct Exceptions
    {
        std::optional<WeakDelegate<ActionTypeDelegate>> otherDelegate;
        QJsonObject unknownJsonKeys;
    };
    Exceptions &exceptions();
    std::unique_ptr<Exceptions> m_exceptions;
};

using ActionTypePointer = std::shared_ptr<ActionType>;

// What a kind built from MIME data is for: the one resource made from the data, or one of
// the resources made from it, one per compatible kind.
enum class MimeDataUse { oneResource, resourcePerKind };

// The class-level facts of a resource kind, filled once per kind: the built-in kinds in their
// own source files, a plug-in kind at run time. Nothing but functions and the identifier, so
// that a new kind needs no class of its own beside its kind objects. ActionTypeClass answers
// for what is left empty.
//
// The builders that take outside data (MIME data, URLs) answer none when the data does not
// suit the kind; fromMimeData is called only after isCompatibleWith answered true for the
// same data, and may still answer none.
struct ActionTypeDescriptor
{
    // The rules of a kind made from file URLs dropped several at a time (from a file manager):
    // the builder asks accepts first and builds only then.
    struct DroppedFiles
    {
        // Whether the kind is made from this dropped file URL; its title is titleForURL's.
        std::function<bool(const QUrl &)> accepts {};
        // The kind for a file URL, without any test.
        std::function<ActionTypePointer(const QUrl &)> make {};
    };

    // Required: the identifier, as the kind's objects answer it and its JSON form writes it.
    QString identifier {};
    // Required: the display name, localised ("File", "Terminal", ...).
    std::function<QString()> name {};
    // Required: the fixed icon, as the kind's objects have it.
    std::function<QImage()> image {};
    // Required: an empty kind object without a target.
    std::function<ActionTypePointer()> make {};
    // Required: a kind object from its whole JSON dictionary (the resource's "type").
    std::function<Result<ActionTypePointer>(const QJsonObject &)> fromJson {};
    // Whether fromJson may run on any thread: it reads the dictionary and what is safe to
    // share (an application reference says itself when it needs the main thread). A load builds
    // such kinds on its workers; the others are read on the main thread.
    bool readsOnAnyThread = false;
    // A kind object from what ActionType::archiveObject() wrote; none when the kind requires
    // something that is missing. Empty: what fromJson reads, none when it fails.
    std::function<ActionTypePointer(const QJsonObject &)> fromArchive {};

    // Whether a kind object can be built from the MIME data. Empty, as fromMimeData: no
    // MIME data makes the kind (the two come together).
    std::function<bool(const QMimeData &)> isCompatibleWith {};
    // The kind built from outside MIME data, for the given use (some kinds are stricter
    // when they are one of several resources made from the same data).
    std::function<ActionTypePointer(const QMimeData &, MimeDataUse)> fromMimeData {};
    // The resource name to propose for a kind built from the MIME data. Empty: the name.
    std::function<QString(const QMimeData &)> titleFor {};
    // The kind built from a URL alone, its own URL form; none when the URL does not suit the
    // kind. Empty: no URL makes the kind.
    std::function<ActionTypePointer(const QUrl &)> fromURL {};
    // The resource name to propose for a URL. Empty: the name.
    std::function<QString(const QUrl &)> titleForURL {};

    // Only for the kinds made from dropped files.
    std::optional<DroppedFiles> droppedFiles {};
    // Only for a kind made from an identifier of its target (a shortcut's name).
    std::function<ActionTypePointer(const QString &)> fromResourceIdentifier {};

    // Where a kind described at run time goes in the registry's orders that are fixed for the
    // built-in kinds (ActionTypeStore): right after the kind named, as a built-in kind keeps its
    // place after its neighbour. Kinds that name the same neighbour follow it in the order of
    // their identifiers, so the order never depends on which was registered first. A neighbour
    // that is not in the order puts the kind at its end. No hint: the kind stays out of that
    // order (it can still be made from MIME data, URLs and JSON). Ignored for the built-in kinds.
    struct OrderHint
    {
        // The add menu's kinds (ActionTypeStore::menuActionTypes()).
        std::optional<QString> menuAfter {};
        // The kinds tried for files dropped several at a time; only with droppedFiles rules.
        std::optional<QString> droppedFilesAfter {};
    };
    OrderHint orderHint {};
};

// A kind class: the class-level members that registries, builders and menus call without a
// kind object, over the kind's descriptor. One object per kind, registered with
// ActionTypeStore; immutable and safe to share between threads. Every member answers, also for
// what the descriptor left empty: false, none or the name, never an exception.
class ActionTypeClass final
{
public:
    explicit ActionTypeClass(ActionTypeDescriptor descriptor);

    // The descriptor has everything a registered kind needs: an identifier, name, image, make
    // and fromJson, and each rule that comes in two halves whole.
    bool isComplete() const;

    QString identifier() const { return m_descriptor.identifier; }
    QString name() const;
    QImage image() const;

    ActionTypePointer make() const;
    Result<ActionTypePointer> fromJson(const QJsonObject &dictionary) const;
    bool readsOnAnyThread() const { return m_descriptor.readsOnAnyThread; }
    ActionTypePointer fromArchive(const QJsonObject &dictionary) const;

    bool isCompatibleWith(const QMimeData &mimeData) const;
    QString titleFor(const QMimeData &mimeData) const;
    ActionTypePointer fromMimeData(const QMimeData &mimeData, MimeDataUse use) const;
    ActionTypePointer fromURL(const QUrl &url) const;
    QString titleForURL(const QUrl &url) const;

    // Whether the kind is made from dropped files at all.
    bool takesDroppedFiles() const { return m_descriptor.droppedFiles.has_value(); }
    // Whether the kind is made from this dropped file URL; false for a kind that takes none.
    bool acceptsDroppedFile(const QUrl &url) const;
    // The kind for a dropped file URL, without any test; none for a kind that takes none.
    ActionTypePointer fromDroppedFile(const QUrl &url) const;

    const ActionTypeDescriptor::OrderHint &orderHint() const { return m_descriptor.orderHint; }

    // Whether the kind is made from an identifier of its target.
    bool takesResourceIdentifiers() const { return bool(m_descriptor.fromResourceIdentifier); }
    // The kind for the identifier; none for a kind that takes none.
    ActionTypePointer fromResourceIdentifier(const QString &resourceIdentifier) const;

private:
    ActionTypeDescriptor m_descriptor;
};

// Kinds whose target is itself tied to an application (an application, an e-mail message in
// its mail program, a plug-in action).
class ApplicationBasedActionType
{
public:
    virtual ~ApplicationBasedActionType() = default;
    virtual std::optional<Application> application() const = 0;
    virtual void setApplication(std::optional<Application> application) = 0;
};
