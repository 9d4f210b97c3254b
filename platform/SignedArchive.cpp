#include "platform/SignedArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <memory>
#include <optional>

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

struct KeyDeleter
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};

struct DigestDeleter
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// Whether the 32 little-endian bytes are below the order of the group, L = 2^252 +
// 27742317777372353535851937790883648493: the only form of s that a signer makes.
bool isCanonicalScalar(const unsigned char *s)
{
    static constexpr unsigned char order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2,
        0xde, 0xf9, 0xde, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x10};
    for (int i = 31; i >= 0; --i) {
        if (s[i] != order[i])
            return s[i] < order[i];
    }
    return false;
}

// Whether the 32 bytes encode a point as no signer's key or R is encoded: a y coordinate not
// reduced below p = 2^255 - 19, or a point of small order (the eight points whose multiple by
// the cofactor 8 is the neutral point, and the other encodings of their y coordinates). Checked
// here by its own table, beside libsodium's point test, so that no key or signature under which
// a forged signature holds for every message depends on one library's check alone.
bool isWeakPoint(const unsigned char *point)
{
    // The y coordinates (sign bit cleared) of the small-order points: 0, 1, the two of order 8,
    // p - 1, and p and p + 1 (0 and 1 again, unreduced).
    static constexpr unsigned char smallOrder[][32] = {
        {0x00},
        {0x01},
        {0x26, 0xe8, 0x95, 0x8f, 0xc2, 0xb2, 0x27, 0xb0, 0x45, 0xc3, 0xf4, 0x89, 0xf2, 0xef, 0x98, 0xf0, 0xd5, 0xdf,
            0xac, 0x05, 0xd3, 0xc6, 0x33, 0x39, 0xb1, 0x38, 0x02, 0x88, 0x6d, 0x53, 0xfc, 0x05},
        {0xc7, 0x17, 0x6a, 0x70, 0x3d, 0x4d, 0xd8, 0x4f, 0xba, 0x3c, 0x0b, 0x76, 0x0d, 0x10, 0x67, 0x0f, 0x2a, 0x20,
            0x53, 0xfa, 0x2c, 0x39, 0xcc, 0xc6, 0x4e, 0xc7, 0xfd, 0x77, 0x92, 0xac, 0x03, 0x7a},
        {0xec, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
        {0xed, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
        {0xee, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
    };
    unsigned char y[32];
    std::copy(point, point + 32, y);
    y[31] &= 0x7f;
    for (const auto &weak : smallOrder) {
        if (std::equal(y, y + 32, weak))
            return true;
    }
    // y >= p: the top byte 0x7f, the bytes between 0xff, the lowest at least 0xed.
    if (y[31] != 0x7f || y[0] < 0xed)
        return false;
    return std::all_of(y + 1, y + 31, [](unsigned char byte) { return byte == 0xff; });
}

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
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key->constData());
    const auto *signatureBytes = reinterpret_cast<const unsigned char *>(signature->constData());
    // Plain Ed25519 (RFC 8032, the message itself signed, as `openssl pkeyutl -sign -rawin`
    // makes it). libsodium's rules come first: a key and an R that are canonical points of the
    // prime-order group (no small-order key under which a forged signature holds for any
    // message) and a canonical s; they reject no signature a signer makes. Our own table of weak
    // encodings is checked as well: OpenSSL's equation alone accepts the neutral point as key
    // with R = neutral and s = 0 for every message, so this must not rest on one check. The
    // equation is then checked by OpenSSL, whose SHA-512 of the whole archive (the cost of a
    // large update) is the faster one on this hardware.
    if (isWeakPoint(keyBytes) || isWeakPoint(signatureBytes) || !isCanonicalScalar(signatureBytes + 32)
        || !crypto_core_ed25519_is_valid_point(keyBytes) || !crypto_core_ed25519_is_valid_point(signatureBytes))
        return failure(Failure::badSignature);
    const std::unique_ptr<EVP_PKEY, KeyDeleter> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, keyBytes, crypto_sign_PUBLICKEYBYTES));
    const std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
    if (!publicKey || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return failure(Failure::badSignature);
    if (EVP_DigestVerify(context.get(), signatureBytes, crypto_sign_BYTES,
            reinterpret_cast<const unsigned char *>(data.constData()), static_cast<size_t>(data.size()))
        != 1)
        return failure(Failure::badSignature);
    return {};
}

