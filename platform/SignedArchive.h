#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

namespace platform {

// Downloaded archives that must not become a way in: an Ed25519 signature check (libsodium's
// rules on keys and signatures, the equation by OpenSSL) and an unpacker (libarchive) that
// writes nothing but regular files and folders below one folder. Both work on bytes in memory, so the bytes that are checked are the bytes that are
// unpacked: nothing opens a path again between the check and the unpacking.
namespace SignedArchive {

enum class Failure {
    badKey, // the public key is not 32 bytes of base64
    badSignature, // missing, not 64 bytes of base64, or not made by the key over these bytes
    unreadable, // not a zip or (compressed) tar archive, or damaged
    unsafeEntry, // an absolute name, a ".." component, or an entry that is no file or folder
    tooLarge, // more entries, or more unpacked bytes, than the limits allow
    writeFailed, // the target folder could not be written
};
QString errorDomain(Failure);
QString localizedDescription(Failure);

struct Limits
{
    qint64 maximumEntries = 20000;
    qint64 maximumUnpackedBytes = qint64(1) << 30;
};

// Whether `signature` (base64) is the plain Ed25519 signature (RFC 8032; what `openssl pkeyutl
// -sign -rawin` makes) of `data` by `publicKey` (base64). Keys and signature points of small
// order, or outside the prime-order group, and an s that is not reduced are refused.
Result<void> verify(const QByteArray &data, const QByteArray &signatureBase64, const QByteArray &publicKeyBase64);

// Unpacks a zip or tar archive (plain, gzip, bzip2 or xz) into `targetFolder`, which must
// exist and be empty. Entry names are relative paths without ".." whose parts are made
// below the target; symbolic and hard links, devices, pipes and sockets are refused, as are
// archives beyond the limits: the entries and the sizes their headers declare are checked
// before anything is written, and the unpacked size is counted as written, whatever the
// archive claims. Permissions keep only the executable and read bits (no set-id bits). On failure the
// target may hold part of the archive: the caller unpacks into a folder of its own and removes
// it.
Result<void> extract(const QByteArray &archive, const QString &targetFolder, const Limits &limits = {});

} // namespace SignedArchive
} // namespace platform
