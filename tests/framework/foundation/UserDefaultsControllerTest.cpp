/*
 * Checks the typed layer over a settings store: how keys become names, how values of many types
 * are converted on the way in and out, and how changes are observed. A UserDefaultsController
 * takes a key, adds its suffix to the raw name and reads or writes the store it was given, so the
 * tests can look at the same setting through the controller or directly by name. Values survive in
 * the store's file, which the reload tests show by opening a second store on the same path.
 * Observations deliver converted values for as long as the returned object lives.
 */
#include "framework/foundation/UserDefaultsController.h"

#include "tests/framework/foundation/SettingsKeys.h"
#include "tests/support/TestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

using platform::UserDefaults;

namespace {

// The reload tests call this once and keep the result, so that both stores open the same file.
QString storePath()
{
    return testing_support::temporaryRoot() + QStringLiteral("/typed/settings.json");
}

// Hands over what has been gathered and leaves the source empty, so each expectation sees just the
// changes since the previous one.
template<typename T>
std::vector<T> collect(std::vector<T> &into)
{
    std::vector<T> taken;
    taken.swap(into);
    return taken;
}

} // namespace

TEST(UserDefaultsController, TheSuffixFollowsTheRawValueInEveryName)
{
    UserDefaults store(storePath());
    // The defaults given here are registered under the suffixed name too, and the int 12 is kept
    // as a qint64.
    UserDefaultsController<TestKey> suffixed({{TestKey::FontSize, 12}}, QStringLiteral("-test"), store);
    EXPECT_EQ(suffixed.fullKeyName(TestKey::FontSize), QStringLiteral("fontSize-test"));
    EXPECT_EQ(store.registeredDefault(QStringLiteral("fontSize-test")), QVariant(qint64(12)));
    EXPECT_FALSE(store.registeredDefault(QStringLiteral("fontSize")).isValid());

    std::vector<qint64> seen;
    auto observation = suffixed.observe<qint64>(TestKey::FontSize, [&](qint64 v) { seen.push_back(v); });
    // The registered 12 counts as the earlier value, so this first write is already reported.
    suffixed.set(14, TestKey::FontSize);
    EXPECT_EQ(store.value(QStringLiteral("fontSize-test")), QVariant(qint64(14)));
    EXPECT_FALSE(store.hasUserValue(QStringLiteral("fontSize")));
    EXPECT_EQ(suffixed.value<qint64>(TestKey::FontSize), 14);
    EXPECT_EQ(seen, std::vector<qint64> {14});

    store.setValue(QStringLiteral("fontSize"), 20);
    EXPECT_EQ(seen, std::vector<qint64> {14}) << "the bare name is another setting";

    // An empty suffix gives the bare name, so this controller reads the 20 written above while the
    // suffixed one keeps its 14.
    UserDefaultsController<TestKey> plain({}, QString(), store);
    EXPECT_EQ(plain.fullKeyName(TestKey::FontSize), QStringLiteral("fontSize"));
    EXPECT_EQ(plain.value<qint64>(TestKey::FontSize), 20);
}

TEST(UserDefaultsController, ARemovedValueShowsTheRegisteredDefaultAgain)
{
    UserDefaults store(storePath());
    UserDefaultsController<TestKey> controller({{TestKey::FontSize, 12}, {TestKey::Name, "Home"}}, {}, store);
    EXPECT_EQ(controller.value<qint64>(TestKey::FontSize), 12);
    EXPECT_EQ(controller.value<int>(TestKey::FontSize), 12);
    EXPECT_EQ(controller.value<QString>(TestKey::Name), QStringLiteral("Home"));
    // Mode has neither a value nor a default, which reads as nullopt and not as an empty text.
    EXPECT_EQ(controller.value<QString>(TestKey::Mode), std::nullopt);

    controller.set(14, TestKey::FontSize);
    EXPECT_EQ(controller.value<qint64>(TestKey::FontSize), 14);
    // Setting an empty optional works like remove(): the user's 14 goes and the default 12 shows
    // again.
    controller.set(std::optional<qint64>(), TestKey::FontSize);
    EXPECT_EQ(controller.value<qint64>(TestKey::FontSize), 12);
    controller.set("Work", TestKey::Name);
    controller.remove(TestKey::Name);
    EXPECT_EQ(controller.value<QString>(TestKey::Name), QStringLiteral("Home"));
    EXPECT_FALSE(store.hasUserValue(QStringLiteral("name")));
}

