#pragma once

#include "app/model/JsonFile.h"
#include "app/model/JsonStoreError.h"
#include "app/model/Logging.h"
#include "framework/foundation/data/JsonCoding.h"
#include "platform/DataFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <any>
#include <concepts>
#include <memory>
#include <optional>
#include <utility>

template<typename T>
concept JsonStorable = requires(const T &item, const QJsonObject &dictionary)
{
    {
        item.jsonObject()
        } -> std::convertible_to<QJsonObject>;
    {
        T::fromJson(dictionary)
        } -> std::convertible_to<Result<std::shared_ptr<T>>>;
};

// A list of model objects kept in one JSON file: an array of the objects' dictionaries,
// in list order, nothing around it. The file is read whole when the store is made and
// written whole by save(). A file that is an array of objects, laid out as the saves write it
// (JsonFile::arrayElementTexts()) or in any other way (JsonFile::arrayElementTextsInAnyLayout():
// an import, a sync, a hand edit), is parsed element by element on workers while the items are
// built, so that the parsed file is never held whole beside the items; anything else is parsed
// whole first. The bytes read are let go once the load is done: what is kept of them is where
// each item's text lies in the file, with its digest (JsonFile::StoredText).
//
// Reading never fails as a whole; readStatus() tells the owner what happened, so that it
// can keep a file that was not read whole from being overwritten:
// - missing: no file; no items.
// - failed: the file cannot be read, is not JSON, or is not an array of objects (no
//   items), or some objects could not be read (each is dropped with one log line; the
//   others are the items).
// - read: every object was read.
template<JsonStorable T>
class JsonStore
{
public:
    using Items = QList<std::shared_ptr<T>>;
    using ReadStatus = JsonFile::ReadStatus;

    explicit JsonStore(QString path)
        : m_path(std::move(path))
    {
        read();
    }

    const QString &path() const { return m_path; }
    const Items &items() const { return m_items; }
    void setItems(Items items)
    {
        m_items = std::move(items);
        m_itemTexts.clear();
    }

    ReadStatus readStatus() const { return m_readStatus; }
    // Why the file failed; empty unless readStatus() is failed.
    const QString &readError() const { return m_readError; }
    // The error of the first item that could not be built, when that is why reading failed.
    const std::optional<Error> &itemError() const { return m_itemError; }
    int droppedItemCount() const { return m_droppedItemCount; }
    // Whether the file was parsed element by element beside the building (an array of
    // objects in any layout) rather than whole first.
    bool wasReadByElement() const { return m_readByElement; }
    // Where the file holds the text of each item (JsonFile::StoredText), index for index with
    // items(); none unless the file was read by element. An item's text is what its dictionary
    // was read from, which is not always what the item writes (a form of an earlier version, a
    // key another program left out); in a file of another layout it is not laid out as the
    // saves lay it out either.
    const QList<JsonFile::StoredText> &itemTexts() const { return m_itemTexts; }
    // Whether the texts are laid out as the saves write them (JsonFile::arrayElementTexts()).
    bool itemTextsInSavesLayout() const { return m_textsInSavesLayout; }
    // Hands the places over (the store keeps them no longer).
    QList<JsonFile::StoredText> takeItemTexts() { return std::exchange(m_itemTexts, {}); }

    // Writes the items, pretty-printed and atomically.
    Result<void> save() const { return write(m_path, jsonArray(m_items)); }

    static QJsonArray jsonArray(const Items &items)
    {
        QJsonArray array;
        for (const auto &item : items)
            array.append(item->jsonObject());
        return array;
    }

    // Serialises and writes an array made earlier (on any thread: it touches no item). A
    // damaged file at the path is kept before it is written over, or not written over.
    static Result<void> write(const QString &path, const QJsonArray &array, platform::DamagedFile *damaged = nullptr)
    {
        const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Indented);
        if (bytes.isEmpty())
            return failure(JsonStoreError::cannotSaveDataToFile);
        return JsonFile::writeAtomically(path, bytes, damaged);
    }

