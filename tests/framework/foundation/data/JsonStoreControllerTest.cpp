/*
 * Tests JSONStoreController, which ties an in-memory store to a JSON file, together with the item
 * store and JSON coders beneath it. Constructing a controller from a path loads the file, or hands
 * a default store to an optional hook when loading fails. A save fixes the content at the time of
 * the call and writes it afterwards, so the tests call waitForSaves, or let the controller go out
 * of scope, before they look at the result. That result is read back as raw bytes or through a
 * second controller on the same path. Failures during a save show up as log lines, which
 * LogCapture collects.
 */
#include "framework/foundation/data/JSONStoreController.h"

#include "framework/foundation/data/ItemStore.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A small item with an object form of its own, as callers' item types have.
struct Bookmark
{
    QString title;
    qint64 visits = 0;

    QJsonObject toJson() const { return {{QStringLiteral("title"), title}, {QStringLiteral("visits"), visits}}; }
    // Decodes both members before checking either, so when both are bad the title's error is the
    // one returned. The results may be dereferenced only after the two checks.
    static Result<Bookmark> fromJson(const QJsonObject &object)
    {
        auto title = JsonCoder<QString>::decode(object.value(QStringLiteral("title")));
        auto visits = JsonCoder<qint64>::decode(object.value(QStringLiteral("visits")));
        if (!title)
            return failure(title.error());
        if (!visits)
            return failure(visits.error());
        return Bookmark {*title, *visits};
    }
    // The comparisons of whole item lists in the tests rely on this; it compares title and visits.
    bool operator==(const Bookmark &) const = default;
};

using BookmarkStore = ItemStore<Bookmark>;
using BookmarkController = JSONStoreController<BookmarkStore>;
// Stops the build, instead of failing a test, if the controller no longer meets the concept.
static_assert(StoreControllerType<BookmarkController>);

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a test
// that must tell them apart also checks whether the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper but not the
// calling test. The QFile destructor closes the file, which flushes the bytes before the caller
// goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Collects the lines of the store's log category, from whichever thread logs them.
class LogCapture
{
public:
    // Each capture starts empty: the lines are kept in one list for the process.
    LogCapture()
    {
        {
            QMutexLocker lock(&mutex());
            captured().clear();
        }
        // The old handler is put back by the destructor, so captures that overlap must end in the
        // reverse order of their creation.
        previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous); }

    QStringList lines() const
    {
        // Returns a copy made under the lock, so the caller can read it while other threads go on
        // logging.
        QMutexLocker lock(&mutex());
        return captured();
    }

private:
    // A Qt message handler is a plain function without an object, so the mutex and the list have
    // to be reachable statically. Initialising a function-local static is thread-safe in C++.
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList &captured()
    {
        static QStringList lines;
        return lines;
    }
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // Wrapping the category in a QByteArray compares text instead of pointers and turns a null
        // category into an empty one. Messages of other categories are dropped while the capture
        // lasts, not passed to the previous handler.
        if (QByteArray(context.category) != "quillary.foundation")
            return;
        QMutexLocker lock(&mutex());
        captured().append(message);
    }
    QtMessageHandler previous = nullptr;
};

class JsonStoreControllerTest : public ::testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("bookmarks.json")) const { return dir.filePath(name); }

    // Removed with its content when the fixture is destroyed, so files do not carry over from one
    // test to the next.
    QTemporaryDir dir;
};

TEST_F(JsonStoreControllerTest, AStoredEmptyListLoadsWithoutTheHook)
{
    writeFile(path(), R"({"items": []})");
    int hookCalls = 0;
    BookmarkController controller(path(), [&](BookmarkStore &) { ++hookCalls; });
    EXPECT_TRUE(controller.store()->items.empty());
    EXPECT_EQ(hookCalls, 0);
}