// The fixture is empty; it exists so that the one test below is compiled and run for each geometry
// type.
template<typename T>
class GeometrySetting : public testing::Test
{
};
using GeometryTypes = testing::Types<QRect, QRectF, QSize, QSizeF, QPoint, QPointF>;
TYPED_TEST_SUITE(GeometrySetting, GeometryTypes);

TYPED_TEST(GeometrySetting, IsKeptAsADictionaryAndReadsBack)
{
    // Negative positions and fractions that binary floating point holds exactly, such as 20.25 and
    // 7.125, let the comparison after reloading be an exact one.
    const TypeParam value = [] {
        if constexpr (std::is_same_v<TypeParam, QRect>)
            return QRect(10, -20, 300, 400);
        else if constexpr (std::is_same_v<TypeParam, QRectF>)
            return QRectF(10.5, -20.25, 300, 400.75);
        else if constexpr (std::is_same_v<TypeParam, QSize>)
            return QSize(640, 480);
        else if constexpr (std::is_same_v<TypeParam, QSizeF>)
            return QSizeF(64.5, 48.25);
        else if constexpr (std::is_same_v<TypeParam, QPoint>)
            return QPoint(-3, 7);
        else
            return QPointF(-3.5, 7.125);
    }();
    const QString path = storePath();
    {
        // The scope destroys this store before the second one is opened, so the value read
        // afterwards has come from the file and not from memory.
        UserDefaults store(path);
        UserDefaultsController<TestKey> controller({}, {}, store);
        controller.set(value, TestKey::Frame);
        // The type is checked in the store itself, since reading through the controller would hide
        // how the value is kept.
        EXPECT_EQ(store.value(QStringLiteral("frame")).typeId(), QMetaType::QVariantMap);
        EXPECT_EQ(controller.value<TypeParam>(TestKey::Frame), value);
    }
    UserDefaults reloaded(path);
    EXPECT_EQ(UserDefaultsController<TestKey>({}, {}, reloaded).value<TypeParam>(TestKey::Frame), value);
}

TEST(UserDefaultsController, ReadsConvertOnlyWhatTheStoredValueHoldsExactly)
{
    UserDefaults store(storePath());
    UserDefaultsController<TestKey> controller({}, {}, store);
    // Writes past the controller, so that the stored type is exactly the one given and the reads
    // below face values the controller might not have written itself.
    const auto stored = [&](const QVariant &value) { store.setValue(QStringLiteral("count"), value); };

    stored(QStringLiteral("12"));
    EXPECT_EQ(controller.value<qint64>(TestKey::Count), std::nullopt) << "texts convert only to enumerations";
    EXPECT_EQ(controller.value<QString>(TestKey::Count), QStringLiteral("12"));
    EXPECT_EQ(controller.value<QByteArray>(TestKey::Count), std::nullopt);

    // A whole number reads as a double without loss, but 3 is no truth value and a number is not
    // turned into text.
    stored(3);
    EXPECT_EQ(controller.value<double>(TestKey::Count), 3.0);
    EXPECT_EQ(controller.value<bool>(TestKey::Count), std::nullopt);
    EXPECT_EQ(controller.value<QString>(TestKey::Count), std::nullopt);
    // 300 is above the 127 that a qint8 can hold, so the read gives nothing instead of a wrapped
    // number.
    stored(300);
    EXPECT_EQ(controller.value<qint8>(TestKey::Count), std::nullopt) << "does not fit";
    EXPECT_EQ(controller.value<quint16>(TestKey::Count), 300);
    // An integer would lose the half, whereas a float holds 1.5 exactly. The 2.0 below has no
    // fraction and so does read as an int.
    stored(1.5);
    EXPECT_EQ(controller.value<qint64>(TestKey::Count), std::nullopt);
    EXPECT_EQ(controller.value<float>(TestKey::Count), 1.5f);
    stored(2.0);
    EXPECT_EQ(controller.value<int>(TestKey::Count), 2);
    // The conversion goes one way: true reads as the integer 1, although the integer 3 above did
    // not read as a bool.
    stored(true);
    EXPECT_EQ(controller.value<bool>(TestKey::Count), true);
    EXPECT_EQ(controller.value<qint64>(TestKey::Count), 1);
    // A dictionary needs every member of the type asked for; X alone is enough for neither a
    // rectangle nor a size.
    stored(QVariantMap {{QStringLiteral("X"), 1}});
    EXPECT_EQ(controller.value<QRect>(TestKey::Count), std::nullopt) << "not a whole rectangle";
    EXPECT_EQ(controller.value<QSize>(TestKey::Count), std::nullopt);
    // Both members are present here, yet the text "1" is not parsed as a number, so one bad member
    // makes the whole size unreadable.
    stored(QVariantMap {{QStringLiteral("Width"), QStringLiteral("1")}, {QStringLiteral("Height"), 2}});
    EXPECT_EQ(controller.value<QSize>(TestKey::Count), std::nullopt) << "members must be numbers";

    controller.set(QByteArray("bytes"), TestKey::Data);
    EXPECT_EQ(controller.value<QByteArray>(TestKey::Data), QByteArray("bytes"));
    EXPECT_EQ(controller.value<QString>(TestKey::Data), std::nullopt);
}

