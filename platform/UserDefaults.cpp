/*
 * Keeps typed settings in memory and mirrors the user's part of them in a JSON file. A value is
 * brought to one stored form, checked against the type declared for its key and put into the map
 * of user values, which covers the registered defaults on reading. A change marks the store dirty
 * and queues one write; synchronize() copies the user values under the data mutex and writes the
 * copy under a second one, so readers do not wait for the disk. An unreadable file turns writing
 * off, while a damaged one yields the values that still decode.
 */
#include "platform/UserDefaults.h"

#include "platform/Bundle.h"
#include "platform/DataFile.h"
#include "platform/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace platform {

namespace {

// The file keeps every value wrapped in an object whose one member names its type, so that
// an integer never comes back as a double, nor data as a string:
//     { "format": 1, "values": { "fontSize": { "integer": 12 }, "frame": { "map": { ... } } } }
constexpr int FileFormat = 1;
const QString FormatKey = QStringLiteral("format");
const QString ValuesKey = QStringLiteral("values");
// The tags are part of the file format: decode() compares them exactly, so a renamed tag would
// make the values in existing files unreadable.
const QString StringTag = QStringLiteral("string");
const QString DataTag = QStringLiteral("data");
const QString IntegerTag = QStringLiteral("integer");
const QString DoubleTag = QStringLiteral("double");
const QString BoolTag = QStringLiteral("bool");
const QString ListTag = QStringLiteral("list");
const QString MapTag = QStringLiteral("map");

// The value in the one form the store keeps, or nothing for a type it cannot keep.
std::optional<QVariant> normalised(const QVariant &value)
{
    // Every integer type becomes the one 64-bit integer (unsigned ones beyond it are refused).
    if (const std::optional<qint64> integer = UserDefaults::storedInteger(value))
        return QVariant(*integer);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Float:
    case QMetaType::Double:
        // A float is widened, so 0.1f is kept as the double nearest to that float, not as 0.1.
        return QVariant(value.toDouble());
    case QMetaType::QString:
        return value;
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &item : value.toStringList())
            list.append(item);
        return QVariant(list);
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &item : value.toList()) {
            auto converted = normalised(item);
            // One item that cannot be kept refuses the whole list, at any depth; an invalid
            // QVariant among the items does so too.
            if (!converted)
                return std::nullopt;
            list.append(*converted);
        }
        return QVariant(list);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        // toMap() turns a hash into a map as well, so both kinds come back as a QVariantMap.
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it) {
            auto converted = normalised(it.value());
            if (!converted)
                return std::nullopt;
            map.insert(it.key(), *converted);
        }
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

// Equality that also asks for the same type: a change from 1 to 1.0 is a change of what
// the store keeps, and listeners hear of it.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // An invalid value stands for an absent key: two absent ones are the same, an absent and a
    // present one differ.
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // NaN is unequal to itself, so without the second test storing NaN over NaN would count as
        // a change each time.
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameValue(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        // QMap keeps its keys sorted, so this comparison does not depend on the order of
        // insertion. With the same keys on both sides, the lookups below find a value for each.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.begin(); it != x.end(); ++it) {
            if (!sameValue(it.value(), y.value(it.key())))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

// The inverse of decode(), and recursive like it: 12 becomes {"integer": 12}, and a list of 12 and
// true becomes {"list": [{"integer": 12}, {"bool": true}]}. It takes only the forms that
// normalised() returns; a plain int, for example, would reach the default branch.
QJsonValue encode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJsonObject {{BoolTag, value.toBool()}};
    case QMetaType::LongLong:
        return QJsonObject {{IntegerTag, QJsonValue(value.toLongLong())}};
    case QMetaType::Double: {
        const double number = value.toDouble();
        // JSON has no words for these; Qt would write them as null.
        if (std::isnan(number))
            return QJsonObject {{DoubleTag, QStringLiteral("nan")}};
        if (std::isinf(number))
            return QJsonObject {{DoubleTag, number > 0 ? QStringLiteral("inf") : QStringLiteral("-inf")}};
        return QJsonObject {{DoubleTag, number}};
    }
    case QMetaType::QString:
        return QJsonObject {{StringTag, value.toString()}};
    case QMetaType::QByteArray:
        // JSON strings hold text, not arbitrary bytes, hence the base64.
        return QJsonObject {{DataTag, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &item : value.toList())
            array.append(encode(item));
        return QJsonObject {{ListTag, array}};
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), encode(it.value()));
        return QJsonObject {{MapTag, object}};
    }
    default:
        // normalised() lets no other type in.
        Q_UNREACHABLE();
        return QJsonValue();
    }
}