TEST_F(JsonStoreControllerTest, StoredItemsLoadInOrder)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot represent. It comes back intact only if
    // the number stays an integer from the parser to the item.
    writeFile(path(), R"({"items": [{"title": "a", "visits": 1}, {"title": "b", "visits": 9007199254740993}]})");
    BookmarkController controller(path(), [](BookmarkStore &) { FAIL() << "hook called for a readable file"; });
    EXPECT_EQ(controller.store()->items,
        (std::vector<Bookmark> {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 9007199254740993LL}}));
}

TEST_F(JsonStoreControllerTest, AFileThatDoesNotLoadGivesTheDefaultStoreOnceAndIsLeftAlone)
{
    struct Case
    {
        const char *name;
        // An empty optional creates no file, whereas an empty byte array creates a file of length
        // zero; the two are separate cases.
        std::optional<QByteArray> content; // none: no file
    };
    const std::vector<Case> cases = {
        {"missing file", std::nullopt},
        {"empty file", QByteArray()},
        {"empty object", "{}"},
        {"array", R"([{"title": "a", "visits": 1}])"},
        {"not JSON", "{\"items\": [ broken"},
        {"item of the wrong shape", R"({"items": [{"title": "a", "visits": "many"}]})"},
        {"items not an array", R"({"items": {"title": "a"}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name) + QStringLiteral(".json"));
        if (c.content)
            writeFile(file, *c.content);
        int hookCalls = 0;
        // The hook runs during construction and its changes stay in the store. Finding exactly the
        // one added item also proves that the store was empty beforehand, with nothing left from a
        // partly decoded file.
        BookmarkController controller(file, [&](BookmarkStore &store) {
            ++hookCalls;
            store.items.push_back({QStringLiteral("default"), 0});
        });
        EXPECT_EQ(hookCalls, 1);
        EXPECT_EQ(controller.store()->items, (std::vector<Bookmark> {{QStringLiteral("default"), 0}}));
        // Loading must neither create a missing file nor rewrite a broken one, even though the
        // hook has filled the store.
        EXPECT_EQ(QFile::exists(file), c.content.has_value());
        if (c.content) {
            EXPECT_EQ(readFile(file), *c.content);
        }
    }
}

TEST_F(JsonStoreControllerTest, TheFirstSaveWritesAPrettyPrintedObjectWithTheItemsInOrder)
{
    BookmarkController controller(path());
    EXPECT_FALSE(QFile::exists(path()));
    // The titles are deliberately out of order, so sorting anywhere on the way to the file and
    // back would show.
    controller.store()->items = {{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}, {QStringLiteral("c"), 3}};
    controller.save();
    controller.waitForSaves();

    const QByteArray bytes = readFile(path());
    // A line break followed by four spaces occurs in Qt's indented output but not in its compact
    // form.
    EXPECT_TRUE(bytes.contains("\n    ")) << bytes.constData();
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(object.keys(), QStringList {QStringLiteral("items")});
    BookmarkController reloaded(path());
    EXPECT_EQ(reloaded.store()->items, controller.store()->items);
}

TEST_F(JsonStoreControllerTest, SaveWritesTheSnapshotTakenWhenItWasCalled)
{
    BookmarkController controller(path());
    controller.store()->items = {{QStringLiteral("saved"), 1}};
    controller.save();
    // Changed at once, without a save: the write must not pick this up half-way.
    controller.store()->items.push_back({QStringLiteral("unsaved"), 2});
    controller.waitForSaves();
    EXPECT_EQ(BookmarkController(path()).store()->items, (std::vector<Bookmark> {{QStringLiteral("saved"), 1}}));
}

TEST_F(JsonStoreControllerTest, ManyQuickSavesLandInOrderAndLeaveNoTemporaryFiles)
{
    BookmarkController controller(path());
    for (int i = 0; i < 300; ++i) {
        controller.store()->items.push_back({QString::number(i), i});
        controller.save();
    }
    controller.waitForSaves();
    const BookmarkController reloaded(path());
    const auto &items = reloaded.store()->items;
    // Each save holds one item more than the last, so an older write landing after a newer one
    // would leave fewer than 300 items in the file.
    ASSERT_EQ(items.size(), 300u);
    EXPECT_EQ(items.back().title, QStringLiteral("299"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("bookmarks.json")});
}

TEST_F(JsonStoreControllerTest, AReleasedControllerStillWritesWhatItWasAskedToSave)
{
    {
        BookmarkController controller(path());
        controller.store()->items = {{QStringLiteral("last"), 1}};
        controller.save();
    }
    // No waitForSaves was called, so the write must have finished by the time the first controller
    // is gone and this one has loaded.
    EXPECT_EQ(BookmarkController(path()).store()->items, (std::vector<Bookmark> {{QStringLiteral("last"), 1}}));
}

TEST_F(JsonStoreControllerTest, SavingIntoAMissingFolderLogsTheErrorAndWritesNothing)
{
    LogCapture log;
    const QString file = dir.filePath(QStringLiteral("missing/bookmarks.json"));
    BookmarkController controller(file);
    controller.store()->items = {{QStringLiteral("a"), 1}};
    controller.save();
    controller.waitForSaves();

    const QStringList lines = log.lines();
    // Two lines are expected, in this order: the one for the save request, then the error from the
    // write. The store keeps its item despite the failure.
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("    changes saved"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("error: "))) << lines[1].toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(controller.store()->items.size() == 1);
}

