#pragma once

#include "platform/LaunchError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace platform {

// An application installed on the desktop: a desktop entry (a .desktop file) as the
// freedesktop specifications describe it, read, chosen and launched through GIO, which
// already knows the rules of mimeapps.list, the data folders and the Exec field codes.
//
// A value type: copies share one read-only entry.
class DesktopApplication
{
public:
    // The entry with the given desktop-file id ("org.example.Editor.desktop"), looked up in
    // the applications folders of the XDG data folders in the order the freedesktop rules give.
    static std::optional<DesktopApplication> fromId(const QString &desktopId);
    // The entry in the given .desktop file, wherever it lies.
    static std::optional<DesktopApplication> fromFile(const QString &path);

    // The default application for "x-scheme-handler/<scheme>".
    static std::optional<DesktopApplication> defaultForUriScheme(const QString &scheme);
    // The default application for a content type (a MIME type, "inode/directory", ...).
    static std::optional<DesktopApplication> defaultForContentType(const QString &contentType);
    // The default for what the URL is: a local file by its content type, another URL by its
    // scheme.
    static std::optional<DesktopApplication> defaultForUrl(const QUrl &url);
    // Every application registered for the content type: the default first, then the
    // recommended ones, then those for its parent types.
    static QList<DesktopApplication> allForContentType(const QString &contentType);
    static QList<DesktopApplication> allForUrl(const QUrl &url);
    // Every application the desktop lists (those hidden or marked not to show left out).
    static QList<DesktopApplication> all();

    ~DesktopApplication();
    DesktopApplication(const DesktopApplication &);
    DesktopApplication &operator=(const DesktopApplication &);

    // The desktop-file id: the path below an applications folder with "/" turned into
    // "-"; empty for an entry outside those folders.
    QString id() const;
    QString filePath() const;
    // The localised Name.
    QString name() const;
    // The Icon field as written: a theme icon name or an absolute path; empty when none.
    QString iconName() const;
    // The program of the Exec field, as written there (a name found on PATH or a path).
    QString executable() const;
    // The whole Exec field, field codes included: two entries with the same command line
    // run the same thing.
    QString commandLine() const;
    // The content types of the MimeType field.
    QStringList supportedTypes() const;
    QStringList categories() const;
    // Whether the Exec field takes URLs (%u, %U) or files (%f, %F) at all.
    bool supportsUris() const;
    bool supportsFiles() const;

    // Whether the entry asks to be started over D-Bus (DBusActivatable=true).
    bool isDBusActivatable() const;

    // Launches the application with the URLs (local files go as files where the Exec field
    // asks for paths), in the working directory when one is given (else the entry's own Path,
    // else ours). Answers the process id of the started program; GIO spawns the program
    // itself, never through a shell, so the URLs reach it as single arguments.
    //
    // An entry marked DBusActivatable is activated over D-Bus, which keeps no working
    // directory and tells no process (the answer is 0); so it is started through its Exec
    // line instead when a working directory is given or the process is needed. Activation is
    // refused as a failure when the bus can reach no service of that name (then too the Exec
    // line is used where the entry has one).
    Result<qint64> launch(
        const QList<QUrl> &urls = {}, const QString &workingDirectory = {}, bool needsProcess = false) const;

    class Private;

private:
    friend struct DesktopApplicationFactory;
    explicit DesktopApplication(std::shared_ptr<Private> d);
    std::shared_ptr<Private> d;
};

} // namespace platform