private:
    void read()
    {
        Result<QByteArray> bytes = platform::readDataFile(m_path);
        if (!bytes && bytes.error().is(platform::DataFileError::notFound))
            return;
        m_readStatus = ReadStatus::read;
        if (!bytes) {
            fail(bytes.error().localizedDescription());
            return;
        }
        auto shared = std::make_shared<const QByteArray>(std::move(*bytes));
        // An array of objects is parsed element by element beside the building; anything else
        // whole first.
        QList<QByteArray> texts = JsonFile::arrayElementTexts(*shared);
        const bool isOurLayout = !texts.isEmpty();
        if (!isOurLayout)
            texts = JsonFile::arrayElementTextsInAnyLayout(*shared);
        if (texts.isEmpty())
            readWhole(*shared);
        else
            readElements(std::move(shared), std::move(texts), isOurLayout);
    }

    void readWhole(const QByteArray &bytes)
    {
        const Result<QJsonValue> value = jsonValueFromDocumentBytes(bytes);
        if (!value) {
            fail(value.error().localizedDescription());
            return;
        }
        if (!value->isArray()) {
            fail(QStringLiteral("the top level is not an array"));
            return;
        }
        // The array is the only holder of the parsed file from here on, so that each item's
        // dictionary can go once the item is built: the items grow while the parsed file
        // shrinks, instead of both being whole at once.
        QJsonArray array = value->toArray();
        for (const QJsonValue &element : std::as_const(array)) {
            if (!element.isObject()) {
                fail(QStringLiteral("the array holds a value that is not an object"));
                return;
            }
        }
        m_items.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonObject dictionary = std::as_const(array).at(i).toObject();
            array[i] = QJsonValue();
            build(dictionary);
        }
    }

    // Each element's dictionary is parsed from its text on a worker while the items before it
    // are built, and goes once its item is: only the slices in flight are ever held parsed.
    // An item type with a worker builder (T::workerBuilder(), made on the reading thread) is
    // built on the workers too, except the items it leaves to this thread. The workers also
    // note where each element's text lies in the file and its digest, which is all that is kept
    // of the file's bytes.
    // An element that is not JSON makes the whole file unread, as a whole parse would.
    void readElements(std::shared_ptr<const QByteArray> bytes, QList<QByteArray> texts, bool ourLayout)
    {
        JsonFile::ElementParse::Builder builder;
        if constexpr (requires { T::workerBuilder(); })
            builder = T::workerBuilder();
        m_readByElement = true;
        const qsizetype count = texts.size();
        QList<JsonFile::StoredText> builtTexts;
        {
            JsonFile::ElementParse parse(
                std::move(bytes), std::move(texts), std::move(builder), JsonFile::ElementParse::Texts::placed);
            m_items.reserve(count);
            builtTexts.reserve(count);
            for (qsizetype i = 0; i < count; ++i) {
                Result<JsonFile::ElementParse::Element> element = parse.take(i);
                if (!element) {
                    m_droppedItemCount = 0;
                    m_itemError.reset();
                    fail(element.error().localizedDescription());
                    return;
                }
                if (element->built.has_value()) {
                    m_items.append(std::any_cast<std::shared_ptr<T>>(std::move(element->built)));
                    builtTexts.append(element->place);
                } else if (build(element->dictionary)) {
                    builtTexts.append(element->place);
                }
            }
        }
        // The parse held the last references to the file's bytes: they are gone by now.
        m_itemTexts = std::move(builtTexts);
        m_textsInSavesLayout = ourLayout;
    }

    // Builds the item of one dictionary; one that cannot be built is dropped and logged, and
    // the file counts as not read whole.
    bool build(const QJsonObject &dictionary)
    {
        auto item = T::fromJson(dictionary);
        if (item) {
            m_items.append(std::move(*item));
            return true;
        }
        qCWarning(lcStore).noquote() << "Error while reading the file:" << item.error().localizedDescription();
        if (m_droppedItemCount++ == 0) {
            m_readError = item.error().localizedDescription();
            m_itemError = item.error();
        }
        m_readStatus = ReadStatus::failed;
        return false;
    }

    void fail(const QString &why)
    {
        m_readStatus = ReadStatus::failed;
        m_readError = why;
        m_items.clear();
        m_itemTexts.clear();
    }

    QString m_path;
    Items m_items;
    ReadStatus m_readStatus = ReadStatus::missing;
    QString m_readError;
    std::optional<Error> m_itemError;
    int m_droppedItemCount = 0;
    bool m_readByElement = false;
    QList<JsonFile::StoredText> m_itemTexts;
    bool m_textsInSavesLayout = false;
};
