#include "app/model/JsonStore.h"

#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestActionType.h"
#include "app/model/Workspace.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

using testing_support::FileSizeLimit;
using testing_support::fixturePath;
using testing_support::temporaryRoot;

namespace {

QString scratch(const QString &name)
{
    return temporaryRoot() + QStringLiteral("/store/") + name;
}

} // namespace

TEST(JsonStore, ReadStatusTellsMissingReadAndFailed)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> content; // none: no file
        JsonFile::ReadStatus status;
        int items;
        int logLines;
    };
    const std::vector<Case> cases {
        {"missing file", std::nullopt, JsonFile::ReadStatus::missing, 0, 0},
        {"empty array", QByteArray("[]"), JsonFile::ReadStatus::read, 0, 0},
        {"empty file", QByteArray(), JsonFile::ReadStatus::failed, 0, 0},
        {"not JSON", QByteArray("[{\"id\":"), JsonFile::ReadStatus::failed, 0, 0},
        {"an object", QByteArray("{\"id\":\"W\"}"), JsonFile::ReadStatus::failed, 0, 0},
        {"an array of numbers", QByteArray("[1,2]"), JsonFile::ReadStatus::failed, 0, 0},
        {"one bad workspace of three", readFile(fixturePath(u"fixtures/workspaces-one-bad.json"_s)),
            JsonFile::ReadStatus::failed, 2, 1},
        {"a whole file", readFile(fixturePath(u"fixtures/workspaces-current.json"_s)), JsonFile::ReadStatus::read,
            2, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString path = scratch(QStringLiteral("case-%1.json").arg(++n));
        if (c.content)
            writeFile(path, *c.content);
        LogCapture log;
        JsonStore<Workspace> store(path);
        EXPECT_EQ(store.readStatus(), c.status) << c.name;
        EXPECT_EQ(store.items().size(), c.items) << c.name;
        EXPECT_EQ(log.count(QStringLiteral("Error while reading the file:")), c.logLines) << c.name;
        if (c.status == JsonFile::ReadStatus::failed) {
            EXPECT_FALSE(store.readError().isEmpty()) << c.name;
        }
    }
}

TEST(JsonStore, AWorkspaceThatFailsIsDroppedAndTheRestKeepTheirOrder)
{
    LogCapture log;
    JsonStore<Workspace> store(fixturePath(u"fixtures/workspaces-one-bad.json"_s));
    ASSERT_EQ(store.items().size(), 2);
    EXPECT_EQ(store.items().at(0)->id(), QStringLiteral("W-1"));
    EXPECT_EQ(store.items().at(1)->id(), QStringLiteral("W-3"));
    EXPECT_EQ(store.droppedItemCount(), 1);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.at(0).contains(QStringLiteral("note"))) << log.lines.at(0).toStdString();
}

TEST(JsonStore, SavesPrettyAtomicallyAndCreatesTheFolder)
{
    const QString path = scratch(QStringLiteral("deep/er/workspaces.json"));
    JsonStore<Workspace> store(path);
    ASSERT_TRUE(store.save().has_value());
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).array(), QJsonArray());

    store.setItems({Workspace::create(QStringLiteral("One")), Workspace::create(QStringLiteral("Two"))});
    ASSERT_TRUE(store.save().has_value());
    const QByteArray written = readFile(path);
    EXPECT_TRUE(written.contains("\n    {")) << "pretty-printed";
    JsonStore<Workspace> reread(path);
    ASSERT_EQ(reread.items().size(), 2);
    EXPECT_EQ(reread.items().at(1)->name(), QStringLiteral("Two"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList({u"workspaces.json"_s}));
}

