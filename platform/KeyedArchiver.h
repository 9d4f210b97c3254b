#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace platform {

// Stands in for the original platform's keyed archiver: one root object (what QVariant
// holds: data, text, numbers, lists and maps of those) written with QDataStream behind a
// magic number and a format version, so that foreign or newer data is told apart from
// ours instead of being misread.
class KeyedArchiver
{
public:
    // The archive of the root object; none when the value cannot be streamed.
    static std::optional<QByteArray> archivedData(const QVariant &rootObject);
    // The root object of an archive; none for data that is not one of our archives, of a
    // later format version, or truncated.
    static std::optional<QVariant> unarchivedObject(const QByteArray &data);

    // The list of data values at the root of an archive; none when the archive does not
    // unarchive or its root is anything else (a list of texts, say).
    static std::optional<QList<QByteArray>> unarchivedDataList(const QByteArray &data);
    static std::optional<QByteArray> archivedDataList(const QList<QByteArray> &list);

    static constexpr quint32 formatVersion = 1;
};

} // namespace platform