namespace {

std::unique_ptr<archive, ArchiveDeleter> openReader(const QByteArray &bytes)
{
    std::unique_ptr<archive, ArchiveDeleter> reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_filter_bzip2(reader.get());
    archive_read_support_filter_xz(reader.get());
    if (archive_read_open_memory(reader.get(), bytes.constData(), static_cast<size_t>(bytes.size())) != ARCHIVE_OK)
        return nullptr;
    return reader;
}

// What the archive declares, before anything is written: its number of entries and the sizes
// its headers state. An archive beyond the limits is refused without a byte on disk; one whose
// headers state less than it holds is still stopped by the count while unpacking.
Result<void> checkDeclaredSizes(const QByteArray &bytes, const Limits &limits)
{
    const auto reader = openReader(bytes);
    if (!reader)
        return failure(Failure::unreadable);
    qint64 entries = 0;
    qint64 declared = 0;
    archive_entry *entry = nullptr;
    for (;;) {
        const int header = archive_read_next_header(reader.get(), &entry);
        if (header == ARCHIVE_EOF)
            return {};
        if (header != ARCHIVE_OK)
            return failure(Failure::unreadable);
        if (++entries > limits.maximumEntries)
            return failure(Failure::tooLarge);
        if (archive_entry_size_is_set(entry)) {
            const la_int64_t size = archive_entry_size(entry);
            if (size < 0 || size > limits.maximumUnpackedBytes - declared)
                return failure(Failure::tooLarge);
            declared += size;
        }
        if (archive_read_data_skip(reader.get()) != ARCHIVE_OK)
            return failure(Failure::unreadable);
    }
}

} // namespace

Result<void> extract(const QByteArray &bytes, const QString &targetFolder, const Limits &limits)
{
    if (const auto declared = checkDeclaredSizes(bytes, limits); !declared)
        return declared;
    const auto reader = openReader(bytes);
    if (!reader)
        return failure(Failure::unreadable);

    // Entries are written by us, not by libarchive's disk writer: every name is checked to stay
    // below the target, links are refused outright (so no later entry can pass through one), and
    // each file is created new (O_EXCL), never opened where something already stands.
    const QDir target(targetFolder);
    qint64 entries = 0;
    qint64 written = 0;
    // Folders made so far: each is made once, not looked up again for every file in it.
    QSet<QString> folders;
    const auto makeFolder = [&folders](const QString &path) {
        if (folders.contains(path))
            return true;
        if (!QDir().mkpath(path))
            return false;
        folders.insert(path);
        return true;
    };
    const QByteArray zeros(64 * 1024, '\0');
    archive_entry *entry = nullptr;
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
            if (!makeFolder(path))
                return failure(Failure::writeFailed);
            continue;
        }
        if (type != AE_IFREG)
            return failure(Failure::unsafeEntry);
        if (parts->size() > 1 && !makeFolder(target.filePath(parts->mid(0, parts->size() - 1).join(QLatin1Char('/')))))
            return failure(Failure::writeFailed);
        QFile file(path);
        const bool executable = (archive_entry_perm(entry) & 0111) != 0;
        const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther
            | (executable ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther : QFile::Permissions());
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, permissions))
            return failure(Failure::writeFailed);
        // The blocks as libarchive holds them (no copy); a gap between two is a hole of a sparse
        // entry, written as the zeros it reads as.
        qint64 position = 0;
        const auto put = [&](const char *chunk, qint64 size) -> std::optional<Failure> {
            written += size;
            if (written > limits.maximumUnpackedBytes)
                return Failure::tooLarge;
            if (file.write(chunk, size) != size)
                return Failure::writeFailed;
            position += size;
            return std::nullopt;
        };
        for (;;) {
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
            if (read == ARCHIVE_EOF)
                break;
            if (read != ARCHIVE_OK || offset < position)
                return failure(Failure::unreadable);
            while (position < offset) {
                if (const auto failed = put(zeros.constData(), std::min<qint64>(offset - position, zeros.size())))
                    return failure(*failed);
            }
            if (const auto failed = put(static_cast<const char *>(block), static_cast<qint64>(size)))
                return failure(*failed);
        }
    }
    return {};
}

} // namespace platform::SignedArchive