// Returns nothing for whatever encode() would not have written, apart from the leniency for
// integers below. A failure deep in a list or map fails the whole value, so load() sets aside the
// top-level key and never keeps half a list.
std::optional<QVariant> decode(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject wrapper = json.toObject();
    // Exactly one member, or the type would be ambiguous.
    if (wrapper.size() != 1)
        return std::nullopt;
    const QString tag = wrapper.begin().key();
    const QJsonValue inner = wrapper.begin().value();
    if (tag == StringTag && inner.isString())
        return QVariant(inner.toString());
    if (tag == DataTag && inner.isString()) {
        // The strict option makes a stray character an error; by default the decoder would skip it
        // and return altered data.
        const auto decoded
            = QByteArray::fromBase64Encoding(inner.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return QVariant(*decoded);
    }
    if (tag == IntegerTag && inner.isDouble()) {
        const QVariant number = inner.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return QVariant(number.toLongLong());
        // A hand-edited "12.0" still names an integer exactly.
        const double d = number.toDouble();
        // Up to 2^53 a double holds whole numbers exactly, and beyond it neighbouring integers
        // fall together. So 12.0 is taken as 12, while 12.5 and 1e300 are refused.
        if (std::trunc(d) == d && std::abs(d) <= 9007199254740992.0)
            return QVariant(qint64(d));
        return std::nullopt;
    }
    if (tag == DoubleTag) {
        // Also true for a number written without a fraction: {"double": 12} comes back as the
        // double 12.0, because the tag decides and not the spelling.
        if (inner.isDouble())
            return QVariant(inner.toDouble());
        if (inner.isString()) {
            const QString word = inner.toString();
            if (word == QLatin1String("nan"))
                return QVariant(std::numeric_limits<double>::quiet_NaN());
            if (word == QLatin1String("inf"))
                return QVariant(std::numeric_limits<double>::infinity());
            if (word == QLatin1String("-inf"))
                return QVariant(-std::numeric_limits<double>::infinity());
        }
        return std::nullopt;
    }
    if (tag == BoolTag && inner.isBool())
        return QVariant(inner.toBool());
    if (tag == ListTag && inner.isArray()) {
        QVariantList list;
        for (const QJsonValue &item : inner.toArray()) {
            auto decoded = decode(item);
            if (!decoded)
                return std::nullopt;
            list.append(*decoded);
        }
        return QVariant(list);
    }
    if (tag == MapTag && inner.isObject()) {
        QVariantMap map;
        const QJsonObject object = inner.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            auto decoded = decode(it.value());
            if (!decoded)
                return std::nullopt;
            map.insert(it.key(), *decoded);
        }
        return QVariant(map);
    }
    return std::nullopt;
}

// Gathered while the mutex is held and emitted after its release. An invalid oldValue or newValue
// means that the key had neither a user value nor a default at that point.
struct Change
{
    QString key;
    QVariant oldValue;
    QVariant newValue;
};

} // namespace

// Where both mutexes are needed, writeMutex is taken first and mutex second, as synchronize() and
// resetForTesting() do; the opposite order could deadlock with them. Methods whose names end in
// Locked expect the caller to hold mutex, except during load().
class UserDefaults::Private
{
public:
    UserDefaults *q = nullptr;
    QString filePath;

    mutable QMutex mutex; // guards the fields below
    // Only this map is written to the file; the registered defaults stay in memory.
    QVariantMap userValues;
    QVariantMap registered;
    // Set when userValues may differ from the file. It is set again when a write fails, so the
    // change is not forgotten.
    bool dirty = false;
    bool flushScheduled = false;
    // False once the file turned out to be there but unreadable; synchronize() then refuses to
    // write.
    bool persistent = true;
    // The outcome of the last write, so a later success clears it.
    bool writeFailed = false;
    // The declared type of each key (QMetaType ids of the stored forms).
    QHash<QString, int> declared;
    // The keys whose user value is still the one read from the file.
    QSet<QString> fromFile;
    Condition condition = Condition::sound;
    bool lostEverything = false;
    // Keys whose values in the file did not decode, or were dropped by declareTypes() for having
    // the wrong type.
    QStringList setAside;
    QString problemText;
    // The file when its content was damaged: kept before a write replaces it (set by the
    // load, then used by the writes, under writeMutex).
    std::shared_ptr<DamagedFile> damaged;

