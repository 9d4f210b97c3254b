#include "platform/SignedArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <memory>

namespace platform::SignedArchive {

QString errorDomain(Failure)
{
    return QStringLiteral("SignedArchive");
}

QString localizedDescription(Failure failure)
{
    switch (failure) {
    case Failure::badKey:
        return QCoreApplication::translate("SignedArchive", "The plugin’s public key isn’t valid.");
    case Failure::badSignature:
        return QCoreApplication::translate("SignedArchive", "The archive’s signature is missing or doesn’t match.");
    case Failure::unreadable:
        return QCoreApplication::translate("SignedArchive", "The archive can’t be read.");
    case Failure::unsafeEntry:
        return QCoreApplication::translate("SignedArchive", "The archive holds an item that would be unpacked unsafely.");
    case Failure::tooLarge:
        return QCoreApplication::translate("SignedArchive", "The archive is too large to unpack.");
    case Failure::writeFailed:
        return QCoreApplication::translate("SignedArchive", "The archive couldn’t be unpacked.");
    }
    return {};
}

namespace {

std::optional<QByteArray> strictBase64(const QByteArray &text, qsizetype size)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

struct ArchiveDeleter
{
    void operator()(archive *a) const { archive_read_free(a); }
};

// The parts of an entry's name below the target; none when the name is absolute, empty, or
// climbs with "..".
std::optional<QStringList> relativeParts(const char *name)
{
    if (!name || !*name)
        return std::nullopt;
    const QString text = QString::fromUtf8(name);
    if (text.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList parts;
    for (const QString &part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return std::nullopt;
        parts << part;
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts;
}

} // namespace

Result<void> verify(const QByteArray &data, const QByteArray &signatureBase64, const QByteArray &publicKeyBase64)
{
    if (sodium_init() < 0)
        return failure(Failure::badSignature);
    const auto key = strictBase64(publicKeyBase64, crypto_sign_PUBLICKEYBYTES);
    if (!key)
        return failure(Failure::badKey);
    const auto signature = strictBase64(signatureBase64, crypto_sign_BYTES);
    if (!signature)
        return failure(Failure::badSignature);
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature->constData()),
            reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long long>(data.size()),
            reinterpret_cast<const unsigned char *>(key->constData()))
        != 0)
        return failure(Failure::badSignature);
    return {};
}

Result<void> extract(const QByteArray &bytes, const QString &targetFolder, const Limits &limits)
{
    std::unique_ptr<archive, ArchiveDeleter> reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_filter_bzip2(reader.get());
    archive_read_support_filter_xz(reader.get());
    if (archive_read_open_memory(reader.get(), bytes.constData(), static_cast<size_t>(bytes.size())) != ARCHIVE_OK)
        return failure(Failure::unreadable);

    // Entries are written by us, not by libarchive's disk writer: every name is checked to stay
    // below the target, links are refused outright (so no later entry can pass through one), and
    // each file is created new (O_EXCL), never opened where something already stands.
    const QDir target(targetFolder);
    qint64 entries = 0;
    qint64 written = 0;
    archive_entry *entry = nullptr;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const int header = archive_read_next_header(reader.get(), &entry);
        if (header == ARCHIVE_EOF)
            break;
        if (header != ARCHIVE_OK)
            return failure(Failure::unreadable);
        if (++entries > limits.maximumEntries)
            return failure(Failure::tooLarge);
        const auto parts = relativeParts(archive_entry_pathname_utf8(entry) ? archive_entry_pathname_utf8(entry)
                                                                             : archive_entry_pathname(entry));
        if (!parts || archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            return failure(Failure::unsafeEntry);
        const QString path = target.filePath(parts->join(QLatin1Char('/')));
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFDIR) {
            if (!QDir().mkpath(path))
                return failure(Failure::writeFailed);
            continue;
        }
        if (type != AE_IFREG)
            return failure(Failure::unsafeEntry);
        if (parts->size() > 1 && !QDir().mkpath(target.filePath(parts->mid(0, parts->size() - 1).join(QLatin1Char('/')))))
            return failure(Failure::writeFailed);
        QFile file(path);
        const bool executable = (archive_entry_perm(entry) & 0111) != 0;
        const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther
            | (executable ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther : QFile::Permissions());
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
            return failure(Failure::writeFailed);
        for (;;) {
            const la_ssize_t read = archive_read_data(reader.get(), buffer.data(), static_cast<size_t>(buffer.size()));
            if (read < 0)
                return failure(Failure::unreadable);
            if (read == 0)
                break;
            written += read;
            if (written > limits.maximumUnpackedBytes)
                return failure(Failure::tooLarge);
            if (file.write(buffer.constData(), read) != read)
                return failure(Failure::writeFailed);
        }
        if (!file.flush())
            return failure(Failure::writeFailed);
    }
    return {};
}

} // namespace platform::SignedArchive
