#include "tests/support/ArchiveFixture.h"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <QtGlobal>

namespace testing_support::archives {

QByteArray make(const QList<Entry> &entries, Format format)
{
    archive *writer = archive_write_new();
    if (format == Format::zip) {
        archive_write_set_format_zip(writer);
    } else {
        archive_write_set_format_pax_restricted(writer);
        archive_write_add_filter_gzip(writer);
    }
    QByteArray output;
    archive_write_set_bytes_in_last_block(writer, 1);
    const auto append = [](archive *, void *data, const void *buffer, size_t length) -> la_ssize_t {
        static_cast<QByteArray *>(data)->append(static_cast<const char *>(buffer), static_cast<qsizetype>(length));
        return static_cast<la_ssize_t>(length);
    };
    if (archive_write_open2(writer, &output, nullptr, append, nullptr, nullptr) != ARCHIVE_OK)
        qFatal("cannot open the archive writer");
    for (const Entry &e : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, e.name.toUtf8().constData());
        switch (e.type) {
        case Entry::Type::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.content.size());
            break;
        case Entry::Type::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case Entry::Type::symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink_utf8(entry, e.linkTarget.toUtf8().constData());
            break;
        case Entry::Type::hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink_utf8(entry, e.linkTarget.toUtf8().constData());
            break;
        case Entry::Type::characterDevice:
            archive_entry_set_filetype(entry, AE_IFCHR);
            archive_entry_set_rdev(entry, 0x0103);
            break;
        case Entry::Type::fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        }
        archive_entry_set_perm(entry, static_cast<mode_t>(e.permissions));
        if (archive_write_header(writer, entry) != ARCHIVE_OK)
            qFatal("cannot write the entry %s: %s", qPrintable(e.name), archive_error_string(writer));
        if (e.type == Entry::Type::file && !e.content.isEmpty())
            archive_write_data(writer, e.content.constData(), static_cast<size_t>(e.content.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return output;
}

QList<Entry> bundle(const QString &name, const QString &identifier, const QString &shortVersion,
    const QString &extraPlistEntries)
{
    const QString root = name + QStringLiteral(".app/");
    const QByteArray plist = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                            "<key>CFBundleExecutable</key><string>run</string>"
                                            "<key>CFBundleIdentifier</key><string>%1</string>"
                                            "<key>CFBundleShortVersionString</key><string>%2</string>"
                                            "<key>CFBundleVersion</key><string>%3</string>"
                                            "<key>QuillaryPlugin</key><dict><key>IsCommand</key><true/></dict>"
                                            "%4</dict></plist>\n")
                                 .arg(identifier, shortVersion, shortVersion + QStringLiteral("0"), extraPlistEntries)
                                 .toUtf8();
    return {
        {root, {}, Entry::Type::folder, {}, 0755},
        {root + QStringLiteral("Contents/"), {}, Entry::Type::folder, {}, 0755},
        {root + QStringLiteral("Contents/Info.plist"), plist},
        {root + QStringLiteral("Contents/Linux/run"), QByteArray("#!/bin/sh\nexit 0\n"), Entry::Type::file, {}, 0755},
    };
}

KeyPair makeKeyPair()
{
    if (sodium_init() < 0)
        qFatal("libsodium does not start");
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    return {QByteArray(reinterpret_cast<const char *>(publicKey), sizeof publicKey).toBase64(),
        QByteArray(reinterpret_cast<const char *>(secretKey), sizeof secretKey)};
}

QByteArray sign(const QByteArray &data, const KeyPair &keys)
{
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(data.constData()),
        static_cast<unsigned long long>(data.size()), reinterpret_cast<const unsigned char *>(keys.secretKey.constData()));
    return QByteArray(reinterpret_cast<const char *>(signature), sizeof signature).toBase64();
}

} // namespace testing_support::archives
