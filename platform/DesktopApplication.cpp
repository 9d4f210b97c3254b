#include "platform/DesktopApplication.h"

#include "platform/ContentTypes.h"
#include "platform/ProgramLauncher.h"
#include "platform/Logging.h"
#include "platform/SpawnedChildren.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLoggingCategory>

#include <unistd.h>

#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace platform {

class DesktopApplication::Private
{
public:
    explicit Private(GDesktopAppInfo *info, QString id)
        : info(info)
        , id(std::move(id))
    { }
    ~Private() { g_object_unref(info); }
    Private(const Private &) = delete;
    Private &operator=(const Private &) = delete;

    GAppInfo *appInfo() const { return G_APP_INFO(info); }

    GDesktopAppInfo *info;
    QString id;
};

namespace {

QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QString takeUtf8(char *text)
{
    QString result = fromUtf8(text);
    g_free(text);
    return result;
}

// The folders whose "applications" subfolders hold desktop entries, most important first.
QStringList dataDirectories()
{
    QStringList result {fromUtf8(g_get_user_data_dir())};
    for (const char *const *dir = g_get_system_data_dirs(); dir && *dir; ++dir)
        result << fromUtf8(*dir);
    return result;
}

// The desktop-file id of an entry's file: its path below the first applications folder
// that holds it, with "/" turned into "-" (the freedesktop rule).
QString desktopIdForFile(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString &dir : dataDirectories()) {
        if (dir.isEmpty())
            continue;
        // A folder holds a path only when the path continues below it after a "/".
        const QString folder = QDir::cleanPath(dir + QStringLiteral("/applications")) + QLatin1Char('/');
        if (clean.startsWith(folder))
            return clean.mid(folder.size()).replace(QLatin1Char('/'), QLatin1Char('-'));
    }
    return {};
}

} // namespace

struct DesktopApplicationFactory
{
    // Takes over the reference of the GDesktopAppInfo. An entry found in the registry has
    // GIO's id; one read from a file has the id that its place gives it, if any (GIO names
    // an entry outside the applications folders after its file).
    static DesktopApplication make(GDesktopAppInfo *info, bool fromRegistry = true)
    {
        const char *gioId = g_app_info_get_id(G_APP_INFO(info));
        QString id = fromRegistry && gioId ? QString::fromUtf8(gioId)
                                           : desktopIdForFile(fromUtf8(g_desktop_app_info_get_filename(info)));
        return DesktopApplication(std::make_shared<DesktopApplication::Private>(info, std::move(id)));
    }

    // Takes over one reference of the GAppInfo; answers none for anything that is not a
    // desktop entry (GIO has other kinds of application information on other platforms).
    static std::optional<DesktopApplication> wrap(GAppInfo *appInfo)
    {
        if (!appInfo)
            return std::nullopt;
        if (!G_IS_DESKTOP_APP_INFO(appInfo)) {
            g_object_unref(appInfo);
            return std::nullopt;
        }
        return make(G_DESKTOP_APP_INFO(appInfo));
    }

    // Takes over the list and the references it holds.
    static QList<DesktopApplication> makeAll(GList *list, bool onlyShown)
    {
        QList<DesktopApplication> result;
        for (GList *item = list; item; item = item->next) {
            auto *appInfo = static_cast<GAppInfo *>(item->data);
            if (onlyShown && !g_app_info_should_show(appInfo)) {
                g_object_unref(appInfo);
                continue;
            }
            if (auto application = wrap(appInfo))
                result << *application;
        }
        g_list_free(list);
        return result;
    }
};

DesktopApplication::DesktopApplication(std::shared_ptr<Private> d)
    : d(std::move(d))
{ }

DesktopApplication::~DesktopApplication() = default;
DesktopApplication::DesktopApplication(const DesktopApplication &) = default;
DesktopApplication &DesktopApplication::operator=(const DesktopApplication &) = default;

std::optional<DesktopApplication> DesktopApplication::fromId(const QString &desktopId)
{
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')))
        return std::nullopt;
    GDesktopAppInfo *info = g_desktop_app_info_new(desktopId.toUtf8().constData());
    if (!info)
        return std::nullopt;
    return DesktopApplicationFactory::make(info);
}

std::optional<DesktopApplication> DesktopApplication::fromFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    GDesktopAppInfo *info
        = g_desktop_app_info_new_from_filename(QFile::encodeName(file.absoluteFilePath()).constData());
    if (!info)
        return std::nullopt;
    return DesktopApplicationFactory::make(info, false);
}

std::optional<DesktopApplication> DesktopApplication::defaultForUriScheme(const QString &scheme)
{
    if (scheme.isEmpty())
        return std::nullopt;
    return DesktopApplicationFactory::wrap(
        g_app_info_get_default_for_uri_scheme(scheme.toLower().toUtf8().constData()));
}

