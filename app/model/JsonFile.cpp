#include "app/model/JsonFile.h"

#include "app/model/JsonStoreError.h"
#include "app/model/Logging.h"
#include "framework/foundation/data/JsonCoding.h"
#include "platform/Async.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace JsonFile {

ReadResult read(const QString &path)
{
    ReadResult result;
    const Result<QByteArray> bytes = platform::readDataFile(path);
    if (!bytes && bytes.error().is(platform::DataFileError::notFound))
        return result;
    const Result<QJsonValue> value = bytes ? jsonValueFromDocumentBytes(*bytes) : failure(bytes.error());
    if (!value) {
        result.status = ReadStatus::failed;
        result.errorText = value.error().localizedDescription();
        return result;
    }
    result.status = ReadStatus::read;
    result.bytes = *bytes;
    result.document = value->isArray() ? QJsonDocument(value->toArray()) : QJsonDocument(value->toObject());
    return result;
}

namespace {

// What a write of the data file answered, logged and told as the store's failure to save.
Result<void> reportedWrite(const QString &path, const Result<void> &written)
{
    if (!written) {
        qCWarning(lcStore).noquote() << "Error while writing the file:" << path << written.error().localizedDescription();
        // Still cannotSaveDataToFile, with the reason the data file gave (a full disk, no
        // permission), so that what tells the user can say why.
        const Error cannotSave(JsonStoreError::cannotSaveDataToFile);
        return failure(Error(cannotSave.domain(), cannotSave.code(),
            cannotSave.localizedDescription() + QLatin1Char(' ') + written.error().localizedDescription()));
    }
    return {};
}

} // namespace

Result<void> writeAtomically(const QString &path, const QByteArray &bytes, platform::DamagedFile *damaged)
{
    // A failure to make the folder shows in the write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return reportedWrite(path, platform::writeDataFile(path, bytes, damaged));
}

Result<void> writeAtomically(
    const QString &path, qsizetype count, const std::function<QByteArray(qsizetype)> &part, platform::DamagedFile *damaged)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return reportedWrite(path, platform::writeDataFile(path, count, part, damaged));
}

quint64 textDigest(QByteArrayView text)
{
    // The digest is only compared within one run, so the process's own seed serves.
    return quint64(qHashBits(text.data(), std::size_t(text.size()), QHashSeed::globalSeed()));
}

StoredText storedText(qint64 offset, QByteArrayView text)
{
    return StoredText {.offset = offset, .length = text.size(), .digest = textDigest(text)};
}

QByteArray readStoredText(QFileDevice &file, const StoredText &place)
{
    if (place.isNull() || !file.isOpen() || !file.seek(place.offset))
        return {};
    QByteArray text(place.length, Qt::Uninitialized);
    if (file.read(text.data(), place.length) != place.length || textDigest(text) != place.digest)
        return {};
    return text;
}

QByteArray encodedArrayElement(const QJsonObject &object)
{
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (text.endsWith('\n'))
        text.chop(1);
    // A line break inside JSON text is always the encoder's own (strings escape theirs), so
    // indenting after each one moves the whole object one level in.
    QByteArray element;
    element.reserve(text.size() + text.count('\n') * 4 + 4);
    element.append("    ");
    qsizetype from = 0;
    for (qsizetype at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', from)) {
        element.append(text.constData() + from, at + 1 - from);
        element.append("    ");
        from = at + 1;
    }
    element.append(text.constData() + from, text.size() - from);
    return element;
}

QList<QByteArray> arrayFileParts(const QList<QByteArray> &elements)
{
    const qsizetype count = arrayFilePartCount(elements.size());
    QList<QByteArray> parts;
    parts.reserve(count);
    const auto element = [&elements](qsizetype i) { return elements.at(i); };
    for (qsizetype index = 0; index < count; ++index)
        parts.append(arrayFilePart(index, elements.size(), element));
    return parts;
}

qsizetype arrayFilePartCount(qsizetype count)
{
    // "[\n", then each element with ",\n" between them, then "\n]\n"; an empty array is one part.
    return count == 0 ? 1 : 2 * count + 1;
}

QByteArray arrayFilePart(qsizetype index, qsizetype count, const std::function<QByteArray(qsizetype)> &element)
{
    static const QByteArray opening = QByteArrayLiteral("[\n");
    static const QByteArray separator = QByteArrayLiteral(",\n");
    static const QByteArray closing = QByteArrayLiteral("\n]\n");
    static const QByteArray empty = QByteArrayLiteral("[\n]\n");
    if (count == 0)
        return empty;
    if (index == 0)
        return opening;
    if (index == 2 * count)
        return closing;
    // Parts 1, 3, 5... are the elements; the separators sit between them.
    return index % 2 == 1 ? element(index / 2) : separator;
}