    // Held while a file is written, so that two writers never race and an older snapshot
    // never lands on disk after a newer one.
    QMutex writeMutex;

    QVariant effectiveLocked(const QString &key) const
    {
        // The user's value wins over the registered default; with neither, the result is an
        // invalid QVariant.
        auto it = userValues.constFind(key);
        if (it != userValues.constEnd())
            return it.value();
        return registered.value(key);
    }

    void load();
    bool canSaveLocked() const { return persistent && !writeFailed; }
    // Keeps the file's bytes before a write replaces them (under the mutex).
    void keepDamagedLocked()
    {
        // Both load() and declareTypes() can get here; the second call keeps the object made by
        // the first.
        if (!damaged)
            damaged = std::make_shared<DamagedFile>(filePath);
        condition = Condition::damaged;
    }
    void scheduleFlushLocked();
    void emitChanges(const std::vector<Change> &changes)
    {
        // Runs with mutex released: it is not recursive, so a directly connected listener that
        // calls value() or setValue() would otherwise deadlock.
        for (const Change &change : changes)
            Q_EMIT q->valueChanged(change.key, change.oldValue, change.newValue);
    }
};

// Called from the constructor, before another thread can know the store, and so without taking the
// mutex. It ends in one of three states: sound, damaged with the values that could be read, or
// unusable with none.
void UserDefaults::Private::load()
{
    const Result<QByteArray> read = readDataFile(filePath);
    // A first start: the store stays sound and persistent, and the first write creates the file.
    if (!read && read.error().is(DataFileError::notFound))
        return;
    if (!read) {
        // The content may be intact, so a write from the empty map must not replace it.
        persistent = false;
        condition = Condition::unusable;
        problemText = read.error().localizedDescription();
        qCWarning(lcDefaults).noquote() << "Cannot read the settings file" << filePath
                                        << QStringLiteral("(%1);").arg(read.error().localizedDescription())
                                        << "it is left untouched and settings are kept in memory only";
        return;
    }
    const QByteArray &content = *read;
    if (content.trimmed().isEmpty())
        return; // Nothing was kept, so nothing can be lost.

    QString problem;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        problem = parseError.errorString();
    } else if (!document.isObject()) {
        problem = QStringLiteral("not a JSON object");
    } else {
        const QJsonObject root = document.object();
        const QJsonValue format = root.value(FormatKey);
        // toInt() gives 0 for a number that is not whole, so 1.5 is refused like 2. No value is
        // read from a file in another format.
        if (!format.isDouble() || format.toInt() != FileFormat) {
            problem = QStringLiteral("unknown format");
        } else if (!root.value(ValuesKey).isObject()) {
            problem = QStringLiteral("no values");
        } else {
            const QJsonObject values = root.value(ValuesKey).toObject();
            int unreadable = 0;
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (auto value = decode(it.value())) {
                    userValues.insert(it.key(), *value);
                    // Remembered so that declareTypes() can tell a wrong type that came from the
                    // file from one the program set.
                    fromFile.insert(it.key());
                } else {
                    ++unreadable;
                    setAside.append(it.key());
                }
            }
            if (unreadable > 0)
                problem = QStringLiteral("%1 unreadable value(s)").arg(unreadable);
        }
    }
    if (problem.isEmpty())
        return;

    problemText = problem;
    // True when not one value could be read. With three values of which one is unreadable it is
    // false, and setAside names the one.
    lostEverything = userValues.isEmpty();
    keepDamagedLocked();
    const QString copy = damaged->keptPath();
    if (copy.isEmpty()) {
        qCWarning(lcDefaults).noquote() << "The settings file" << filePath << QStringLiteral("is damaged (%1)").arg(problem)
                                        << "and could not be copied aside; it is moved aside before it is written"
                                        << "over, and never written over while it cannot be";
    } else {
        qCWarning(lcDefaults).noquote() << "The settings file" << filePath << QStringLiteral("is damaged (%1);").arg(problem)
                                        << "a copy was kept at" << copy;
    }
}