std::optional<DesktopApplication> DesktopApplication::defaultForContentType(const QString &contentType)
{
    if (contentType.isEmpty())
        return std::nullopt;
    return DesktopApplicationFactory::wrap(g_app_info_get_default_for_type(contentType.toUtf8().constData(), FALSE));
}

std::optional<DesktopApplication> DesktopApplication::defaultForUrl(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    if (url.isLocalFile())
        return defaultForContentType(ContentTypes::forUrl(url));
    return defaultForUriScheme(url.scheme());
}

QList<DesktopApplication> DesktopApplication::allForContentType(const QString &contentType)
{
    if (contentType.isEmpty())
        return {};
    QList<DesktopApplication> all
        = DesktopApplicationFactory::makeAll(g_app_info_get_all_for_type(contentType.toUtf8().constData()), false);
    // GIO lists the recommended applications first but not always the default among them
    // first; an open-with list starts with the default.
    if (const auto preferred = defaultForContentType(contentType)) {
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).filePath() == preferred->filePath()) {
                all.move(i, 0);
                break;
            }
        }
    }
    return all;
}

QList<DesktopApplication> DesktopApplication::allForUrl(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    return allForContentType(ContentTypes::forUrl(url));
}

QList<DesktopApplication> DesktopApplication::all()
{
    return DesktopApplicationFactory::makeAll(g_app_info_get_all(), true);
}

QString DesktopApplication::id() const
{
    return d->id;
}

QString DesktopApplication::filePath() const
{
    return QFile::decodeName(g_desktop_app_info_get_filename(d->info));
}

QString DesktopApplication::name() const
{
    return fromUtf8(g_app_info_get_name(d->appInfo()));
}

QString DesktopApplication::iconName() const
{
    return takeUtf8(g_desktop_app_info_get_string(d->info, G_KEY_FILE_DESKTOP_KEY_ICON)).trimmed();
}

QString DesktopApplication::executable() const
{
    return fromUtf8(g_app_info_get_executable(d->appInfo()));
}

QString DesktopApplication::commandLine() const
{
    return fromUtf8(g_app_info_get_commandline(d->appInfo()));
}

QStringList DesktopApplication::supportedTypes() const
{
    QStringList result;
    for (const char **type = g_app_info_get_supported_types(d->appInfo()); type && *type; ++type)
        result << QString::fromUtf8(*type);
    return result;
}

