#pragma once

#include "app/model/JsonDictionary.h"
#include "platform/Error.h"

#include <QIcon>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

// A reference to an application on disk: what a resource opens things with, what the
// application menus list, and what a plug-in is.
//
// Two kinds of application qualify. A desktop entry (a ".desktop" file, read through the
// desktop's application registry): its name is the entry's Name, its icon the entry's Icon
// from the icon theme, its identifier the desktop-file id, and its path the path of the
// .desktop file. And a bundle: a folder whose name ends in ".app" holding
// "Contents/Info.plist" (XML or binary) and its program at
// "Contents/Linux/<CFBundleExecutable>" (isBundle()); plug-ins arrive that way. A bundle's name is its folder name without ".app".
//
// The reference keeps its path, which is all its stored forms hold. A value type: copies
// are cheap and independent.
//
// Each reference made (by a factory, a reader or copy()) is also one object with an identity
// of its own, which plain C++ copies of the value share: the kinds tell their owners about a
// newly chosen application by that identity, so that choosing a fresh reference to the same
// path still counts as a change, and handing back the reference a kind already holds does not.
class Application : public JsonSerializable
{
public:
    enum class Kind { DesktopEntry, Bundle };

    // A reference to the application at the file URL; none unless it names an existing
    // desktop entry or bundle.
    static std::optional<Application> fromUrl(const QUrl &url);
    // The same for a path; none for the empty text.
    static std::optional<Application> fromPath(const QString &path);
    // The desktop entry with the desktop-file id ("org.example.Editor.desktop").
    static std::optional<Application> fromDesktopId(const QString &desktopId);
    // Whether the path is a bundle on disk: a folder named "<name>.app" (exact case) in the
    // bundle layout, holding "Contents/Info.plist" and the program it names as
    // CFBundleExecutable under "Contents/Linux/". A name alone never makes a bundle: every
    // test of "is this an application bundle" goes through here. References read from their
    // stored forms are not tested, so a bundle whose program went away still reports so when
    // it is run.
    static bool isBundle(const QString &path);

    // While one lives on a thread, the references that thread makes look at each program's
    // files once between them: a file's load names the same few programs thousands of times
    // within a moment. Elsewhere each reference looks whether the program's files changed.
    class ReadingMany
    {
    public:
        ReadingMany();
        // Joins a reading begun on another thread (the workers of a load): the references made
        // here count as made in it.
        enum class Joining { joining };
        ReadingMany(Joining, quint64 reading);
        ~ReadingMany();
        // The reading that lives on the calling thread; 0 for none.
        static quint64 current();
        ReadingMany(const ReadingMany &) = delete;
        ReadingMany &operator=(const ReadingMany &) = delete;

    private:
        quint64 m_earlier;
    };

    // A reference from its stored form, which needs the text member "path" (else the
    // dictionary error for "path"). A path into the data folder's old plug-ins folder
    // ("<bundle identifier>/Actions") is moved to the new one ("<bundle identifier>/Plugins").
    // Whether the application still exists is not tested.
    static Result<Application> fromJson(const QJsonObject &dictionary);
    // The stored form: {"path": path}.
    QJsonObject jsonObject() const override;

    // The archived form that drags and copies carry: a keyed archive of {"path": path}.
    // Reading it fails only when it holds no path text; like the JSON form, it does not
    // test that the application still exists.
    QByteArray archive() const;
    static Result<Application> fromArchive(const QByteArray &data);

    // A fresh reference to the same path; none when it no longer names an application.
    std::optional<Application> copy() const;

    // Two references are equal when their paths are exactly the same text.
    bool isEqualTo(const Application &other) const { return m_path == other.m_path; }
    // Whether both are the same reference: the one value, or C++ copies of it.
    bool isSameReference(const Application &other) const { return m_identity == other.m_identity; }
    // Whether two optional references are the same one, none counting as the same as none.
    static bool isSameReference(const std::optional<Application> &a, const std::optional<Application> &b)
    {
        return a.has_value() == b.has_value() && (!a || a->isSameReference(*b));
    }