// The caller holds mutex. Ten changes in a row queue one call, since flushScheduled stays set
// until that call runs on the store's thread.
void UserDefaults::Private::scheduleFlushLocked()
{
    dirty = true;
    if (flushScheduled)
        return;
    flushScheduled = true;
    // Coalesces a burst of changes into one write on the store's own thread; a store that
    // is destroyed first drops the call and writes in its destructor instead.
    QMetaObject::invokeMethod(
        q,
        [this] {
            {
                QMutexLocker lock(&mutex);
                // Cleared before the write, so that a change made while the file is being written
                // queues a call of its own.
                flushScheduled = false;
            }
            // Outside the block above, because synchronize() takes writeMutex and then mutex
            // itself.
            q->synchronize();
        },
        Qt::QueuedConnection);
}

std::optional<qint64> UserDefaults::storedInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // These types all fit into 64 signed bits, so the conversion loses nothing.
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong unsignedValue = value.toULongLong();
        // The largest value kept is 9223372036854775807. One more gives nothing here, and
        // normalised() then refuses it in its default branch instead of letting it wrap to a
        // negative number.
        if (unsignedValue > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    default:
        return std::nullopt;
    }
}

UserDefaults &UserDefaults::standard()
{
    // Made on first use and destroyed when the process exits normally, when the destructor writes
    // what is still pending.
    static UserDefaults store(standardFilePath());
    return store;
}

QString UserDefaults::standardFilePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QLatin1Char('/') + Bundle::main().identifier + QStringLiteral("/settings.json"));
}

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    // The category must outlive a store of static storage duration, which logs when it
    // writes on its way out; touching it first makes it be destroyed after the store.
    (void)lcDefaults();
    d->q = this;
    d->filePath = filePath;
    d->load();
}

UserDefaults::~UserDefaults()
{
    // Writes the changes whose queued call has not run yet; without pending changes it returns at
    // once.
    synchronize();
}

QString UserDefaults::filePath() const
{
    return d->filePath;
}

QVariant UserDefaults::value(const QString &key) const
{
    QMutexLocker lock(&d->mutex);
    return d->effectiveLocked(key);
}

bool UserDefaults::hasUserValue(const QString &key) const
{
    QMutexLocker lock(&d->mutex);
    return d->userValues.contains(key);
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        // An invalid value means removal, so the key falls back to its registered default.
        removeValue(key);
        return;
    }
    const std::optional<QVariant> stored = normalised(value);
    if (!stored) {
        qCWarning(lcDefaults).noquote() << "Not stored under" << key << "- a value of type" << value.typeName()
                                        << "cannot be kept in the settings";
        return;
    }
    std::vector<Change> changes;
    {
        QMutexLocker lock(&d->mutex);
        const int declared = d->declared.value(key, QMetaType::UnknownType);
        // The type is compared after normalising: an int passes for a key declared as LongLong,
        // but 12 is refused for one declared as Double.
        if (declared != QMetaType::UnknownType && stored->typeId() != declared) {
            lock.unlock();
            qCWarning(lcDefaults).noquote() << "Not stored under" << key << "- it holds a"
                                            << QMetaType(declared).name() << "not a" << stored->typeName();
            return;
        }
        // From here on the value counts as set by the program, even when it equals the one read
        // from the file.
        d->fromFile.remove(key);
        auto existing = d->userValues.constFind(key);
        // The same value again causes neither a write nor a signal.
        if (existing != d->userValues.constEnd() && sameValue(existing.value(), *stored))
            return;
        const QVariant before = d->effectiveLocked(key);
        d->userValues.insert(key, *stored);
        d->scheduleFlushLocked();
        // Compares with what value() answered before. With a default of 12 and no user value,
        // setting 12 stores and writes it, and hasUserValue() becomes true, but no signal goes
        // out.
        if (!sameValue(before, *stored))
            changes.push_back({key, before, *stored});
    }
    d->emitChanges(changes);
}

void UserDefaults::resetForTesting()
{
    // Waits for a running write to end; otherwise that write could put the file back after its
    // removal below. flushScheduled is left alone: a call still queued clears it and finds nothing
    // dirty.
    QMutexLocker writing(&d->writeMutex);
    QMutexLocker lock(&d->mutex);
    d->userValues.clear();
    d->registered.clear();
    d->dirty = false;
    d->persistent = true;
    d->writeFailed = false;
    d->damaged.reset();
    d->declared.clear();
    d->fromFile.clear();
    d->condition = Condition::sound;
    d->lostEverything = false;
    d->setAside.clear();
    d->problemText.clear();
    QFile::remove(d->filePath);
}