QStringList DesktopApplication::categories() const
{
    return fromUtf8(g_desktop_app_info_get_categories(d->info)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool DesktopApplication::supportsUris() const
{
    return g_app_info_supports_uris(d->appInfo());
}

bool DesktopApplication::supportsFiles() const
{
    return g_app_info_supports_files(d->appInfo());
}

namespace {

// Runs in the started process between fork and exec, after GIO has entered the entry's own
// Path: only async-signal-safe calls belong here.
void enterWorkingDirectory(gpointer directory)
{
    if (chdir(static_cast<const char *>(directory)) != 0)
        _exit(127);
}

// Every process a launch started (one per URL where the entry takes one at a time).
void recordPid(GDesktopAppInfo *, GPid pid, gpointer pids)
{
    static_cast<QList<qint64> *>(pids)->append(pid);
}

} // namespace

bool DesktopApplication::isDBusActivatable() const
{
    return g_desktop_app_info_get_boolean(d->info, "DBusActivatable");
}

namespace {

// The name an activatable entry's service owns on the bus: the entry's file name without
// ".desktop" (the freedesktop rule, which GIO keeps too).
QString busNameOf(GDesktopAppInfo *info)
{
    QString name = QFileInfo(QFile::decodeName(g_desktop_app_info_get_filename(info))).fileName();
    if (name.endsWith(QStringLiteral(".desktop")))
        name.chop(int(qstrlen(".desktop")));
    return name;
}

enum class Activation {
    NoBus, // no session bus: GIO starts the Exec line by itself
    Reachable, // the name is owned, or the bus can start its service
    Unreachable, // an activation would reach nobody and open nothing
};

// Asks the bus itself (no service is started): answers at once.
Activation activationOf(GDesktopAppInfo *info)
{
    const QByteArray name = busNameOf(info).toUtf8();
    if (!g_dbus_is_name(name.constData()))
        return Activation::NoBus; // GIO does not activate such an entry either
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return Activation::NoBus;
    const auto ask = [bus](const char *method, GVariant *parameters, const char *replyType) {
        return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            method, parameters, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    };
    bool reachable = false;
    if (GVariant *owned = ask("NameHasOwner", g_variant_new("(s)", name.constData()), "(b)")) {
        gboolean hasOwner = FALSE;
        g_variant_get(owned, "(b)", &hasOwner);
        reachable = hasOwner;
        g_variant_unref(owned);
    }
    if (!reachable) {
        if (GVariant *names = ask("ListActivatableNames", nullptr, "(as)")) {
            GVariantIter *iter = nullptr;
            const char *candidate = nullptr;
            g_variant_get(names, "(as)", &iter);
            while (!reachable && g_variant_iter_next(iter, "&s", &candidate))
                reachable = name == candidate;
            g_variant_iter_free(iter);
            g_variant_unref(names);
        }
    }
    g_object_unref(bus);
    return reachable ? Activation::Reachable : Activation::Unreachable;
}

// The entry as GIO starts it through its Exec line: the same key file without
// DBusActivatable. None when the entry has no Exec line (allowed for activatable entries).
GDesktopAppInfo *execOnlyCopy(GDesktopAppInfo *info)
{
    const char *file = g_desktop_app_info_get_filename(info);
    if (!file)
        return nullptr;
    GKeyFile *keyFile = g_key_file_new();
    GDesktopAppInfo *copy = nullptr;
    if (g_key_file_load_from_file(keyFile, file, G_KEY_FILE_KEEP_TRANSLATIONS, nullptr)
        && g_key_file_has_key(keyFile, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr)) {
        g_key_file_remove_key(keyFile, G_KEY_FILE_DESKTOP_GROUP, "DBusActivatable", nullptr);
        copy = g_desktop_app_info_new_from_keyfile(keyFile);
    }
    g_key_file_unref(keyFile);
    return copy;
}

// The entry's Exec line run in a working directory through `env --chdir`, for an entry read
// from a file: GLib 2.74 enters a working directory only in a child setup function, for
// which it forks, where env lets it spawn as every other launch does. None when env is
// missing or the folder's name is no text a desktop entry can hold (then the child setup
// serves).
GDesktopAppInfo *inDirectoryCopy(GDesktopAppInfo *info, const QString &folder)
{
    const char *file = g_desktop_app_info_get_filename(info);
    static const QByteArray env = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("env")));
    // Only for a program that is there: env would start and then fail, and the failure must
    // be told by the launch.
    const char *program = g_app_info_get_executable(G_APP_INFO(info));
    if (!file || env.isEmpty() || !program || QFile::encodeName(folder) != folder.toUtf8()
        || QStandardPaths::findExecutable(QFile::decodeName(program)).isEmpty())
        return nullptr;
    GKeyFile *keyFile = g_key_file_new();
    GDesktopAppInfo *copy = nullptr;
    if (g_key_file_load_from_file(keyFile, file, G_KEY_FILE_KEEP_TRANSLATIONS, nullptr)) {
        if (char *exec = g_key_file_get_string(keyFile, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr)) {
            // One quoted argument of the Exec line: the desktop entry rules escape these four
            // characters inside quotes, and a field code's "%" is written twice.
            QString quoted;
            for (const QChar c : folder) {
                if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                    quoted += u'\\';
                quoted += c;
                if (c == u'%')
                    quoted += u'%';
            }
            const QByteArray wrapped = QByteArray("\"") + env + "\" --chdir=\"" + quoted.toUtf8() + "\" " + exec;
            g_free(exec);
            g_key_file_set_string(keyFile, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, wrapped.constData());
            g_key_file_remove_key(keyFile, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_PATH, nullptr);
            g_key_file_remove_key(keyFile, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC, nullptr);
            g_key_file_remove_key(keyFile, G_KEY_FILE_DESKTOP_GROUP, "DBusActivatable", nullptr);
            copy = g_desktop_app_info_new_from_keyfile(keyFile);
        }
    }
    g_key_file_unref(keyFile);
    return copy;
}

// A launch context that hands the started program its startup-notification id: GIO passes it
// in DESKTOP_STARTUP_ID to a program it spawns (for entries with StartupNotify=true) and as
// "desktop-startup-id" to an application it activates over D-Bus.
struct StartupLaunchContext
{
    GAppLaunchContext parent;
    char *startupId;
};

struct StartupLaunchContextClass
{
    GAppLaunchContextClass parentClass;
};

G_DEFINE_TYPE(StartupLaunchContext, startup_launch_context, G_TYPE_APP_LAUNCH_CONTEXT)

char *startupLaunchContextId(GAppLaunchContext *context, GAppInfo *, GList *)
{
    return g_strdup(reinterpret_cast<StartupLaunchContext *>(context)->startupId);
}

void startupLaunchContextFinalize(GObject *object)
{
    g_free(reinterpret_cast<StartupLaunchContext *>(object)->startupId);
    G_OBJECT_CLASS(startup_launch_context_parent_class)->finalize(object);
}

void startup_launch_context_class_init(StartupLaunchContextClass *contextClass)
{
    G_APP_LAUNCH_CONTEXT_CLASS(contextClass)->get_startup_notify_id = &startupLaunchContextId;
    G_OBJECT_CLASS(contextClass)->finalize = &startupLaunchContextFinalize;
}

void startup_launch_context_init(StartupLaunchContext *context)
{
    context->startupId = nullptr;
}

// The context of one launch; none where the session has no startup notification to carry.
GAppLaunchContext *launchContextFor(GDesktopAppInfo *info)
{
    const QString startupId = newStartupId(QString::fromUtf8(g_app_info_get_executable(G_APP_INFO(info))));
    if (startupId.isEmpty())
        return nullptr;
    auto *context = static_cast<StartupLaunchContext *>(g_object_new(startup_launch_context_get_type(), nullptr));
    context->startupId = g_strdup(startupId.toUtf8().constData());
    return G_APP_LAUNCH_CONTEXT(context);
}

} // namespace

