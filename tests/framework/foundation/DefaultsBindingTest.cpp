/*
 * Checks bindings between a QObject property and a key in a settings store. A store change is
 * written to the property, and the property's notify signal carries changes back, with optional
 * conversions each way. The tests change one side and read the other, and Panel counts its real
 * changes so that extra writes show up.
 */
#include "framework/foundation/DefaultsBinding.h"

#include "framework/foundation/UserDefaultsController.h"
#include "tests/framework/foundation/SettingsKeys.h"
#include "tests/support/TestSupport.h"

#include <QObject>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

using platform::UserDefaults;

namespace {

// Covers the kinds of property a binding can meet: count and frame announce changes, title has no
// notify signal, and readOnly has no setter. Q_OBJECT in a source file needs the .moc include at
// the end.
class Panel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(QRect frame READ frame WRITE setFrame NOTIFY frameChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(int readOnly READ count)

public:
    int count() const { return m_count; }
    void setCount(int count)
    {
        // Writing the current value is neither counted nor signalled, which also stops two bound
        // sides from triggering each other forever.
        if (count == m_count)
            return;
        m_count = count;
        ++countWrites;
        Q_EMIT countChanged();
    }
    QRect frame() const { return m_frame; }
    void setFrame(const QRect &frame)
    {
        if (frame == m_frame)
            return;
        m_frame = frame;
        Q_EMIT frameChanged();
    }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    int countWrites = 0;

Q_SIGNALS:
    void countChanged();
    void frameChanged();

private:
    // Starts at a value that differs from the settings used in the tests, so the first copy into
    // the property is visible as a change.
    int m_count = -1;
    QRect m_frame;
    QString m_title;
};

QString storePath()
{
    return testing_support::temporaryRoot() + QStringLiteral("/binding/settings.json");
}

} // namespace

TEST(DefaultsBinding, ThePropertyAndTheSettingFollowEachOther)
{
    UserDefaults store(storePath());
    store.registerDefaults({{QStringLiteral("count"), 5}});
    Panel panel;
    ASSERT_TRUE(bindDefaults(&panel, "count", TestKey::Count, {}, store));
    EXPECT_EQ(panel.count(), 5) << "takes the setting at once";

    store.setValue(QStringLiteral("count"), 7);
    EXPECT_EQ(panel.count(), 7);
    panel.setCount(9);
    EXPECT_EQ(store.value(QStringLiteral("count")), QVariant(qint64(9)));
    // The three writes are 5 on binding, 7 from the store and 9 from setCount.
    EXPECT_EQ(panel.countWrites, 3) << "no echo back into the property";
    // Without a stored value the registered default of 5 applies again and is passed on to the
    // panel.
    store.removeValue(QStringLiteral("count"));
    EXPECT_EQ(panel.count(), 5);
}

TEST(DefaultsBinding, BindsTheBareRawValueAndKeepsGeometryAsADictionary)
{
    UserDefaults store(storePath());
    // This controller adds a suffix on the same store, yet the binding uses the key "frame" as it
    // stands, so "frame-x" stays unset.
    UserDefaultsController<TestKey> suffixed({}, QStringLiteral("-x"), store);
    Panel panel;
    ASSERT_TRUE(bindDefaults(&panel, "frame", TestKey::Frame, {}, store));
    panel.setFrame(QRect(1, 2, 3, 4));
    EXPECT_EQ(store.value(QStringLiteral("frame")).typeId(), QMetaType::QVariantMap);
    EXPECT_FALSE(store.value(QStringLiteral("frame-x")).isValid());
    EXPECT_EQ(UserDefaultsController<TestKey>({}, {}, store).value<QRect>(TestKey::Frame), QRect(1, 2, 3, 4));

    UserDefaultsController<TestKey>({}, {}, store).set(QRect(5, 6, 7, 8), TestKey::Frame);
    EXPECT_EQ(panel.frame(), QRect(5, 6, 7, 8));
}