TEST(JsonStore, AFailedSaveLeavesTheOldFileWhole)
{
    const QString folder = scratch(QStringLiteral("full"));
    const QString path = folder + QStringLiteral("/workspaces.json");
    JsonStore<Workspace> store(path);
    store.setItems({Workspace::create(QStringLiteral("Kept"))});
    ASSERT_TRUE(store.save().has_value());
    const QByteArray before = readFile(path);

    store.setItems({});
    LogCapture log;
    std::optional<Result<void>> saved;
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.isSet());
        saved = store.save();
    }
    ASSERT_FALSE(saved->has_value());
    EXPECT_TRUE(saved->error().is(JsonStoreError::cannotSaveDataToFile));
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(log.count(QStringLiteral("Error while writing the file:")), 1);
    // Nor is the half-written new file left beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({u"workspaces.json"_s}));
}

TEST(JsonStore, SavingWhereAFolderIsInTheWayFails)
{
    const QString path = scratch(QStringLiteral("blocked/workspaces.json"));
    QDir().mkpath(path + QStringLiteral("/inside"));
    JsonStore<Workspace> store(path);
    EXPECT_EQ(store.readStatus(), JsonFile::ReadStatus::failed);
    LogCapture log;
    const auto saved = store.save();
    ASSERT_FALSE(saved.has_value());
    EXPECT_TRUE(saved.error().is(JsonStoreError::cannotSaveDataToFile));
    EXPECT_EQ(log.count(QStringLiteral("Error while writing the file:")), 1);
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
}

// What a load keeps for each item's text is where the file holds it: read back from the file,
// each place gives exactly the element's bytes (strings holding braces, quotes and escapes
// included), in the saves' own layout and in any other; only the former are said to be in the
// saves' layout.
TEST(JsonStore, ItemTextsAreWhereTheFileHoldsTheElements)
{
    auto tricky = Workspace::create(QStringLiteral("Braces } { ] [ and \"quotes\" \\ }"));
    tricky->setNote(QStringLiteral("\"}\n    }\n,\n{"));
    const QList<std::shared_ptr<Workspace>> items {Workspace::create(QStringLiteral("One")), tricky};
    QList<QByteArray> elements;
    for (const auto &item : items)
        elements.append(JsonFile::encodedArrayElement(item->jsonObject()));
    const QByteArray ours = JsonFile::arrayFileParts(elements).join();
    ASSERT_EQ(ours, QJsonDocument(JsonStore<Workspace>::jsonArray(items)).toJson(QJsonDocument::Indented));

    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool known;
    };
    QByteArray trailing = ours;
    trailing.append('\n');
    QByteArray tabs = ours;
    tabs.replace("\n    {", "\n\t{");
    const QList<Case> cases {
        {"the saves' layout", ours, true},
        {"compact", QJsonDocument(JsonStore<Workspace>::jsonArray(items)).toJson(QJsonDocument::Compact), false},
        {"a line more at the end", trailing, false},
        {"indented with tabs", tabs, false},
    };
    for (const Case &c : cases) {
        const QString path = scratch(QStringLiteral("texts.json"));
        writeFile(path, c.bytes);
        JsonStore<Workspace> store(path);
        ASSERT_EQ(store.items().size(), 2) << c.name;
        EXPECT_EQ(store.items().at(1)->note(), tricky->note()) << c.name;
        EXPECT_EQ(store.itemTextsInSavesLayout(), c.known) << c.name;
        const QList<QByteArray> inTheFile
            = c.known ? JsonFile::arrayElementTexts(c.bytes) : JsonFile::arrayElementTextsInAnyLayout(c.bytes);
        ASSERT_EQ(store.itemTexts().size(), inTheFile.size()) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        for (qsizetype i = 0; i < inTheFile.size(); ++i) {
            const JsonFile::StoredText &place = store.itemTexts().at(i);
            EXPECT_EQ(place.offset, inTheFile.at(i).constData() - c.bytes.constData()) << c.name;
            EXPECT_EQ(JsonFile::readStoredText(file, place), inTheFile.at(i)) << c.name;
        }
        if (c.known) {
            EXPECT_EQ(inTheFile, elements) << c.name;
        }
    }
}