void UserDefaults::removeValue(const QString &key)
{
    std::vector<Change> changes;
    {
        QMutexLocker lock(&d->mutex);
        auto existing = d->userValues.find(key);
        if (existing == d->userValues.end())
            return;
        d->fromFile.remove(key);
        // Copied before the erase, which invalidates the iterator.
        const QVariant before = existing.value();
        d->userValues.erase(existing);
        d->scheduleFlushLocked();
        // With a user value of 14 over a default of 12, listeners hear of a change from 14 to 12;
        // without a default the new value is invalid.
        const QVariant after = d->registered.value(key);
        if (!sameValue(before, after))
            changes.push_back({key, before, after});
    }
    d->emitChanges(changes);
}

// Takes the defaults one by one: a refused entry is logged and skipped, and the others still
// count. Registering a key again replaces its default. Nothing is marked dirty, since defaults are
// not written.
void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    std::vector<Change> changes;
    {
        QMutexLocker lock(&d->mutex);
        for (auto it = defaults.begin(); it != defaults.end(); ++it) {
            std::optional<QVariant> stored = it.value().isValid() ? normalised(it.value()) : std::nullopt;
            if (!stored) {
                qCWarning(lcDefaults).noquote() << "Default not registered for" << it.key() << "- a value of type"
                                                << it.value().typeName() << "cannot be kept in the settings";
                continue;
            }
            const int declared = d->declared.value(it.key(), QMetaType::UnknownType);
            if (declared != QMetaType::UnknownType && stored->typeId() != declared) {
                qCWarning(lcDefaults).noquote() << "Default not registered for" << it.key() << "- it holds a"
                                                << QMetaType(declared).name() << "not a" << stored->typeName();
                continue;
            }
            const QVariant before = d->effectiveLocked(it.key());
            d->registered.insert(it.key(), *stored);
            // A default hidden by a user value leaves the effective value as it was, so no signal
            // is sent for it.
            const QVariant after = d->effectiveLocked(it.key());
            if (!sameValue(before, after))
                changes.push_back({it.key(), before, after});
        }
    }
    d->emitChanges(changes);
}

QVariant UserDefaults::registeredDefault(const QString &key) const
{
    QMutexLocker lock(&d->mutex);
    return d->registered.value(key);
}

bool UserDefaults::isPersistent() const
{
    QMutexLocker lock(&d->mutex);
    return d->persistent;
}

// Fixes the type of the given keys and drops user values and defaults that are already there with
// another type. The ids must be those of the stored forms: QMetaType::Int would match nothing,
// because integers are kept as LongLong. The declaration stays, so later calls of setValue() and
// registerDefaults() are held to it.
void UserDefaults::declareTypes(const QHash<QString, int> &types)
{
    std::vector<Change> changes;
    QStringList readWrong;
    QStringList setWrong;
    QString copy;
    {
        QMutexLocker lock(&d->mutex);
        for (auto it = types.begin(); it != types.end(); ++it) {
            d->declared.insert(it.key(), it.value());
            const QVariant before = d->effectiveLocked(it.key());
            bool changed = false;
            auto user = d->userValues.find(it.key());
            // remove() answers whether the key was still in the set, which sorts the dropped value
            // into those read from the file and those set since.
            if (user != d->userValues.end() && user->typeId() != it.value()) {
                (d->fromFile.remove(it.key()) ? readWrong : setWrong).append(it.key());
                // Dropped from memory only: no write is queued here, and the file changes with the
                // next one.
                d->userValues.erase(user);
                changed = true;
            }
            auto registered = d->registered.find(it.key());
            if (registered != d->registered.end() && registered->typeId() != it.value()) {
                d->registered.erase(registered);
                changed = true;
            }
            const QVariant after = d->effectiveLocked(it.key());
            // Dropping a user value "12" over a default of 12 is reported as a change from the
            // string to the integer, because sameValue() compares types too.
            if (changed && !sameValue(before, after))
                changes.push_back({it.key(), before, after});
        }
        // The hash is walked in no fixed order; sorting makes the log line and the added keys
        // repeatable.
        readWrong.sort();
        if (!readWrong.isEmpty()) {
            // The file still holds them: its bytes are kept before a write drops them, as
            // those of values that do not read at all are.
            d->keepDamagedLocked();
            d->setAside.append(readWrong);
            // A problem already found by load() is kept, as it describes the file more broadly.
            if (d->problemText.isEmpty())
                d->problemText = QStringLiteral("values of the wrong type");
            copy = d->damaged->keptPath();
        }
    }
    if (!readWrong.isEmpty()) {
        qCWarning(lcDefaults).noquote() << "The settings file" << d->filePath << "holds values of the wrong type for"
                                        << readWrong.join(QStringLiteral(", ")) << "- they count as absent;"
                                        << (copy.isEmpty() ? QStringLiteral("the file is moved aside before it is written over")
                                                           : QStringLiteral("a copy was kept at ") + copy);
    }
    if (!setWrong.isEmpty()) {
        qCWarning(lcDefaults).noquote() << "Values of the wrong type were dropped for" << setWrong.join(QStringLiteral(", "));
    }
    d->emitChanges(changes);
}

