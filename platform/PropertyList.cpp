#include "platform/PropertyList.h"

#include "platform/FileIdentity.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QTimeZone>

#include <atomic>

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
        char *value = nullptr;
        plist_get_string_val(node, &value);
        QString text = QString::fromUtf8(value);
        free(value);
        return QVariant(text);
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

std::optional<QVariant> fromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > maximumFileSize)
        return std::nullopt;
    plist_t root = nullptr;
    if (plist_is_binary(data.constData(), static_cast<uint32_t>(data.size())))
        plist_from_bin(data.constData(), static_cast<uint32_t>(data.size()), &root);
    else
        plist_from_xml(data.constData(), static_cast<uint32_t>(data.size()), &root);
    if (!root)
        return std::nullopt;
    std::unique_ptr<void, void (*)(plist_t)> owner(root, &plist_free);
    return convert(root, 0);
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
    return fromData(file.read(maximumFileSize + 1));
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