// A file in the saves' layout is parsed element by element beside the building, on a worker a
// few slices ahead: every workspace is read in order across the slices, and one element that is
// not JSON, wherever it is, makes the whole file unread, as a whole parse would, with no items
// and no texts kept (so nothing of it is written back as read).
TEST(JsonStore, AFileInTheSavesLayoutReadsElementByElementAndFailsWholeOnOneBadElement)
{
    QList<std::shared_ptr<Workspace>> items;
    for (int i = 0; i < 100; ++i)
        items.append(Workspace::create(QStringLiteral("Workspace %1").arg(i)));
    const QByteArray ours = QJsonDocument(JsonStore<Workspace>::jsonArray(items)).toJson(QJsonDocument::Indented);
    ASSERT_EQ(JsonFile::arrayElementTexts(ours).size(), items.size());

    const QString path = scratch(QStringLiteral("slices.json"));
    writeFile(path, ours);
    {
        JsonStore<Workspace> store(path);
        EXPECT_EQ(store.readStatus(), JsonFile::ReadStatus::read);
        ASSERT_EQ(store.items().size(), items.size());
        for (qsizetype i = 0; i < items.size(); ++i)
            ASSERT_EQ(store.items().at(i)->id(), items.at(i)->id()) << i;
        EXPECT_EQ(store.itemTexts().size(), items.size());
    }

    for (const int broken : {0, 57, 99}) {
        // Still laid out as ours (the element's braces and quotes are whole), but not JSON.
        QByteArray bytes = ours;
        const QByteArray name = QStringLiteral("\"Workspace %1\"").arg(broken).toUtf8();
        const qsizetype at = bytes.indexOf(name);
        ASSERT_GE(at, 0);
        bytes.insert(at + name.size(), " true");
        ASSERT_EQ(JsonFile::arrayElementTexts(bytes).size(), items.size()) << broken;
        writeFile(path, bytes);
        JsonStore<Workspace> store(path);
        EXPECT_EQ(store.readStatus(), JsonFile::ReadStatus::failed) << broken;
        EXPECT_FALSE(store.readError().isEmpty()) << broken;
        EXPECT_TRUE(store.items().isEmpty()) << broken;
        EXPECT_TRUE(store.itemTexts().isEmpty()) << broken;
        EXPECT_EQ(store.droppedItemCount(), 0) << broken;
    }
}

namespace {

// The test kind, read on any thread or not, noting the threads that read it.
struct ReadingThreads
{
    QMutex mutex;
    QSet<QThread *> threads;
};

std::shared_ptr<ReadingThreads> registerTestKindReadingOn(bool anyThread)
{
    auto reading = std::make_shared<ReadingThreads>();
    ActionTypeDescriptor descriptor = testActionTypeDescriptor();
    descriptor.readsOnAnyThread = anyThread;
    descriptor.fromJson = [reading, plain = descriptor.fromJson](const QJsonObject &dictionary) {
        {
            const QMutexLocker lock(&reading->mutex);
            reading->threads.insert(QThread::currentThread());
        }
        return plain(dictionary);
    };
    ActionTypeStore::registerActionType(std::make_shared<const ActionTypeClass>(descriptor));
    return reading;
}

QJsonObject workspaceOfTwo(int i)
{
    return workspaceJson(QStringLiteral("W-%1").arg(i), QStringLiteral("Workspace %1").arg(i),
        QJsonArray {testActionJson(QStringLiteral("R-%1-a").arg(i), QStringLiteral("A"), QStringLiteral("a%1").arg(i)),
            testActionJson(QStringLiteral("R-%1-b").arg(i), QStringLiteral("B"), QStringLiteral("b%1").arg(i))});
}

} // namespace

