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

// readFile(), parsed once per version of the file (its identity, size and times): the same
// version asked for again, from any thread, answers the value kept from its first reading, at
// the cost of one stat. A bundle's list is read for every property of its rows, and a large one
// costs a second a parse; a reading off the main thread (the plug-in scans) leaves the main
// thread only the stat. A file that changed while it was read is not kept.
std::optional<QVariant> readFileKept(const QString &path);
// Tests: the files readFile() and readFileKept() have parsed, on the main thread or on all.
quint64 filesParsed(bool onMainThreadOnly);

} // namespace PropertyList
} // namespace platform