TEST_F(JsonStoreControllerTest, AValueJsonCannotHoldFailsTheSaveAndKeepsTheFile)
{
    LogCapture log;
    const QString file = path(QStringLiteral("numbers.json"));
    writeFile(file, R"({"items": [1.5]})");
    JSONStoreController<ItemStore<double>> controller(file);
    ASSERT_EQ(controller.store()->items, std::vector<double> {1.5});
    // JSON has no form for NaN, so encoding fails before the file is replaced.
    controller.store()->items.push_back(std::numeric_limits<double>::quiet_NaN());
    controller.save();
    controller.waitForSaves();

    // Comparing bytes is stricter than loading the file again: even a rewrite of the same value
    // would differ, because saves are indented.
    EXPECT_EQ(readFile(file), QByteArray(R"({"items": [1.5]})"));
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("error: ")));
}

TEST_F(JsonStoreControllerTest, AnUnreadableFileIsKeptAsideBeforeTheFirstSaveReplacesIt)
{
    const QByteArray damaged = "{\"items\": [{\"title\": \"precious\", \"visits\": 3},";
    writeFile(path(), damaged);
    // The plain name for the kept copy is already taken, so the damaged file must go to a name
    // with a further suffix and leave the older copy alone.
    writeFile(path(QStringLiteral("bookmarks.json.unreadable")), "an older kept copy");

    BookmarkController controller(path());
    EXPECT_TRUE(controller.store()->items.empty());
    controller.store()->items = {{QStringLiteral("new"), 1}};
    controller.save();
    // The second save must not set aside the good file that the first one wrote, which is why
    // exactly one new copy is expected.
    controller.save();
    controller.waitForSaves();

    const QStringList kept
        = QDir(QFileInfo(path()).absolutePath()).entryList({QStringLiteral("bookmarks.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(path(kept.at(0))), damaged);
    EXPECT_EQ(readFile(path(QStringLiteral("bookmarks.json.unreadable"))), QByteArray("an older kept copy"));
    EXPECT_EQ(BookmarkController(path()).store()->items, (std::vector<Bookmark> {{QStringLiteral("new"), 1}}));
}

TEST_F(JsonStoreControllerTest, AFolderInTheWayIsNeverMoved)
{
    LogCapture log;
    // A folder occupies the path itself, so loading and saving both fail. Setting it aside as an
    // unreadable file would move whatever it contains.
    ASSERT_TRUE(QDir().mkpath(path()));
    BookmarkController controller(path());
    controller.store()->items = {{QStringLiteral("a"), 1}};
    controller.save();
    controller.waitForSaves();
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("bookmarks.json.unreadable"))));
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines()[1].startsWith(QStringLiteral("error: ")));
}

