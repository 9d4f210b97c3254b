#include "platform/PropertyList.h"

#include "platform/FileIdentity.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QTimeZone>

#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace platform::PropertyList {

namespace {

// Property-list dates count seconds from the first instant of 2001 in UTC.
const QDateTime &referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

// Nesting deeper than this is no information list of ours: refuse it rather than recurse
// without end on a hostile file.
constexpr int maximumDepth = 64;

quint64 bigEndian(const uchar *bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// libplist asserts, and so ends the whole program, when a string or a key it hands out holds a
// NUL (its length and strlen() differ); a key offers no call that reports instead. So every
// string object of a binary list is looked at before libplist parses it: each object that the
// offset table names, reachable or not, since libplist reaches objects only through that
// table. A table or a string that does not fit in the data counts as unsafe too: libplist
// would refuse such a list anyway.
bool binaryStringsAreSafe(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const quint64 size = quint64(data.size());
    constexpr quint64 headerSize = 8;
    constexpr quint64 trailerSize = 32;
    if (size < headerSize + trailerSize)
        return true; // Too short to hold an object: libplist refuses it without reading one.
    const uchar *trailer = bytes + size - trailerSize;
    const int offsetSize = trailer[6];
    const quint64 objectCount = bigEndian(trailer + 8, 8);
    const quint64 tableOffset = bigEndian(trailer + 24, 8);
    const quint64 end = size - trailerSize;
    if (offsetSize < 1 || offsetSize > 8 || tableOffset < headerSize || tableOffset > end
        || objectCount > (end - tableOffset) / quint64(offsetSize))
        return false;
    for (quint64 i = 0; i < objectCount; ++i) {
        const quint64 offset = bigEndian(bytes + tableOffset + i * quint64(offsetSize), offsetSize);
        if (offset < headerSize || offset >= end)
            return false;
        const uchar marker = bytes[offset];
        const int type = marker >> 4;
        // 0x5: ASCII, 0x6: UTF-16 (big-endian units), 0x7: UTF-8. Keys are strings too.
        if (type < 0x5 || type > 0x7)
            continue;
        quint64 position = offset + 1;
        quint64 length = marker & 0x0f;
        if (length == 0x0f) {
            // The length follows as an integer object: 0x1n, then 2^n bytes.
            if (position >= end || (bytes[position] >> 4) != 0x1 || (bytes[position] & 0x0f) > 3)
                return false;
            const int lengthSize = 1 << (bytes[position] & 0x0f);
            ++position;
            if (quint64(lengthSize) > end - position)
                return false;
            length = bigEndian(bytes + position, lengthSize);
            position += quint64(lengthSize);
        }
        const quint64 unitSize = type == 0x6 ? 2 : 1;
        if (length > (end - position) / unitSize)
            return false;
        for (quint64 unit = 0; unit < length; ++unit) {
            const uchar *at = bytes + position + unit * unitSize;
            if (unitSize == 2 ? (at[0] == 0 && at[1] == 0) : at[0] == 0)
                return false;
        }
    }
    return true;
}

enum class Refusal { none, notAList, nulCharacter };

// Why the data is refused before parsing, if it is.
Refusal refusalBeforeParsing(const QByteArray &data, bool binary)
{
    if (binary)
        return binaryStringsAreSafe(data) ? Refusal::none : Refusal::nulCharacter;
    // XML 1.0 allows no NUL anywhere, and libplist's own reader keeps one raw in a string or key
    // (a character reference to it, "&#0;", it refuses itself).
    return data.contains('\0') ? Refusal::nulCharacter : Refusal::none;
}

std::optional<QVariant> convert(plist_t node, int depth)
{
    if (!node || depth > maximumDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        // libplist keeps every integer as 64 bits; negative ones come back in two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        // Read with its length rather than through plist_get_string_val(), which asserts on a
        // NUL inside: a string that holds one is refused, whatever reached it this far.
        uint64_t length = 0;
        const char *value = plist_get_string_ptr(node, &length);
        if (!value || length > uint64_t(std::numeric_limits<qsizetype>::max())
            || std::memchr(value, 0, size_t(length)) != nullptr)
            return std::nullopt;
        return QVariant(QString::fromUtf8(value, qsizetype(length)));
    }
    case PLIST_DATA: {
        char *value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        QByteArray bytes(value, static_cast<qsizetype>(length));
        free(value);
        return QVariant(bytes);
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return QVariant(referenceDate().addMSecs(qint64(seconds) * 1000 + microseconds / 1000));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            auto item = convert(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return std::nullopt;
            list << *item;
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!value) {
                free(key);
                break;
            }
            auto item = convert(value, depth + 1);
            const QString name = QString::fromUtf8(key);
            free(key);
            if (!item) {
                free(iterator);
                return std::nullopt;
            }
            map.insert(name, *item);
        }
        free(iterator);
        return QVariant(map);
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant(static_cast<qulonglong>(value));
    }
    default:
        return std::nullopt;
    }
}

} // namespace