// A worker builds a workspace for the thread that made the builder: the workspace and its
// elements live there as if that thread had built them. A kind that does not say it reads on
// any thread leaves the workspace to that thread.
TEST(JsonStore, AWorkspaceBuiltOnAWorkerLivesOnTheLoadsThread)
{
    for (const bool anyThread : {true, false}) {
        const auto reading = registerTestKindReadingOn(anyThread);
        const auto builder = Workspace::workerBuilder();
        std::any built;
        std::thread worker([&] { built = builder(workspaceOfTwo(7)); });
        worker.join();
        if (!anyThread) {
            EXPECT_FALSE(built.has_value());
            EXPECT_TRUE(reading->threads.isEmpty()) << "the kind is not read at all off the main thread";
            continue;
        }
        ASSERT_TRUE(built.has_value());
        const auto workspace = std::any_cast<std::shared_ptr<Workspace>>(built);
        EXPECT_EQ(workspace->thread(), QThread::currentThread());
        ASSERT_EQ(workspace->elements().size(), 2);
        for (const WorkspaceElementPointer &element : workspace->elements()) {
            EXPECT_EQ(element->thread(), QThread::currentThread());
            EXPECT_EQ(element->workspace(), workspace.get());
        }
        // Queued calls reach it through this thread's event loop.
        bool delivered = false;
        QMetaObject::invokeMethod(workspace->elements().at(1).get(), [&delivered] { delivered = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(testing_support::waitUntil([&delivered] { return delivered; }));
        EXPECT_NE(reading->threads, QSet<QThread *> {QThread::currentThread()});
    }
}

// A file in the saves' layout is built on the workers beside the load: every workspace comes in
// the file's order and lives on the loading thread, whoever built it; kinds that do not say they
// read on any thread are read on that thread only.
TEST(JsonStore, ALoadBuildsBesideItselfInOrderAndLeavesKindsThatDoNotSaySoToItsThread)
{
    QJsonArray array;
    for (int i = 0; i < 300; ++i)
        array.append(workspaceOfTwo(i));
    const QString path = scratch(QStringLiteral("workers.json"));
    writeFile(path, QJsonDocument(array).toJson(QJsonDocument::Indented));
    for (const bool anyThread : {true, false}) {
        const auto reading = registerTestKindReadingOn(anyThread);
        JsonStore<Workspace> store(path);
        EXPECT_EQ(store.readStatus(), JsonFile::ReadStatus::read) << anyThread;
        ASSERT_EQ(store.items().size(), array.size()) << anyThread;
        EXPECT_EQ(store.itemTexts().size(), array.size()) << anyThread;
        for (qsizetype i = 0; i < store.items().size(); ++i) {
            const auto &workspace = store.items().at(i);
            ASSERT_EQ(workspace->id(), QStringLiteral("W-%1").arg(i)) << anyThread;
            ASSERT_EQ(workspace->thread(), QThread::currentThread()) << i;
            ASSERT_EQ(workspace->elements().size(), 2) << i;
            const auto *second = dynamic_cast<Action *>(workspace->elements().at(1).get());
            ASSERT_TRUE(second) << i;
            ASSERT_EQ(second->thread(), QThread::currentThread()) << i;
            ASSERT_EQ(std::dynamic_pointer_cast<TestActionType>(second->type())->target, QStringLiteral("b%1").arg(i));
        }
        if (!anyThread) {
            EXPECT_EQ(reading->threads, QSet<QThread *> {QThread::currentThread()});
        }
    }
}

namespace {

// The same array laid out as other programs write it.
QByteArray laidOut(const QJsonArray &array, const char *layout)
{
    const QByteArray compact = QJsonDocument(array).toJson(QJsonDocument::Compact);
    const QByteArray layoutName(layout);
    if (layoutName == "one line")
        return compact;
    if (layoutName == "tabs and CRLF") {
        QByteArray text = QJsonDocument(array).toJson(QJsonDocument::Indented);
        text.replace("    ", "\t");
        text.replace("\n", "\r\n");
        return text;
    }
    if (layoutName == "two spaces, space around commas") {
        QByteArray text = QJsonDocument(array).toJson(QJsonDocument::Indented);
        text.replace("    ", "  ");
        text.replace("},\n", "} ,\n ");
        return "  \n" + text + "\n\n";
    }
    // One element per line, as a line-oriented tool would leave it.
    QByteArray text = "[";
    for (qsizetype i = 0; i < array.size(); ++i)
        text += (i ? ",\n" : "\n") + QJsonDocument(array.at(i).toObject()).toJson(QJsonDocument::Compact);
    return text + "\n]";
}

} // namespace

// A file that another program laid out (an import, a sync, a hand edit) is read element by
// element on the workers as well, with what a whole parse would give, texts that fool a
// naive scanner included (braces, brackets and escaped quotes inside strings); its element
// texts are kept as they are, not as the saves' layout (the first save lays them out so).
TEST(JsonStore, AnArrayOfObjectsInAnotherLayoutReadsElementByElementAsAWholeParse)
{
    QJsonArray array;
    for (int i = 0; i < 60; ++i)
        array.append(workspaceOfTwo(i));
    QJsonObject tricky = workspaceOfTwo(60);
    tricky.insert(u"name"_s, u"}] \" \\ {[ ,\n\u00e9\U0001F600"_s);
    array.append(tricky);
    registerTestKindReadingOn(true);
    const QString ours = scratch(QStringLiteral("ours.json"));
    writeFile(ours, QJsonDocument(array).toJson(QJsonDocument::Indented));
    const QJsonArray expected = JsonStore<Workspace>::jsonArray(JsonStore<Workspace>(ours).items());
    ASSERT_EQ(expected.size(), array.size());
    for (const char *layout : {"one line", "tabs and CRLF", "two spaces, space around commas", "a line each"}) {
        const QByteArray bytes = laidOut(array, layout);
        ASSERT_TRUE(JsonFile::arrayElementTexts(bytes).isEmpty()) << layout << ": not the saves' layout";
        ASSERT_EQ(JsonFile::arrayElementTextsInAnyLayout(bytes).size(), array.size()) << layout;
        const QString path = scratch(QStringLiteral("layout.json"));
        writeFile(path, bytes);
        JsonStore<Workspace> store(path);
        EXPECT_EQ(store.readStatus(), JsonFile::ReadStatus::read) << layout;
        EXPECT_EQ(JsonStore<Workspace>::jsonArray(store.items()), expected) << layout;
        EXPECT_EQ(store.itemTexts().size(), array.size()) << layout;
        EXPECT_FALSE(store.itemTextsInSavesLayout()) << layout;
        EXPECT_TRUE(store.wasReadByElement()) << layout;
    }
}

// A load keeps none of the file's bytes, in the saves' layout and on one line alike: each
// workspace's place reads its text from the file, which holds the dictionary it was read from
// (a key its form would write left out included), and a place whose bytes another program
// changed since (the same length, another text) reads as nothing, so no save can take it.
TEST(JsonStore, ALoadKeepsWhereTheTextsAreAndTheFileTellsWhetherItStillHoldsThem)
{
    registerTestKindReadingOn(true);
    QJsonArray array;
    for (int i = 0; i < 200; ++i) {
        // A workspace of a user's size: tens of resources.
        QJsonArray resources;
        for (int r = 0; r < 30; ++r)
            resources.append(testActionJson(
                QStringLiteral("R-%1-%2").arg(i).arg(r), QStringLiteral("Resource %1").arg(r), QStringLiteral("t%1").arg(r)));
        QJsonObject workspace
            = workspaceJson(QStringLiteral("W-%1").arg(i), QStringLiteral("Workspace %1").arg(i), resources);
        if (i % 50 == 7)
            workspace.remove(u"isCustomIcon"_s);
        array.append(workspace);
    }
    for (const bool ours : {true, false}) {
        const QByteArray bytes = QJsonDocument(array).toJson(ours ? QJsonDocument::Indented : QJsonDocument::Compact);
        const QString path = scratch(QStringLiteral("placed.json"));
        writeFile(path, bytes);
        JsonStore<Workspace> store(path);
        ASSERT_EQ(store.readStatus(), JsonFile::ReadStatus::read) << ours;
        ASSERT_EQ(store.itemTexts().size(), array.size()) << ours;
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            for (qsizetype i = 0; i < array.size(); ++i) {
                const QByteArray text = JsonFile::readStoredText(file, store.itemTexts().at(i));
                ASSERT_FALSE(text.isNull()) << ours << " " << i;
                EXPECT_EQ(QJsonDocument::fromJson(text).object(), array.at(i).toObject()) << i;
            }
        }
        // Another program renames workspace 42 in the file, in place: "Workspace 42" becomes
        // "Workspace 24". Only that place no longer reads.
        QByteArray changed = bytes;
        const QByteArray name = QByteArrayLiteral("\"Workspace 42\"");
        ASSERT_EQ(changed.count(name), 1);
        changed.replace(name, QByteArrayLiteral("\"Workspace 24\""));
        ASSERT_EQ(changed.size(), bytes.size());
        writeFile(path, changed);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (qsizetype i = 0; i < array.size(); ++i)
            EXPECT_EQ(JsonFile::readStoredText(file, store.itemTexts().at(i)).isNull(), i == 42) << ours << " " << i;
    }
}

// The scanner finds elements exactly where a whole parse does: over many small damaged and
// rearranged files (a byte dropped, doubled or changed; white space added), the scanner with
// each element parsed on its own accepts exactly the files the whole parse accepts, with the
// same objects.
TEST(JsonFile, TheScannerOfAnyLayoutAgreesWithTheWholeParse)
{
    const QByteArray seed = R"( [ {"a": [1, {"b": "}]\"["}], "c": "\\"} ,{"d":{}} , {} ] )";
    const QByteArray alphabet = R"( []{}",:\a1
	)";
    std::uint32_t random = 12345;
    const auto next = [&random] {
        random = random * 1664525u + 1013904223u;
        return random >> 8;
    };
    int agreedValid = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes = seed;
        for (int edits = 1 + int(next() % 3); edits > 0; --edits) {
            const qsizetype at = qsizetype(next() % std::uint32_t(bytes.size()));
            switch (next() % 3) {
            case 0: bytes.remove(at, 1); break;
            case 1: bytes.insert(at, alphabet.at(qsizetype(next() % std::uint32_t(alphabet.size())))); break;
            default: bytes[at] = alphabet.at(qsizetype(next() % std::uint32_t(alphabet.size()))); break;
            }
        }
        QJsonParseError error;
        const QJsonDocument whole = QJsonDocument::fromJson(bytes, &error);
        std::optional<QJsonArray> expected;
        const QJsonArray wholeArray = whole.array();
        if (error.error == QJsonParseError::NoError && whole.isArray()
            && std::all_of(wholeArray.cbegin(), wholeArray.cend(), [](const QJsonValue &v) { return v.isObject(); }))
            expected = wholeArray;
        const QList<QByteArray> texts = JsonFile::arrayElementTextsInAnyLayout(bytes);
        std::optional<QJsonArray> scanned;
        if (!texts.isEmpty()) {
            QJsonArray elements;
            for (const QByteArray &text : texts) {
                QJsonParseError elementError;
                const QJsonDocument element = QJsonDocument::fromJson(text, &elementError);
                if (elementError.error != QJsonParseError::NoError || !element.isObject()) {
                    elements = {};
                    break;
                }
                elements.append(element.object());
            }
            if (elements.size() == texts.size())
                scanned = elements;
        }
        // An empty array is left to the whole parse.
        if (expected && expected->isEmpty())
            continue;
        ASSERT_EQ(scanned.has_value(), expected.has_value()) << bytes.toStdString();
        if (expected) {
            ASSERT_EQ(*scanned, *expected) << bytes.toStdString();
            ++agreedValid;
        }
    }
    EXPECT_GT(agreedValid, 100) << "the damaged files reached both answers";
}