TEST_F(JsonStoreControllerTest, SavesFollowTheCurrentPathAndStore)
{
    auto store = std::make_shared<BookmarkStore>(std::vector<Bookmark> {{QStringLiteral("given"), 1}});
    writeFile(path(), "untouched");
    // A controller given a store does not read the path: the content there is not JSON, yet the
    // store stays the very same object and the file keeps its bytes.
    BookmarkController controller(store, path());
    EXPECT_EQ(controller.store(), store);
    EXPECT_EQ(readFile(path()), QByteArray("untouched"));

    controller.setPath(path(QStringLiteral("elsewhere.json")));
    controller.setStore(std::make_shared<BookmarkStore>(std::vector<Bookmark> {{QStringLiteral("other"), 2}}));
    controller.save();
    controller.waitForSaves();
    EXPECT_EQ(readFile(path()), QByteArray("untouched"));
    EXPECT_EQ(BookmarkController(path(QStringLiteral("elsewhere.json"))).store()->items,
        (std::vector<Bookmark> {{QStringLiteral("other"), 2}}));
}

TEST(ItemStore, TheJsonFormIsOneMemberItemsThatIsRequired)
{
    const ItemStore<QString> store({QStringLiteral("x"), QStringLiteral("y")});
    const auto json = store.toJson();
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(json->toObject(),
        (QJsonObject {{QStringLiteral("items"), QJsonArray {QStringLiteral("x"), QStringLiteral("y")}}}));
    EXPECT_EQ(ItemStore<QString>::fromJson(*json), store);

    const auto missing = ItemStore<QString>::fromJson(QJsonObject {});
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().is(JsonCodingError::KeyNotFound));
    // The second element is a number where text is required. The description must name its
    // position, counted from zero, as items[1].
    const auto wrongItem
        = ItemStore<QString>::fromJson(QJsonObject {{QStringLiteral("items"), QJsonArray {QStringLiteral("x"), 2}}});
    ASSERT_FALSE(wrongItem.has_value());
    EXPECT_TRUE(wrongItem.error().is(JsonCodingError::TypeMismatch));
    EXPECT_TRUE(wrongItem.error().localizedDescription().contains(QStringLiteral("items[1]")));
}

TEST(JsonCoding, ScalarsReadBackOnlyAsTheirOwnType)
{
    EXPECT_EQ(JsonCoder<int>::decode(QJsonValue(42)), 42);
    // The value decides, not the notation: 3.0 is whole and becomes 3, while 1.5 is refused. 2^40
    // is whole too but does not fit an int, hence InvalidValue, whereas 2^62 fits a qint64 and
    // must come back exactly.
    EXPECT_EQ(JsonCoder<int>::decode(QJsonValue(3.0)), 3);
    EXPECT_FALSE(JsonCoder<int>::decode(QJsonValue(1.5)).has_value());
    EXPECT_TRUE(JsonCoder<int>::decode(QJsonValue(qint64(1) << 40)).error().is(JsonCodingError::InvalidValue));
    EXPECT_EQ(JsonCoder<qint64>::decode(QJsonValue(qint64(1) << 62)), qint64(1) << 62);
    EXPECT_FALSE(JsonCoder<QString>::decode(QJsonValue(1)).has_value());
    EXPECT_FALSE(JsonCoder<bool>::decode(QJsonValue(0)).has_value());
    EXPECT_FALSE(JsonCoder<double>::encode(std::numeric_limits<double>::infinity()).has_value());
    EXPECT_EQ(JsonCoder<std::vector<int>>::decode(QJsonArray {1, 2}), (std::vector<int> {1, 2}));
}

} // namespace