namespace {

// The end (one past the closing brace) of the object that starts at `from`, or -1. Only the
// structure is followed (strings, escapes, nesting); the parser already checked the rest.
qsizetype objectEnd(const QByteArray &bytes, qsizetype from)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    if (from >= size || data[from] != '{')
        return -1;
    int depth = 0;
    for (qsizetype at = from; at < size; ++at) {
        const char c = data[at];
        if (c == '"') {
            // To the quote that ends the string: one not escaped by an odd run of backslashes.
            while (true) {
                const auto *quote = static_cast<const char *>(std::memchr(data + at + 1, '"', std::size_t(size - at - 1)));
                if (!quote)
                    return -1;
                at = quote - data;
                qsizetype backslashes = 0;
                while (data[at - 1 - backslashes] == '\\')
                    ++backslashes;
                if (backslashes % 2 == 0)
                    break;
            }
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return at + 1;
        }
    }
    return -1;
}

} // namespace

QList<QByteArray> arrayElementTexts(const QByteArray &bytes)
{
    static const QByteArray opening = QByteArrayLiteral("[\n");
    static const QByteArray separator = QByteArrayLiteral(",\n");
    static const QByteArray closing = QByteArrayLiteral("\n]\n");
    static const QByteArray indent = QByteArrayLiteral("    ");
    QList<QByteArray> elements;
    if (bytes == QByteArrayLiteral("[\n]\n") || !bytes.startsWith(opening))
        return elements;
    qsizetype at = opening.size();
    while (true) {
        // Each element is indented one level and is an object whose inner lines are indented
        // further, as encodedArrayElement() writes it.
        if (QByteArrayView(bytes).sliced(at).startsWith(indent) == false)
            return {};
        const qsizetype end = objectEnd(bytes, at + indent.size());
        if (end < 0)
            return {};
        const QByteArrayView text = QByteArrayView(bytes).sliced(at, end - at);
        if (!text.endsWith("}") || (text.size() > 6 && !text.sliced(5).startsWith("\n        ")
                && !text.sliced(5).startsWith("\n    }")))
            return {};
        elements.append(QByteArray::fromRawData(text.data(), text.size()));
        at = end;
        if (QByteArrayView(bytes).sliced(at) == QByteArrayView(closing))
            return elements;
        if (!QByteArrayView(bytes).sliced(at).startsWith(separator))
            return {};
        at += separator.size();
    }
}

QList<QByteArray> arrayElementTextsInAnyLayout(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < size && (data[at] == ' ' || data[at] == '\n' || data[at] == '\r' || data[at] == '\t'))
            ++at;
    };
    skipSpace();
    if (at >= size || data[at] != '[')
        return {};
    ++at;
    QList<QByteArray> elements;
    while (true) {
        skipSpace();
        const qsizetype end = objectEnd(bytes, at);
        if (end < 0)
            return {};
        elements.append(QByteArray::fromRawData(data + at, end - at));
        at = end;
        skipSpace();
        if (at < size && data[at] == ',') {
            ++at;
            continue;
        }
        if (at >= size || data[at] != ']')
            return {};
        ++at;
        skipSpace();
        return at == size ? elements : QList<QByteArray>();
    }
}

namespace {

// Elements per task: enough that a task outweighs its handing over, few enough that the
// slices in flight stay small.
constexpr qsizetype sliceSize = 16;

using ParsedSlice = QList<Result<ElementParse::Element>>;

// Parses the slice's elements and, with a builder, builds each one, letting go of the
// dictionary of every element it built: only what is still to be built is held parsed.
ParsedSlice parseSlice(const QByteArray &bytes, const QList<QByteArray> &texts, qsizetype from, qsizetype to,
    const ElementParse::Builder &builder, ElementParse::Texts keep)
{
    ParsedSlice parsed;
    parsed.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const QByteArray &text = texts.at(i);
        Result<QJsonValue> value = jsonValueFromDocumentBytes(text);
        if (!value) {
            parsed.append(failure(value.error()));
            continue;
        }
        if (!value->isObject()) {
            parsed.append(failure(jsonCodingError(
                JsonCodingError::DataCorrupted, QStringLiteral("the array holds a value that is not an object"))));
            continue;
        }
        ElementParse::Element element {value->toObject(), {}, {}};
        value = QJsonValue();
        // Each text is a view into the bytes: its place is where the view starts.
        if (keep == ElementParse::Texts::placed)
            element.place = storedText(text.constData() - bytes.constData(), text);
        if (builder) {
            element.built = builder(element.dictionary);
            if (element.built.has_value())
                element.dictionary = QJsonObject();
        }
        parsed.append(std::move(element));
    }
    return parsed;
}

