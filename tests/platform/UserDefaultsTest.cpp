/*
 * Exercises a key-value store kept in a JSON file: typed round trips, defaults, change signals,
 * damaged files, failing writes and concurrent writers. Several tests write through one store,
 * call synchronize() and open the same path with a second store, so that what they compare has
 * come from disk. Files prepared by hand map each key to an object with a single type tag, such as
 * {"integer": 4}. Damage is observed in two places: the log lines caught by LogCapture and the
 * copies left beside the file.
 */
#include "platform/UserDefaults.h"

#include "platform/Bundle.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using platform::UserDefaults;

namespace {

// Counts the lines the store writes to its log category.
class LogCapture
{
public:
    // Only one capture may exist at a time: a second one would clear the lines of the first, as
    // both share s_lines.
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    const QStringList &lines() const { return s_lines; }

private:
    // Qt takes a plain function as its handler, with no pointer to an object, hence the static
    // function and list. Messages of other categories are dropped, not passed on to the previous
    // handler, so they stay unseen while a capture lives.
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && QLatin1String(context.category) == QLatin1String("quillary.defaults"))
            s_lines.append(message);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

QString settingsPath(const QString &name = QStringLiteral("settings.json"))
{
    return testing_support::temporaryRoot() + QStringLiteral("/store/") + name;
}

// Creates missing parent folders and replaces any earlier content. A failed ASSERT_TRUE leaves
// only this helper, not the test that called it.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened reads as empty, so a comparison proves something only when the
// expected content is not empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// For "settings.json" this finds names such as "settings.json.unreadable-1" in the same folder.
// Full paths are returned, so that tests can read the copies and look for them in the log.
QStringList damagedCopies(const QString &path)
{
    const QFileInfo info(path);
    QStringList copies;
    for (const QString &name : info.dir().entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files))
        copies.append(info.dir().filePath(name));
    return copies;
}

} // namespace