TEST(UserDefaultsController, EnumerationsAreKeptAsTheirRawText)
{
    UserDefaults store(storePath());
    // A default goes through the same conversion as a value that is set, so the store holds the
    // text "light".
    UserDefaultsController<TestKey> controller({{TestKey::Mode, Appearance::Light}}, {}, store);
    EXPECT_EQ(store.registeredDefault(QStringLiteral("mode")), QVariant(QStringLiteral("light")));
    EXPECT_EQ(controller.value<Appearance>(TestKey::Mode), Appearance::Light);
    controller.set(Appearance::Dark, TestKey::Mode);
    EXPECT_EQ(store.value(QStringLiteral("mode")), QVariant(QStringLiteral("dark")));
    EXPECT_EQ(controller.value<Appearance>(TestKey::Mode), Appearance::Dark);
    // A text that names no case gives nullopt. It does not fall back to the registered default,
    // because the user's value still exists.
    store.setValue(QStringLiteral("mode"), QStringLiteral("purple"));
    EXPECT_EQ(controller.value<Appearance>(TestKey::Mode), std::nullopt);
    // A number is not taken as an enumerator's value or position.
    store.setValue(QStringLiteral("mode"), 1);
    EXPECT_EQ(controller.value<Appearance>(TestKey::Mode), std::nullopt);
}

TEST(UserDefaultsController, ValuesSurviveAReloadWithTheirTypes)
{
    const QString path = storePath();
    {
        UserDefaults store(path);
        UserDefaultsController<TestKey> controller({}, {}, store);
        // Needs more than 32 bits, so a reload that narrowed integers to int would be noticed.
        controller.set(qint64(1) << 60, TestKey::Count);
        // A whole-numbered double could come back from a file as an integer, which is why its
        // stored type is checked below.
        controller.set(2.0, TestKey::Ratio);
        // Data and Name hold the same character, so after the reload only the kept type can tell
        // the bytes from the text.
        controller.set(QByteArray("1"), TestKey::Data);
        controller.set(QStringLiteral("1"), TestKey::Name);
        controller.set(Appearance::Dark, TestKey::Mode);
    }
    UserDefaults store(path);
    UserDefaultsController<TestKey> controller({}, {}, store);
    EXPECT_EQ(controller.value<qint64>(TestKey::Count), qint64(1) << 60);
    EXPECT_EQ(store.value(QStringLiteral("ratio")).typeId(), QMetaType::Double);
    EXPECT_EQ(controller.value<double>(TestKey::Ratio), 2.0);
    EXPECT_EQ(controller.value<QByteArray>(TestKey::Data), QByteArray("1"));
    EXPECT_EQ(controller.value<QString>(TestKey::Data), std::nullopt);
    EXPECT_EQ(controller.value<QString>(TestKey::Name), QStringLiteral("1"));
    EXPECT_EQ(controller.value<Appearance>(TestKey::Mode), Appearance::Dark);
}