// Parsing alone costs about as much as building what was parsed, so two threads keep up with
// a caller that builds. Where the workers build, the caller only takes: one worker for each
// processor but the caller's, up to eight (more gained nothing at a user's size; each keeps
// its memory in an arena of its own).
qsizetype workerCount(bool building)
{
    if (!building)
        return 2;
    return std::clamp(qsizetype(QThread::idealThreadCount()) - 1, qsizetype(2), qsizetype(8));
}

} // namespace

struct ElementParse::Private
{
    struct Slice
    {
        // Whoever takes the flag first parses the slice: its worker, or take() when it comes first.
        std::shared_ptr<std::atomic<bool>> taken = std::make_shared<std::atomic<bool>>(false);
        QFuture<ParsedSlice> parsed;
    };

    std::shared_ptr<const QByteArray> bytes;
    std::shared_ptr<const QList<QByteArray>> texts;
    std::shared_ptr<const Builder> builder;
    Texts keep = Texts::dropped;
    QList<Slice> slices;
    // Slices handed to the workers so far, and how many may be ahead of the one taken: two
    // for each worker, so that none waits for the caller.
    qsizetype started = 0;
    qsizetype ahead = 0;
    // The workers take the slices in turn. Each slice is freed on the thread that parsed it:
    // what it parses and the caller frees goes back to that thread's arena and is used again
    // there, where workers of a pool would each keep the freed pages of the slices they
    // happened to parse (platform/FreedMemory.h).
    std::vector<std::unique_ptr<platform::SerialQueue>> workers;
    platform::SerialQueue &worker(qsizetype slice) { return *workers.at(std::size_t(slice) % workers.size()); }
    // The slice being taken, and its first index.
    ParsedSlice current;
    qsizetype currentSlice = -1;

    void startUpTo(qsizetype last)
    {
        for (; started <= last && started < slices.size(); ++started) {
            Slice &slice = slices[started];
            const qsizetype from = started * sliceSize;
            const qsizetype to = std::min(from + sliceSize, texts->size());
            slice.parsed = platform::runAsync(worker(started),
                [bytes = bytes, texts = texts, builder = builder, keep = keep, taken = slice.taken, from, to]() -> ParsedSlice {
                    if (taken->exchange(true))
                        return {};
                    return parseSlice(*bytes, *texts, from, to, *builder, keep);
                });
        }
    }
};

ElementParse::ElementParse(std::shared_ptr<const QByteArray> bytes, QList<QByteArray> texts, Builder builder, Texts keep)
    : d(std::make_unique<Private>())
{
    d->bytes = std::move(bytes);
    d->keep = keep;
    d->texts = std::make_shared<const QList<QByteArray>>(std::move(texts));
    const qsizetype workers = workerCount(bool(builder));
    d->builder = std::make_shared<const Builder>(std::move(builder));
    for (qsizetype i = 0; i < workers; ++i)
        d->workers.push_back(std::make_unique<platform::SerialQueue>(QStringLiteral("JsonFile::ElementParse")));
    d->ahead = 2 * workers;
    d->slices.resize((d->texts->size() + sliceSize - 1) / sliceSize);
    d->startUpTo(d->ahead - 1);
}

// The worker holds its own references; going, the queues wait for the few slices they were given.
ElementParse::~ElementParse() = default;

qsizetype ElementParse::size() const
{
    return d->texts->size();
}

Result<ElementParse::Element> ElementParse::take(qsizetype index)
{
    const qsizetype slice = index / sliceSize;
    if (slice != d->currentSlice) {
        // The slice taken before goes on the worker that parsed it, whose arena its memory
        // came from: freed there, it is used again for the next slices instead of piling up
        // (the caller's copies of its dictionaries are gone by now, so these are the last).
        if (!d->current.isEmpty())
            d->worker(d->currentSlice).async([done = std::move(d->current)] {});
        d->current = {};
        d->startUpTo(slice + d->ahead);
        Private::Slice &wanted = d->slices[slice];
        if (!wanted.taken->exchange(true)) {
            // The caller builds what it parses itself: the builder is for the workers.
            d->current = parseSlice(*d->bytes, *d->texts, slice * sliceSize,
                std::min((slice + 1) * sliceSize, d->texts->size()), {}, d->keep);
        } else {
            d->current = wanted.parsed.takeResult();
        }
        wanted.parsed = {};
        d->currentSlice = slice;
    }
    // A built item goes to the caller, who keeps it; a dictionary is shared, so that the slice
    // still lets go of it last, on its worker.
    Result<Element> &element = d->current[index - slice * sliceSize];
    if (!element)
        return failure(element.error());
    return Element {element->dictionary, std::move(element->built), element->place};
}

QString keptPlace(const platform::DamagedFile &damaged)
{
    const QString kept = damaged.keptPath();
    return kept.isEmpty() ? QStringLiteral("(none: copying failed; the file is moved aside before it is written over)")
                          : kept;
}

} // namespace JsonFile
