/*
 * Hands a path to GIO's g_file_trash and turns a failure into an Error naming the item and the
 * reason. The GFile and the GError are both released here.
 */
#include "platform/FileTrash.h"

#include <QCoreApplication>
#include <QFile>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace platform {

QString errorDomain(FileTrashError)
{
    return QStringLiteral("platform.FileTrashError");
}

QString localizedDescription(FileTrashError)
{
    return QCoreApplication::translate("FileTrash", "The item could not be moved to the trash.");
}

Result<void> moveToTrash(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    GFile *file = g_file_new_for_path(encoded.constData());
    GError *error = nullptr;
    const gboolean trashed = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (trashed)
        return {};
    Error failed(FileTrashError::notTrashed);
    if (error) {
        // Domain and code stay those of notTrashed; only the text changes. Both arguments go in
        // with one arg call, so a "%2" inside the path is not filled in.
        failed = Error(failed.domain(), failed.code(),
            QCoreApplication::translate("FileTrash", "\"%1\" could not be moved to the trash: %2")
                .arg(path, QString::fromUtf8(error->message)));
        g_error_free(error);
    }
    return failure(std::move(failed));
}

} // namespace platform
