/*
 * Turns a QVariant into bytes and back, behind a header of magic number and format version. The
 * list functions wrap the general pair, adding a check on the type of the root and of each
 * element. Failures come back as nullopt, never as partial data.
 */
#include "platform/KeyedArchiver.h"

#include <QDataStream>
#include <QIODevice>

namespace platform {

namespace {
// "QYKA": tells our archives from any other data stored under the same key.
constexpr quint32 archiveMagic = 0x51594B41;
// QDataStream's encoding depends on its version, so writer and reader both set this one; changing
// it can make stored archives unreadable.
constexpr auto streamVersion = QDataStream::Qt_6_4;
} // namespace

std::optional<QByteArray> KeyedArchiver::archivedData(const QVariant &rootObject)
{
    // unarchivedObject() refuses an invalid root, so one is not written either.
    if (!rootObject.isValid())
        return std::nullopt;
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << archiveMagic << formatVersion << rootObject;
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return data;
}

std::optional<QVariant> KeyedArchiver::unarchivedObject(const QByteArray &data)
{
    QDataStream stream(data);
    stream.setVersion(streamVersion);
    quint32 magic = 0;
    quint32 version = 0;
    stream >> magic >> version;
    if (stream.status() != QDataStream::Ok || magic != archiveMagic || version == 0 || version > formatVersion)
        return std::nullopt;
    QVariant root;
    stream >> root;
    // Bytes left over after the root also make the archive invalid.
    if (stream.status() != QDataStream::Ok || !root.isValid() || !stream.atEnd())
        return std::nullopt;
    return root;
}

std::optional<QList<QByteArray>> KeyedArchiver::unarchivedDataList(const QByteArray &data)
{
    const std::optional<QVariant> root = unarchivedObject(data);
    if (!root || root->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<QByteArray> result;
    for (const QVariant &element : root->toList()) {
        // One element of another type rejects the whole list; an empty list is valid.
        if (element.typeId() != QMetaType::QByteArray)
            return std::nullopt;
        result.append(element.toByteArray());
    }
    return result;
}

std::optional<QByteArray> KeyedArchiver::archivedDataList(const QList<QByteArray> &list)
{
    QVariantList root;
    root.reserve(list.size());
    for (const QByteArray &element : list)
        root.append(QVariant(element));
    return archivedData(QVariant(root));
}

} // namespace platform