namespace {

std::optional<QVariant> parse(const QByteArray &data, Refusal &refusal)
{
    refusal = Refusal::notAList;
    if (data.isEmpty() || data.size() > maximumFileSize)
        return std::nullopt;
    const bool binary = plist_is_binary(data.constData(), static_cast<uint32_t>(data.size()));
    if (const Refusal before = refusalBeforeParsing(data, binary); before != Refusal::none) {
        refusal = before;
        return std::nullopt;
    }
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(data.constData(), static_cast<uint32_t>(data.size()), &root);
    else
        plist_from_xml(data.constData(), static_cast<uint32_t>(data.size()), &root);
    if (!root)
        return std::nullopt;
    std::unique_ptr<void, void (*)(plist_t)> owner(root, &plist_free);
    std::optional<QVariant> converted = convert(root, 0);
    if (converted)
        refusal = Refusal::none;
    return converted;
}

} // namespace

std::optional<QVariant> fromData(const QByteArray &data)
{
    Refusal refusal = Refusal::none;
    return parse(data, refusal);
}


namespace {

struct Kept
{
    FileStatus status;
    std::optional<QVariant> value;
};

QMutex keptMutex;
QHash<QString, Kept> kept;
std::atomic<quint64> parses {0};
std::atomic<quint64> mainThreadParses {0};

// Plug-in bundles are few; a bound keeps a process that reads many lists from growing.
constexpr qsizetype maximumKept = 512;

bool isMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

std::optional<QVariant> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumFileSize)
        return std::nullopt;
    ++parses;
    if (isMainThread())
        ++mainThreadParses;
    Refusal refusal = Refusal::none;
    std::optional<QVariant> list = parse(file.read(maximumFileSize + 1), refusal);
    // The one reason worth a line: a list made to stop its reader, which a user would otherwise
    // only see as a bundle or a resource that silently does not show.
    if (refusal == Refusal::nulCharacter)
        qCWarning(lcPlatform).noquote() << "Refused the property list" << path
                                        << "- a string or key in it holds a NUL character";
    return list;
}

std::optional<QVariant> readFileKept(const QString &path)
{
    const std::optional<FileStatus> before = fileStatus(path);
    if (!before)
        return std::nullopt;
    {
        QMutexLocker lock(&keptMutex);
        const auto found = kept.constFind(path);
        if (found != kept.cend() && found->status == *before)
            return found->value;
    }
    std::optional<QVariant> value = readFile(path);
    // Kept only when the file stood still while it was read: a half-written list read now is
    // read again once its writer is done.
    if (fileStatus(path) == before) {
        QMutexLocker lock(&keptMutex);
        if (kept.size() >= maximumKept && !kept.contains(path))
            kept.clear();
        kept.insert(path, Kept {*before, value});
    }
    return value;
}

quint64 filesParsed(bool onMainThreadOnly)
{
    return onMainThreadOnly ? mainThreadParses.load() : parses.load();
}

} // namespace platform::PropertyList