Result<qint64> DesktopApplication::launch(
    const QList<QUrl> &urls, const QString &workingDirectory, bool needsProcess) const
{
    QByteArray directory;
    if (!workingDirectory.isEmpty()) {
        const QFileInfo folder(workingDirectory);
        if (!folder.isDir())
            return std::unexpected(LaunchError::own(
                LaunchError::NotFound, QStringLiteral("The folder \"%1\" does not exist.").arg(workingDirectory)));
        directory = QFile::encodeName(folder.absoluteFilePath());
    }

    QList<QByteArray> encoded;
    GList *uris = nullptr;
    for (const QUrl &url : urls) {
        encoded << url.toEncoded();
        uris = g_list_append(uris, encoded.last().data());
    }

    // What GIO launches: the entry itself, or its Exec-only copy where activation would lose
    // the working directory or the process, or would reach nobody.
    GDesktopAppInfo *target = d->info;
    GDesktopAppInfo *execCopy = nullptr;
    if (isDBusActivatable()) {
        const bool mustSpawn = !directory.isEmpty() || needsProcess;
        const Activation activation = mustSpawn ? Activation::Reachable : activationOf(d->info);
        if (mustSpawn || activation == Activation::Unreachable) {
            execCopy = execOnlyCopy(d->info);
            if (execCopy) {
                target = execCopy;
            } else if (activation == Activation::Unreachable || activationOf(d->info) == Activation::Unreachable) {
                g_list_free(uris);
                const Error result = LaunchError::own(LaunchError::StartFailed,
                    QStringLiteral("The application \"%1\" could not be started: its D-Bus service is not available.")
                        .arg(name()));
                qCWarning(lcDesktop) << "Launching" << d->id << "failed:" << result.localizedDescription();
                return std::unexpected(result);
            } else {
                qCInfo(lcDesktop) << d->id
                                  << "can only be activated over D-Bus: it keeps no working directory and tells no "
                                     "process";
            }
        }
    }

    GAppLaunchContext *context = launchContextFor(target);
    // A working directory is entered by env in the started process where it can be.
    GDesktopAppInfo *directoryCopy = directory.isEmpty() ? nullptr : inDirectoryCopy(target, workingDirectory);
    if (directoryCopy) {
        target = directoryCopy;
        directory.clear();
    }
    // The started programs are our children, reaped by SpawnedChildren, so that GLib needs no
    // intermediate process. Without a child setup GLib then uses posix_spawn, whose cost does
    // not grow with our memory (SpawnedChildren.h); the child setup that enters a working
    // directory makes it fork.
    int flags = G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD;
    if (directory.isEmpty()) {
        flags |= G_SPAWN_LEAVE_DESCRIPTORS_OPEN;
        SpawnedChildren::prepareToSpawn();
    }
    QList<qint64> pids;
    GError *error = nullptr;
    const bool launched = g_desktop_app_info_launch_uris_as_manager(target, uris, context, GSpawnFlags(flags),
        directory.isEmpty() ? nullptr : &enterWorkingDirectory, directory.isEmpty() ? nullptr : directory.data(),
        &recordPid, &pids, &error);
    for (const qint64 started : std::as_const(pids))
        SpawnedChildren::reapWhenItEnds(started);
    const qint64 pid = pids.value(0, 0);
    g_list_free(uris);
    if (context)
        g_object_unref(context);
    if (execCopy)
        g_object_unref(execCopy);
    if (directoryCopy)
        g_object_unref(directoryCopy);

    if (!launched) {
        Error result;
        if (error) {
            result = Error(fromUtf8(g_quark_to_string(error->domain)), error->code, fromUtf8(error->message));
            g_error_free(error);
        } else {
            result = LaunchError::own(
                LaunchError::StartFailed, QStringLiteral("The application \"%1\" could not be started.").arg(name()));
        }
        qCWarning(lcDesktop) << "Launching" << d->id << "failed:" << result.localizedDescription();
        return std::unexpected(result);
    }
    return pid;
}

} // namespace platform
