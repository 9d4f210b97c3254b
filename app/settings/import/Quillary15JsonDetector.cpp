/*
 * Looks for one workspaces.json per edition below the user's data folder and describes each one
 * found in a record that the importer can list. The constructor fixes the names and paths, and
 * detect() passes them one by one to detectionInfo(), which judges by the file's metadata. The
 * JSON is not parsed here, so a record means that a file is present, not that it can be imported.
 */
#include "app/settings/import/Quillary15JsonDetector.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <limits>

namespace {

// The generic location is used because the application-specific one would add the running
// program's own name. A result is, for example,
// ~/.local/share/com.kivora.Quillary1/workspaces.json.
QString workspacesFile(const QString &bundle)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + bundle
        + QStringLiteral("/workspaces.json");
}

} // namespace

Quillary15JsonDetector::Quillary15JsonDetector()
    : Quillary15JsonDetector(unsandboxedEditionBundle(), sandboxedEditionBundle(), secondUnsandboxedEditionBundle())
{ }

// The parameters are not in list order: the sandboxed edition is the second argument but the first
// entry, and detect() returns its records in list order.
Quillary15JsonDetector::Quillary15JsonDetector(
    const QString &unsandboxedEdition, const QString &sandboxedEdition, const QString &secondUnsandboxedEdition)
{
    const auto edition = [](const char *name, const QString &bundle) {
        return AppDistribution {QCoreApplication::translate("Importer", name), workspacesFile(bundle), bundle};
    };
    m_appDistributions = {
        edition("Store edition", sandboxedEdition),
        edition("Standard edition", unsandboxedEdition),
        edition("Subscription edition", secondUnsandboxedEdition),
    };
}

QList<JsonDetectionInfo> Quillary15JsonDetector::detect() const
{
    QList<JsonDetectionInfo> found;
    for (const AppDistribution &distribution : m_appDistributions) {
        if (std::optional<JsonDetectionInfo> info = detectionInfo(distribution))
            found.append(std::move(*info));
    }
    return found;
}

std::optional<JsonDetectionInfo> Quillary15JsonDetector::detectionInfo(const AppDistribution &distribution)
{
    const QFileInfo file(distribution.path);
    // Symbolic links are followed: a link to a regular file passes, a dangling link or a folder
    // does not.
    if (!file.exists() || !file.isFile())
        return std::nullopt;
    const QDateTime modified = file.lastModified();
    // The size is kept in 32 bits: 4294967295 bytes still pass and one more is refused, so the
    // cast further down loses nothing.
    if (!modified.isValid() || file.size() < 0 || file.size() > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    JsonDetectionInfo info;
    info.name = distribution.name;
    info.modificationDate = modified;
    info.path = distribution.path;
    info.bundle = distribution.bundle;
    info.modificationDateString = QLocale().toString(modified, QLocale::ShortFormat);
    // The type's icon from the theme: reading the file for a preview would cost its size.
    info.icon = QIcon::fromTheme(QMimeDatabase().mimeTypeForFile(file).iconName(),
        QIcon::fromTheme(QStringLiteral("text-x-generic")));
    info.fileSize = quint32(file.size());
    return info;
}
