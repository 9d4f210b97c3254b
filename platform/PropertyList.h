#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace platform {

// Property lists (the XML and the binary encoding), read with libplist into Qt values:
// dictionaries become QVariantMap, arrays QVariantList, strings QString, Booleans bool,
// integers qint64 (quint64 above its range), reals double, data QByteArray and dates
// QDateTime in UTC.
namespace PropertyList {

// The largest file read: a bundle's information list is a few kilobytes, and a downloaded
// bundle must not make us parse an arbitrarily large file.
constexpr qint64 maximumFileSize = 8 * 1024 * 1024;

// The parsed top level; none when the data is no property list in either encoding.
std::optional<QVariant> fromData(const QByteArray &data);
// Reads and parses the whole file; none when it cannot be read, is larger than
// maximumFileSize, or is no property list.
std::optional<QVariant> readFile(const QString &path);

} // namespace PropertyList
} // namespace platform
