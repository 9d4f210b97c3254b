#pragma once

#include "platform/DataFile.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <any>
#include <functional>
#include <memory>

class QFileDevice;

// Reading and writing the model's JSON data files, and keeping a file that could not be
// read so that no save can destroy what it held.
namespace JsonFile {

enum class ReadStatus {
    missing, // no file at the path
    read, // the whole content was read
    failed, // a file exists but could not be read whole
};

struct ReadResult
{
    ReadStatus status = ReadStatus::missing;
    QJsonDocument document; // when read
    QByteArray bytes; // when read: the file as it is on disk
    QString errorText; // when failed: why
};

// Reads and parses the whole file (platform::readDataFile: regular files only, up to a cap).
// An empty file, bytes that are not JSON and a file that cannot be opened all fail.
ReadResult read(const QString &path);

// Writes the bytes atomically (platform::writeDataFile): on failure the old file stays whole,
// and a damaged file at the path is kept before it is written over, or not written over.
// Logs a failure.
Result<void> writeAtomically(const QString &path, const QByteArray &bytes, platform::DamagedFile *damaged = nullptr);
// The same with parts made one at a time while the file is written (platform::writeDataFile()):
// a null part stops the write, and the old file stays.
Result<void> writeAtomically(const QString &path, qsizetype count, const std::function<QByteArray(qsizetype)> &part,
    platform::DamagedFile *damaged = nullptr);

// Where an element's text lies in the file it was read from or last written to, with a digest
// of its bytes: what a store keeps of an element between saves in place of the text itself, so
// that a save takes an unchanged element's text from the file it replaces. A null place is one
// the store does not know (the element is encoded from its form).
struct StoredText
{
    qint64 offset = -1;
    qint64 length = 0;
    quint64 digest = 0;

    bool isNull() const { return offset < 0; }
};
// The digest of a text, for telling within one run whether a file still holds it.
quint64 textDigest(QByteArrayView text);
// The place of a text that starts `offset` bytes into its file.
StoredText storedText(qint64 offset, QByteArrayView text);
// The text at the place in the open file, or null when the file does not hold it there any more
// (another program wrote the file meanwhile, or it is shorter): the digest is checked.
QByteArray readStoredText(QFileDevice &file, const StoredText &place);

// A file holding a JSON array of objects, pretty-printed, is written from its elements encoded
// one by one, so that an element that did not change is not encoded again. The bytes are the
// same as QJsonDocument's indented form of the whole array.
//
// One object as an element of the top-level array: indented one level, with no separator or
// line break after it.
QByteArray encodedArrayElement(const QJsonObject &object);
// The whole file from its encoded elements, in order, as parts to be written one after the
// other (writeAtomically()).
QList<QByteArray> arrayFileParts(const QList<QByteArray> &elements);
// The same parts one at a time, for a file written while its elements are made: how many
// parts a file of `count` elements has, and the part at the index, which for an element is
// element(i) (asked for once each, in order, when the parts are asked for in order).
qsizetype arrayFilePartCount(qsizetype count);
QByteArray arrayFilePart(qsizetype index, qsizetype count, const std::function<QByteArray(qsizetype)> &element);
// The encoded elements of a file that arrayFileParts() laid out (the inverse of it), each a
// view into the bytes (QByteArray::fromRawData: valid while the bytes are); none when the bytes
// are laid out in any other way (another indentation, no line breaks, something around the
// array), and then the file is not one of ours as written.
QList<QByteArray> arrayElementTexts(const QByteArray &bytes);
// The texts of the elements of any file that is an array of objects with only JSON white space
// around and between them (another program's indentation, one line, tabs, CRLF), each a view
// into the bytes like arrayElementTexts(); none for an empty array and for anything else
// (parsed whole then). Only the structure is followed (strings, escapes, nesting), so the file
// is JSON exactly when every text parses as an object.
QList<QByteArray> arrayElementTextsInAnyLayout(const QByteArray &bytes);

// The dictionaries of the elements that arrayElementTexts() found in the bytes, parsed on
// worker threads (slices in turn) a few slices ahead of the caller, who takes them in order:
// the parse runs beside the caller, and only the slices in flight are held parsed at once,
// never the whole file. With a builder, each worker also builds the items of the elements it
// parsed, so that the caller only takes them. A slice that no worker has begun when it is
// wanted is parsed (not built) by the caller itself (a busy pool never holds it up). Each
// element's text is parsed on its own: with the layout arrayElementTexts() checked around
// them, the file is JSON exactly when every element is an object.
class ElementParse
{
public:
    // Builds the item of a dictionary on a worker; an empty answer leaves the dictionary for
    // the caller to build (a part of the item can only be made on the caller's thread, or it
    // does not build). Runs on several threads at once.
    using Builder = std::function<std::any(const QJsonObject &)>;

    struct Element
    {
        // The element's dictionary; empty once a worker built it.
        QJsonObject dictionary;
        // What the builder answered for it, if it built it.
        std::any built;
        // Where the element's text lies in the bytes, when the places are kept.
        StoredText place;
    };

    enum class Texts { dropped, placed };

    // With Texts::placed, the worker that parses an element also notes its text's place in the
    // bytes and its digest, so that the caller can find it in the file again without keeping
    // any of the bytes.
    ElementParse(std::shared_ptr<const QByteArray> bytes, QList<QByteArray> texts, Builder builder = {},
        Texts keep = Texts::dropped);
    ~ElementParse();
    ElementParse(const ElementParse &) = delete;
    ElementParse &operator=(const ElementParse &) = delete;

    qsizetype size() const;
    // The element at the index, taken once and in order (0, 1, ...), or why its text is not
    // a JSON object (the file then does not read). The caller lets go of each one before it
    // takes the next slice's first.
    Result<Element> take(qsizetype index);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Where a file that could not be read is kept (platform::DamagedFile), for the log line.
QString keptPlace(const platform::DamagedFile &damaged);

} // namespace JsonFile