TEST(UserDefaults, EveryValueReadsBackFromDiskWithItsType)
{
    const QString path = settingsPath();
    const QVariantMap nested {{QStringLiteral("count"), qint64(3)},
        {QStringLiteral("names"), QVariantList {QStringLiteral("a"), QByteArray("\x00\xff", 2)}}};
    // Each value could lose its type or precision in plain JSON. "12" must stay text and 2.0 a
    // double; the largest qint64 needs 63 bits where a double holds 53; infinity has no JSON
    // number at all; and the bytes of "hello" must not come back as a string.
    const QList<std::pair<QString, QVariant>> values = {
        {QStringLiteral("text"), QStringLiteral("Grüße")},
        {QStringLiteral("numericText"), QStringLiteral("12")},
        {QStringLiteral("data"), QByteArray("\x00\x01binary", 8)},
        {QStringLiteral("dataThatLooksLikeText"), QByteArray("hello")},
        {QStringLiteral("largest"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("smallest"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("wholeDouble"), 2.0},
        {QStringLiteral("fraction"), 0.1},
        {QStringLiteral("tiny"), 1e-310},
        {QStringLiteral("infinite"), -std::numeric_limits<double>::infinity()},
        {QStringLiteral("yes"), true},
        {QStringLiteral("list"), QVariantList {qint64(1), 1.5, false, QStringLiteral("x")}},
        {QStringLiteral("map"), nested},
    };
    {
        UserDefaults store(path);
        for (const auto &[key, value] : values)
            store.setValue(key, value);
        // NaN is unequal even to itself, so it cannot join the list compared with EXPECT_EQ and
        // gets its own check below.
        store.setValue(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN());
        ASSERT_TRUE(store.synchronize());
    }
    // The first store is gone by now; this one knows only what the file holds.
    UserDefaults reloaded(path);
    for (const auto &[key, value] : values) {
        SCOPED_TRACE(key.toStdString());
        const QVariant read = reloaded.value(key);
        // QVariant compares numbers across types, so a 2.0 that came back as the integer 2 would
        // pass the equality check alone.
        EXPECT_EQ(read.typeId(), value.typeId());
        EXPECT_EQ(read, value);
        EXPECT_TRUE(reloaded.hasUserValue(key));
    }
    EXPECT_EQ(reloaded.value(QStringLiteral("nan")).typeId(), QMetaType::Double);
    EXPECT_TRUE(std::isnan(reloaded.value(QStringLiteral("nan")).toDouble()));
    // Bytes inside a list inside a map must keep their type too, not only top-level values.
    EXPECT_EQ(reloaded.value(QStringLiteral("map")).toMap().value(QStringLiteral("names")).toList().at(1).typeId(),
        QMetaType::QByteArray);
}

// Widening is visible at once in the same store, without a trip through the file: int becomes
// qint64, float becomes double and a string list becomes a list of variants.
TEST(UserDefaults, SmallerTypesAreKeptInTheirWideFormAndOthersAreRefused)
{
    LogCapture log;
    UserDefaults store(settingsPath());
    store.setValue(QStringLiteral("int"), int(7));
    store.setValue(QStringLiteral("float"), 0.5f);
    store.setValue(QStringLiteral("strings"), QStringList {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(store.value(QStringLiteral("int")), QVariant(qint64(7)));
    // The equality above would also hold for a plain int, so the type is checked separately.
    EXPECT_EQ(store.value(QStringLiteral("int")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(store.value(QStringLiteral("float")).typeId(), QMetaType::Double);
    EXPECT_EQ(
        store.value(QStringLiteral("strings")), QVariant(QVariantList {QStringLiteral("a"), QStringLiteral("b")}));

    store.setValue(QStringLiteral("url"), QUrl(QStringLiteral("https://example.org")));
    // This is 2^64 - 1, beyond the largest qint64 of 2^63 - 1, so no wide form can hold it.
    store.setValue(QStringLiteral("huge"), std::numeric_limits<quint64>::max());
    EXPECT_FALSE(store.value(QStringLiteral("url")).isValid());
    EXPECT_FALSE(store.value(QStringLiteral("huge")).isValid());
    // One line for each of the two refused writes, and none for the three values that were
    // widened.
    EXPECT_EQ(log.lines().size(), 2);
}

TEST(UserDefaults, RegisteredDefaultsShowUntilTheUserHasAValueAndAreNotWritten)
{
    const QString path = settingsPath();
    {
        UserDefaults store(path);
        store.registerDefaults({{QStringLiteral("size"), 12}, {QStringLiteral("name"), QStringLiteral("Home")}});
        EXPECT_EQ(store.value(QStringLiteral("size")), QVariant(qint64(12)));
        // A default shows through value() but does not count as the user's own.
        EXPECT_FALSE(store.hasUserValue(QStringLiteral("size")));
        EXPECT_EQ(store.registeredDefault(QStringLiteral("size")), QVariant(qint64(12)));

        store.setValue(QStringLiteral("size"), 14);
        EXPECT_EQ(store.value(QStringLiteral("size")), QVariant(qint64(14)));
        // Setting an invalid QVariant takes the user's value away, so the 14 gives way to the
        // default 12 again.
        store.setValue(QStringLiteral("size"), QVariant());
        EXPECT_EQ(store.value(QStringLiteral("size")), QVariant(qint64(12)));
        store.setValue(QStringLiteral("name"), QStringLiteral("Work"));
        ASSERT_TRUE(store.synchronize());
    }
    UserDefaults reloaded(path);
    // No defaults are registered with this store, so a "size" found here could only have come from
    // the file: either the default written by mistake or the removed 14.
    EXPECT_FALSE(reloaded.value(QStringLiteral("size")).isValid());
    EXPECT_EQ(reloaded.value(QStringLiteral("name")), QVariant(QStringLiteral("Work")));
}

// The signal carries the key, the old value and the new one, where each value is what value()
// would return: the user's if there is one, else the default. Each step below takes its signal off
// the spy, so the next check starts from an empty one.
TEST(UserDefaults, ChangesAreSignalledWithTheOldAndNewEffectiveValues)
{
    UserDefaults store(settingsPath());
    store.registerDefaults({{QStringLiteral("withDefault"), 1}});
    QSignalSpy spy(&store, &UserDefaults::valueChanged);
    // Without a signal this gives an empty list, so the comparison fails cleanly where takeFirst()
    // would not be allowed.
    const auto next = [&]() -> QVariantList { return spy.isEmpty() ? QVariantList() : spy.takeFirst(); };
    const QString plain = QStringLiteral("plain");
    const QString withDefault = QStringLiteral("withDefault");

    store.setValue(plain, 1);
    EXPECT_EQ(next(), (QVariantList {plain, QVariant(), qint64(1)}));
    store.setValue(plain, 1);
    EXPECT_TRUE(spy.isEmpty()) << "an equal value is no change";
    store.setValue(plain, 2);
    EXPECT_EQ(next(), (QVariantList {plain, qint64(1), qint64(2)}));
    // As variants, 2 and 2.0 compare equal, so the store has to look at the type as well to notice
    // this change.
    store.setValue(plain, 2.0);
    EXPECT_EQ(next(), (QVariantList {plain, qint64(2), 2.0})) << "a change of type is a change";
    store.removeValue(plain);
    EXPECT_EQ(next(), (QVariantList {plain, 2.0, QVariant()}));
    store.removeValue(plain);
    EXPECT_TRUE(spy.isEmpty());

    // The user now has a value, but readers saw 1 before and see 1 after.
    store.setValue(withDefault, 1);
    EXPECT_TRUE(spy.isEmpty()) << "the user's value equals the default";
    store.setValue(withDefault, 5);
    EXPECT_EQ(next(), (QVariantList {withDefault, qint64(1), qint64(5)}));
    // Removing the user's 5 uncovers the default, so the new value reported is 1 and not an
    // invalid one.
    store.removeValue(withDefault);
    EXPECT_EQ(next(), (QVariantList {withDefault, qint64(5), qint64(1)}));

    // The user's value was removed just before, so replacing the default changes what readers see.
    store.registerDefaults({{withDefault, 3}});
    EXPECT_EQ(next(), (QVariantList {withDefault, qint64(1), qint64(3)}));
    store.setValue(plain, QStringLiteral("mine"));
    // Drops the signal of the setValue() above, so that the check below speaks only for
    // registerDefaults().
    next();
    store.registerDefaults({{plain, QStringLiteral("default")}});
    EXPECT_TRUE(spy.isEmpty()) << "a default hidden by the user's value changes nothing";
}

TEST(UserDefaults, ChangesAreWrittenSoonWithoutAnExplicitSynchronize)
{
    const QString path = settingsPath();
    UserDefaults store(path);
    store.setValue(QStringLiteral("a"), 1);
    store.setValue(QStringLiteral("b"), 2);
    // The file appearing is the only sign waited for, so both values set above must be in it from
    // the first write on.
    ASSERT_TRUE(testing_support::waitUntil([&] { return QFile::exists(path); }));
    UserDefaults reader(path);
    EXPECT_EQ(reader.value(QStringLiteral("a")), QVariant(qint64(1)));
    EXPECT_EQ(reader.value(QStringLiteral("b")), QVariant(qint64(2)));
}

// The order under test is copy first, replace later: the store may write to a damaged file's path
// only because the old bytes survive elsewhere.
TEST(UserDefaults, ADamagedFileIsCopiedAsideWithOneLogLineBeforeItIsReplaced)
{
    const QString path = settingsPath();
    const QByteArray garbage = "{ \"format\": 1, \"values\": { \"a\": ";
    writeFile(path, garbage);
    // Installed before the store is created, so that a line logged while the file is being read is
    // caught too.
    LogCapture log;
    {
        UserDefaults store(path);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_FALSE(store.value(QStringLiteral("a")).isValid());
        store.setValue(QStringLiteral("b"), true);
        EXPECT_TRUE(store.synchronize());
    }
    EXPECT_EQ(log.lines().size(), 1);
    const QStringList copies = damagedCopies(path);
    ASSERT_EQ(copies.size(), 1);
    // The copy holds the original bytes exactly, not what could be made out of them.
    EXPECT_EQ(readFile(copies.first()), garbage);
    EXPECT_TRUE(log.lines().first().contains(copies.first()));
    EXPECT_EQ(UserDefaults(path).value(QStringLiteral("b")), QVariant(true));
}

TEST(UserDefaults, AFileWithSomeUnreadableValuesKeepsTheRestAndACopy)
{
    const QString path = settingsPath();
    // Two entries are sound and two are not: "colour" is no known type tag, and "***" does not
    // decode as data.
    const QByteArray content = R"({"format": 1, "values": {
        "good": {"integer": 4}, "wrongTag": {"colour": "red"}, "badData": {"data": "***"}, "text": {"string": "t"}}})";
    writeFile(path, content);
    LogCapture log;
    UserDefaults store(path);
    EXPECT_EQ(store.value(QStringLiteral("good")), QVariant(qint64(4)));
    EXPECT_EQ(store.value(QStringLiteral("text")), QVariant(QStringLiteral("t")));
    EXPECT_FALSE(store.value(QStringLiteral("wrongTag")).isValid());
    EXPECT_FALSE(store.value(QStringLiteral("badData")).isValid());
    // Two bad values still make one line and one copy, since the file is reported and copied as a
    // whole.
    EXPECT_EQ(log.lines().size(), 1);
    ASSERT_EQ(damagedCopies(path).size(), 1);
    EXPECT_EQ(readFile(damagedCopies(path).first()), content);
}

TEST(UserDefaults, AFileThatCannotBeReadIsNeverWrittenOver)
{
    // A folder where the file should be: it cannot be read nor copied (whoever runs the test).
    const QString path = settingsPath();
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_TRUE(QDir(path).exists());
    // The file inside makes the folder non-empty, and its content shows at the end whether the
    // store touched it.
    writeFile(path + QStringLiteral("/inside"), "keep");
    LogCapture log;
    UserDefaults store(path);
    EXPECT_FALSE(store.isPersistent());
    store.setValue(QStringLiteral("a"), 1);
    EXPECT_EQ(store.value(QStringLiteral("a")), QVariant(qint64(1))) << "still works in memory";
    EXPECT_FALSE(store.synchronize());
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_EQ(readFile(path + QStringLiteral("/inside")), QByteArray("keep"));
}

// Types are declared after the file was read, so a value that loaded well can turn out wrong
// later. Such a value is set aside, the default takes its place if there is one, and the file is
// copied as it was.
TEST(UserDefaults, AValueOfTheWrongTypeCountsAsAbsentIsKeptAsideAndCannotComeBack)
{
    const QString path = settingsPath();
    // Against the types declared below, "enableSounds" and "startupWorkspace" mismatch, "sorting"
    // fits, and "undeclared" has no declaration to fail.
    const QByteArray content = R"({"format": 1, "values": {
        "enableSounds": {"string": "yes"}, "sorting": {"integer": 2}, "startupWorkspace": {"bool": true},
        "undeclared": {"string": "kept"}}})";
    writeFile(path, content);
    LogCapture log;
    {
        UserDefaults store(path);
        store.registerDefaults({{QStringLiteral("enableSounds"), true}});
        EXPECT_EQ(store.condition(), UserDefaults::Condition::sound) << "nothing is wrong before the types are known";
        // Created after registerDefaults(), so it counts only what declareTypes() causes.
        QSignalSpy changes(&store, &UserDefaults::valueChanged);
        store.declareTypes({{QStringLiteral("enableSounds"), QMetaType::Bool},
            {QStringLiteral("sorting"), QMetaType::LongLong}, {QStringLiteral("startupWorkspace"), QMetaType::QString}});

        EXPECT_EQ(store.value(QStringLiteral("enableSounds")), QVariant(true)) << "the default shows";
        EXPECT_FALSE(store.value(QStringLiteral("startupWorkspace")).isValid());
        EXPECT_EQ(store.value(QStringLiteral("sorting")), QVariant(qint64(2)));
        EXPECT_EQ(store.value(QStringLiteral("undeclared")), QVariant(QStringLiteral("kept")));
        // "enableSounds" went from the text "yes" to the default true, and "startupWorkspace" from
        // true to nothing.
        EXPECT_EQ(changes.size(), 2) << "every reader hears that the values changed";

        EXPECT_EQ(store.condition(), UserDefaults::Condition::damaged);
        // "sorting" and "undeclared" survived, so the damage is partial.
        EXPECT_FALSE(store.damageLostEverything());
        EXPECT_EQ(store.setAsideKeys(), QStringList({QStringLiteral("enableSounds"), QStringLiteral("startupWorkspace")}));
        const QStringList copies = damagedCopies(path);
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readFile(copies.first()), content);
        EXPECT_EQ(store.keptCopyPath(), copies.first());
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().contains(copies.first()));

        // A write of the wrong type is refused, one of the right type taken.
        store.setValue(QStringLiteral("enableSounds"), QStringLiteral("no"));
        EXPECT_EQ(store.value(QStringLiteral("enableSounds")), QVariant(true));
        // Defaults obey the declared types as well: text for a key declared as an integer is not
        // registered.
        store.registerDefaults({{QStringLiteral("sorting"), QStringLiteral("by name")}});
        EXPECT_FALSE(store.registeredDefault(QStringLiteral("sorting")).isValid());
        store.setValue(QStringLiteral("enableSounds"), false);
        EXPECT_TRUE(store.synchronize());
    }
    // This store declares no types, so a mismatching value left in the file would show again.
    // Neither does, and the file counts as sound.
    UserDefaults reread(path);
    EXPECT_EQ(reread.value(QStringLiteral("enableSounds")), QVariant(false));
    EXPECT_FALSE(reread.value(QStringLiteral("startupWorkspace")).isValid());
    EXPECT_EQ(reread.condition(), UserDefaults::Condition::sound);
}