    const QString &name() const { return m_name; }
    const QString &path() const { return m_path; }
    const QIcon &icon() const { return m_icon; }
    Kind kind() const { return m_kind; }
    // The content type of every application reference.
    static QString typeIdentifier();

    // The desktop-file id of a desktop entry, the CFBundleIdentifier of a bundle; empty
    // when there is none.
    QString identifier() const;
    // The program: a desktop entry's Exec program, a bundle's Contents/Linux/<CFBundleExecutable>
    // (empty when the bundle names none, or one outside that folder).
    QString executable() const;

    // The bundle's information property list, read afresh on each call (a plug-in updated in
    // place is seen at once); the empty dictionary when there is none or it cannot be read.
    QVariantMap infoPlist() const;
    // Its "QuillaryPlugin" dictionary, else the empty dictionary.
    QVariantMap pluginInfo() const;

    QString commandName() const;
    QString commandDescription() const;
    QIcon commandIcon() const;
    QStringList options() const;
    bool isOptionRequired() const;
    bool isQuillaryCommand() const;
    bool isQuillaryAction() const;
    bool isQuillaryPlugin() const { return isQuillaryCommand() || isQuillaryAction(); }
    QString actionName() const;
    // "CanEdit": the plug-in edits a resource's configuration.
    bool canEditQuillaryConfiguration() const;
    // "CanShowPreferences": the plug-in has a global configuration window.
    bool canEditGlobalConfiguration() const;
    std::optional<QUrl> websiteURL() const;
    std::optional<QUrl> updateFeedURL() const;
    std::optional<QString> bundleVersion() const;
    std::optional<QString> shortVersion() const;

    // A property-list Boolean: true, false, or a number equal to 1 or 0; none otherwise.
    static std::optional<bool> propertyListBool(const QVariant &value);

private:
    // A reference to the path as it stands, without testing that it qualifies (the stored
    // forms keep references to applications that may come back).
    static Application referenceTo(const QString &path);
    // The name and icon the program's own files give (reads them).
    void readLooks();
    static bool qualifies(const QString &path);
    static quint64 nextIdentity();

    quint64 m_identity = nextIdentity();
    QString m_name;
    QString m_path;
    QIcon m_icon;
    Kind m_kind = Kind::DesktopEntry;
};

// The application a resource's kind opens its item with, kept out of line: tens of thousands of
// kinds are loaded at once and almost none names an application, so an empty one costs a
// pointer, not the reference's whole size. Reads and writes as the optional reference it stands
// for; a copy is a copy of the reference (the same identity, as with std::optional).
class OptionalApplication
{
public:
    OptionalApplication() = default;
    OptionalApplication(std::optional<Application> application) { *this = std::move(application); }
    OptionalApplication(const OptionalApplication &other)
        : m_application(other.m_application ? std::make_unique<Application>(*other.m_application) : nullptr)
    {
    }
    OptionalApplication(OptionalApplication &&) noexcept = default;
    OptionalApplication &operator=(const OptionalApplication &other)
    {
        if (this != &other)
            m_application = other.m_application ? std::make_unique<Application>(*other.m_application) : nullptr;
        return *this;
    }
    OptionalApplication &operator=(OptionalApplication &&) noexcept = default;
    OptionalApplication &operator=(std::optional<Application> application)
    {
        m_application = application ? std::make_unique<Application>(std::move(*application)) : nullptr;
        return *this;
    }

    explicit operator bool() const { return m_application != nullptr; }
    bool has_value() const { return m_application != nullptr; }
    const Application &operator*() const { return *m_application; }
    const Application *operator->() const { return m_application.get(); }
    std::optional<Application> value() const
    {
        return m_application ? std::optional<Application>(*m_application) : std::nullopt;
    }
    operator std::optional<Application>() const { return value(); }

private:
    std::unique_ptr<Application> m_application;
};