TEST(DefaultsBinding, APropertyWithoutNotifySignalOnlyFollows)
{
    UserDefaults store(storePath());
    Panel panel;
    ASSERT_TRUE(bindDefaults(&panel, "title", QStringLiteral("name"), {}, store));
    store.setValue(QStringLiteral("name"), QStringLiteral("Home"));
    EXPECT_EQ(panel.title(), QStringLiteral("Home"));
    // setTitle emits nothing, so the binding cannot learn of the change and the store keeps
    // "Home".
    panel.setTitle(QStringLiteral("Mine"));
    EXPECT_EQ(store.value(QStringLiteral("name")), QVariant(QStringLiteral("Home")));

    // Binding reports false for an unknown property, one without a setter, and a null object.
    EXPECT_FALSE(bindDefaults(&panel, "missing", QStringLiteral("name"), {}, store));
    EXPECT_FALSE(bindDefaults(&panel, "readOnly", QStringLiteral("name"), {}, store));
    EXPECT_FALSE(bindDefaults(nullptr, "title", QStringLiteral("name"), {}, store));
}

TEST(DefaultsBinding, OptionsGiveAPlaceholderAndTransformBothWays)
{
    UserDefaults store(storePath());
    Panel panel;
    DefaultsBindingOptions options;
    options.nullPlaceholder = 1;
    options.toProperty = [](const QVariant &v) { return QVariant(v.toInt() * 10); };
    options.toDefaults = [](const QVariant &v) { return QVariant(v.toInt() / 10); };
    ASSERT_TRUE(bindDefaults(&panel, "count", QStringLiteral("count"), options, store));
    // Nothing is stored yet, so the placeholder 1 goes through toProperty and arrives as 10.
    EXPECT_EQ(panel.count(), 10);
    store.setValue(QStringLiteral("count"), 3);
    EXPECT_EQ(panel.count(), 30);
    // Integer division stores 75 as 7. Converting that back would give 70, so a panel still at 75
    // shows that no echo came.
    panel.setCount(75);
    EXPECT_EQ(store.value(QStringLiteral("count")), QVariant(qint64(7)));
    EXPECT_EQ(panel.count(), 75) << "the written value does not come back into the property";
    store.removeValue(QStringLiteral("count"));
    EXPECT_EQ(panel.count(), 10);
}

TEST(DefaultsBinding, RebindingReplacesAndTheBindingEndsWithUnbindOrTheObject)
{
    UserDefaults store(storePath());
    store.setValue(QStringLiteral("a"), 1);
    store.setValue(QStringLiteral("b"), 2);
    Panel panel;
    ASSERT_TRUE(bindDefaults(&panel, "count", QStringLiteral("a"), {}, store));
    // A property holds one binding at a time, so binding count to "b" ends its link to "a" in both
    // directions.
    ASSERT_TRUE(bindDefaults(&panel, "count", QStringLiteral("b"), {}, store));
    EXPECT_EQ(panel.count(), 2);
    store.setValue(QStringLiteral("a"), 10);
    EXPECT_EQ(panel.count(), 2) << "the first binding is gone";
    panel.setCount(3);
    EXPECT_EQ(store.value(QStringLiteral("a")), QVariant(qint64(10)));
    EXPECT_EQ(store.value(QStringLiteral("b")), QVariant(qint64(3)));

    unbindDefaults(&panel, "count");
    store.setValue(QStringLiteral("b"), 4);
    // Unbinding leaves the property at its last value, 3, and the later 4 does not reach it.
    EXPECT_EQ(panel.count(), 3);

    auto shortLived = std::make_unique<Panel>();
    ASSERT_TRUE(bindDefaults(shortLived.get(), "count", QStringLiteral("b"), {}, store));
    // The panel is destroyed while still bound, so the next store change must not touch it.
    shortLived.reset();
    store.setValue(QStringLiteral("b"), 5); // must reach nobody
    EXPECT_EQ(store.value(QStringLiteral("b")), QVariant(qint64(5)));
}

TEST(DefaultsBinding, AChangeOnAnotherThreadReachesThePropertyOnItsOwnThread)
{
    UserDefaults store(storePath());
    Panel panel;
    ASSERT_TRUE(bindDefaults(&panel, "count", QStringLiteral("count"), {}, store));
    QThread *writeThread = nullptr;
    QObject::connect(&panel, &Panel::countChanged, &panel, [&] { writeThread = QThread::currentThread(); });
    std::unique_ptr<QThread> worker(QThread::create([&] { store.setValue(QStringLiteral("count"), 42); }));
    worker->start();
    worker->wait();
    // The worker is done, but the property is updated on the panel's own thread, so the test waits
    // for 42 to arrive.
    ASSERT_TRUE(testing_support::waitUntil([&] { return panel.count() == 42; }));
    EXPECT_EQ(writeThread, QThread::currentThread());
}

#include "DefaultsBindingTest.moc"