// An observation is called when the value differs from an earlier one and the new value converts
// to the observed type. A registered default counts as an earlier value; having no value at all
// does not.
TEST(UserDefaultsObservation, ReportsOnlyRealChangesFromAnEarlierValue)
{
    UserDefaults store(storePath());
    UserDefaultsController<TestKey> controller({{TestKey::FontSize, 12}}, {}, store);
    std::vector<qint64> counts;
    std::vector<qint64> sizes;
    auto countObservation = controller.observe<qint64>(TestKey::Count, [&](qint64 v) { counts.push_back(v); });
    auto sizeObservation = controller.observe<qint64>(TestKey::FontSize, [&](qint64 v) { sizes.push_back(v); });

    controller.set(1, TestKey::Count);
    EXPECT_TRUE(collect(counts).empty()) << "the first value of a setting without default";
    controller.set(2, TestKey::Count);
    EXPECT_EQ(collect(counts), std::vector<qint64> {2});
    controller.set(2, TestKey::Count);
    // 2.0 equals the stored 2, so the change of number type alone is not reported.
    controller.set(2.0, TestKey::Count);
    EXPECT_TRUE(collect(counts).empty()) << "equal values, also across number types";
    // The value does change here, but a text cannot be given to a closure that takes a qint64, so
    // the call is left out.
    controller.set(QStringLiteral("three"), TestKey::Count);
    EXPECT_TRUE(collect(counts).empty()) << "not an integer";
    controller.remove(TestKey::Count);
    EXPECT_TRUE(collect(counts).empty()) << "no value is not an integer";

    controller.set(14, TestKey::FontSize);
    EXPECT_EQ(collect(sizes), std::vector<qint64> {14}) << "a default is an earlier value";
    // Removal uncovers the default, so the visible value goes from 14 to 12 and that is reported
    // as a change.
    controller.remove(TestKey::FontSize);
    EXPECT_EQ(collect(sizes), std::vector<qint64> {12});
}

TEST(UserDefaultsObservation, EndsWhenInvalidatedOrDestroyed)
{
    UserDefaults store(storePath());
    // The default of 0 makes the first write reportable; without it, set(1) would stay silent and
    // the test could not show that the observation worked before it ended.
    UserDefaultsController<TestKey> controller({{TestKey::Count, 0}}, {}, store);
    std::vector<qint64> seen;
    auto observation = controller.observe<qint64>(TestKey::Count, [&](qint64 v) { seen.push_back(v); });
    EXPECT_FALSE(observation->isInvalidated());
    controller.set(1, TestKey::Count);
    observation->invalidate();
    EXPECT_TRUE(observation->isInvalidated());
    controller.set(2, TestKey::Count);
    // Invalidating twice is allowed and changes nothing.
    observation->invalidate();
    EXPECT_TRUE(observation->isInvalidated());
    EXPECT_EQ(seen, std::vector<qint64> {1});

    auto second = controller.observe<qint64>(TestKey::Count, [&](qint64 v) { seen.push_back(v); });
    // Destroying the object ends the observation without a call to invalidate(), so a caller that
    // drops the returned pointer stops hearing of changes.
    second.reset();
    controller.set(3, TestKey::Count);
    EXPECT_EQ(seen, std::vector<qint64> {1});
}

TEST(UserDefaultsObservation, ConvertsGeometryAndEnumerationsAndRunsOnTheChangingThread)
{
    UserDefaults store(storePath());
    // Both settings get defaults so that the first change of each is reported.
    UserDefaultsController<TestKey> controller(
        {{TestKey::Frame, QRect(0, 0, 10, 10)}, {TestKey::Mode, Appearance::Light}}, {}, store);
    std::vector<QRect> frames;
    std::vector<Appearance> modes;
    QThread *reportThread = nullptr;
    auto frameObservation = controller.observe<QRect>(TestKey::Frame, [&](const QRect &r) { frames.push_back(r); });
    auto modeObservation = controller.observe<Appearance>(TestKey::Mode, [&](Appearance mode) {
        modes.push_back(mode);
        reportThread = QThread::currentThread();
    });

    controller.set(QRect(1, 2, 3, 4), TestKey::Frame);
    EXPECT_EQ(frames, std::vector<QRect> {QRect(1, 2, 3, 4)});

    // The change is made on another thread, and the closure runs right there, not on the thread
    // that called observe(). Closures must therefore expect to run on whichever thread writes the
    // setting.
    std::unique_ptr<QThread> worker(QThread::create([&] { controller.set(Appearance::Dark, TestKey::Mode); }));
    worker->start();
    // Waiting for the worker to end is what lets this thread read modes and reportThread without a
    // lock.
    worker->wait();
    EXPECT_EQ(modes, std::vector<Appearance> {Appearance::Dark});
    EXPECT_EQ(reportThread, worker.get());
}