// Compares the store's account of its file over four states. A damaged file can still be saved to,
// because its copy was kept; a folder at the path allows neither copy nor saving.
TEST(UserDefaults, WhatWasFoundAtTheFileIsKeptForTellingTheUser)
{
    const struct
    {
        const char *name;
        QByteArray content; // empty: a folder at the path
        UserDefaults::Condition condition;
        // True only for the truncated file, where nothing could be recovered. The folder does not
        // count as lost data.
        bool lostEverything;
        bool copy;
        bool canSave;
    } cases[] = {
        {"sound", R"({"format": 1, "values": {"a": {"bool": true}}})", UserDefaults::Condition::sound, false, false, true},
        {"truncated", R"({"format": 1, "values": {"a": {"bo)", UserDefaults::Condition::damaged, true, true, true},
        {"one unreadable value", R"({"format": 1, "values": {"a": {"bool": true}, "b": {"colour": 1}}})",
            UserDefaults::Condition::damaged, false, true, true},
        {"a folder", {}, UserDefaults::Condition::unusable, false, false, false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets a file of its own, so that no case meets the content or copies of
        // another.
        const QString path = settingsPath(QString::fromLatin1(testCase.name) + QStringLiteral(".json"));
        if (testCase.content.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            writeFile(path, testCase.content);
        }
        UserDefaults store(path);
        EXPECT_EQ(store.condition(), testCase.condition);
        EXPECT_EQ(store.damageLostEverything(), testCase.lostEverything);
        // There is a problem text exactly when the condition is not sound.
        EXPECT_EQ(store.condition() == UserDefaults::Condition::sound, store.problem().isEmpty());
        EXPECT_EQ(!store.keptCopyPath().isEmpty(), testCase.copy);
        if (testCase.copy) {
            EXPECT_EQ(readFile(store.keptCopyPath()), testCase.content);
        }
        EXPECT_EQ(store.canSave(), testCase.canSave);
    }
}

// The signal marks a change of state, not each attempt: a first failure sends false, a repeated
// one sends nothing, and the next success sends true. The unsaved change has to outlive the
// failures in between.
TEST(UserDefaults, AWriteThatFailsIsSignalledUntilOneWorksAgain)
{
    const QString path = settingsPath();
    UserDefaults store(path);
    QSignalSpy canSave(&store, &UserDefaults::canSaveChanged);
    store.setValue(QStringLiteral("a"), 1);
    ASSERT_TRUE(store.synchronize());
    // The store starts out able to save, so a first success is no change.
    EXPECT_TRUE(canSave.isEmpty());

    // Something else puts a folder in the file's place: the next write cannot replace it.
    ASSERT_TRUE(QFile::remove(path));
    // A folder that has something in it cannot be replaced by renaming a file over it.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/in the way")));
    store.setValue(QStringLiteral("a"), 2);
    EXPECT_FALSE(store.synchronize());
    EXPECT_FALSE(store.canSave());
    ASSERT_EQ(canSave.size(), 1);
    EXPECT_EQ(canSave.at(0).at(0), QVariant(false));
    EXPECT_FALSE(store.synchronize()) << "the change is still pending";
    EXPECT_EQ(canSave.size(), 1) << "said once";

    ASSERT_TRUE(QDir(path).removeRecursively());
    // Nothing was set since the failure, so this call writes the pending 2, which the fresh store
    // at the end reads back.
    EXPECT_TRUE(store.synchronize());
    EXPECT_TRUE(store.canSave());
    ASSERT_EQ(canSave.size(), 2);
    EXPECT_EQ(canSave.at(1).at(0), QVariant(true));
    EXPECT_EQ(UserDefaults(path).value(QStringLiteral("a")), QVariant(qint64(2)));
}

// Zero bytes are not valid JSON, yet they must not count as damage: no log line, no copy, and
// saving stays possible.
TEST(UserDefaults, AnEmptyFileIsAnEmptyStore)
{
    const QString path = settingsPath();
    writeFile(path, "");
    LogCapture log;
    UserDefaults store(path);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(damagedCopies(path).isEmpty());
}

// Four threads write 50 keys each, "key-0-0" to "key-3-49", so 200 distinct keys must reach the
// file. No two threads share a key, so a missing or wrong value means a lost write.
TEST(UserDefaults, WritesFromSeveralThreadsAllArrive)
{
    const QString path = settingsPath();
    UserDefaults store(path);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it; the store is shared by
        // reference and outlives the threads, which are waited for below.
        threads.emplace_back(QThread::create([&store, t] {
            for (int i = 0; i < 50; ++i)
                store.setValue(QStringLiteral("key-%1-%2").arg(t).arg(i), i);
            // Each thread also saves, so a write to disk can coincide with setValue() calls of the
            // others.
            store.synchronize();
        }));
        threads.back()->start();
    }
    // A QThread must not be destroyed while it runs, and the final save has to come after the last
    // setValue().
    for (auto &thread : threads)
        thread->wait();
    ASSERT_TRUE(store.synchronize());
    UserDefaults reloaded(path);
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(reloaded.value(QStringLiteral("key-%1-%2").arg(t).arg(i)), QVariant(qint64(i)));
    }
}

// With a config home of /tmp/c and the identifier org.example.app, the path is
// /tmp/c/org.example.app/settings.json. The test needs XDG_CONFIG_HOME to be set, as expected is
// built from it directly.
TEST(UserDefaults, TheStandardStoreLivesUnderTheConfigFolderOfTheBundle)
{
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + QLatin1Char('/')
        + platform::Bundle::main().identifier + QStringLiteral("/settings.json");
    EXPECT_EQ(UserDefaults::standardFilePath(), expected);
    EXPECT_EQ(UserDefaults::standard().filePath(), expected);
    UserDefaults::standard().setValue(QStringLiteral("k"), QStringLiteral("v"));
    // The value was set through a separate standard() call; the file check below shows that saving
    // creates the file at that path.
    EXPECT_TRUE(UserDefaults::standard().synchronize());
    EXPECT_TRUE(QFile::exists(expected));
}