int UserDefaults::declaredType(const QString &key) const
{
    QMutexLocker lock(&d->mutex);
    return d->declared.value(key, QMetaType::UnknownType);
}

UserDefaults::Condition UserDefaults::condition() const
{
    QMutexLocker lock(&d->mutex);
    return d->condition;
}

bool UserDefaults::damageLostEverything() const
{
    QMutexLocker lock(&d->mutex);
    return d->condition == Condition::damaged && d->lostEverything;
}

QStringList UserDefaults::setAsideKeys() const
{
    QMutexLocker lock(&d->mutex);
    return d->setAside;
}

QString UserDefaults::problem() const
{
    QMutexLocker lock(&d->mutex);
    return d->problemText;
}

QString UserDefaults::keptCopyPath() const
{
    std::shared_ptr<DamagedFile> damaged;
    {
        QMutexLocker lock(&d->mutex);
        // The shared pointer keeps the object alive after the mutex is released, even if
        // resetForTesting() lets go of it meanwhile, and keptPath() runs without blocking readers.
        damaged = d->damaged;
    }
    return damaged ? damaged->keptPath() : QString();
}

bool UserDefaults::canSave() const
{
    QMutexLocker lock(&d->mutex);
    return d->canSaveLocked();
}

// Writes the user values if something changed since the last successful write. Answers true when
// there was nothing to write, false when the write failed or the store is kept in memory only. It
// runs on the calling thread and waits for a write already under way.
bool UserDefaults::synchronize()
{
    QMutexLocker writeLock(&d->writeMutex);
    QVariantMap snapshot;
    {
        QMutexLocker lock(&d->mutex);
        if (!d->dirty)
            return true;
        // The store stays dirty, so later calls answer false as well.
        if (!d->persistent)
            return false;
        snapshot = d->userValues;
        // Cleared together with taking the snapshot. A change that arrives during the write sets
        // it again and is not mistaken for one already written.
        d->dirty = false;
    }

    QJsonObject values;
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it)
        values.insert(it.key(), encode(it.value()));
    const QJsonObject root {{FormatKey, FileFormat}, {ValuesKey, values}};

    // A failure to make the folder shows in the write.
    QDir().mkpath(QFileInfo(d->filePath).absolutePath());
    const Result<void> written
        = writeDataFile(d->filePath, QJsonDocument(root).toJson(QJsonDocument::Indented), d->damaged.get());
    bool couldSave = false;
    {
        QMutexLocker lock(&d->mutex);
        // Read before writeFailed is replaced, to compare the state before this write with the one
        // after it.
        couldSave = d->canSaveLocked();
        d->writeFailed = !written;
        // No new attempt is queued here: the next change, the next call of synchronize() or the
        // destructor tries again with the values of that time.
        if (!written)
            d->dirty = true;
    }
    if (!written) {
        qCWarning(lcDefaults).noquote() << "Could not write the settings file" << d->filePath << "-"
                                        << written.error().localizedDescription();
    }
    // Only a turn is announced: of two failures in a row the first emits false and the second
    // nothing, and the next success emits true.
    if (couldSave != bool(written))
        Q_EMIT canSaveChanged(bool(written));
    return bool(written);
}

} // namespace platform
