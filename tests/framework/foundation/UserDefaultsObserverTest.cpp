/*
 * Checks the observer that reports raw QVariant values for the keys it was told to watch, with
 * changes made directly in the store by name. It keeps one closure per key and stops calling them
 * once it is destroyed.
 */
#include "framework/foundation/UserDefaultsObserver.h"

#include "tests/framework/foundation/SettingsKeys.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::UserDefaults;

TEST(UserDefaultsObserver, CallsOnlyForRealChangesOfObservedKeys)
{
    UserDefaults store(testing_support::temporaryRoot() + QStringLiteral("/observer/settings.json"));
    QVariantList counts;
    QVariantList names;
    auto observer = std::make_unique<UserDefaultsObserver<TestKey>>(store);
    observer->observe(TestKey::Count, [&](const QVariant &v) { counts.append(v); });
    observer->observe(TestKey::Name, [&](const QVariant &) { names.append(QStringLiteral("first")); });
    // Observing the same key again replaces the first closure, so "first" must never appear in
    // names.
    observer->observe(TestKey::Name, [&](const QVariant &v) { names.append(v); });

    store.setValue(QStringLiteral("count"), 1);
    EXPECT_TRUE(counts.isEmpty()) << "the first value is not reported";
    store.setValue(QStringLiteral("count"), 2);
    store.setValue(QStringLiteral("count"), 2);
    store.setValue(QStringLiteral("count"), 2.0);
    EXPECT_EQ(counts, QVariantList {qint64(2)});
    store.removeValue(QStringLiteral("count"));
    ASSERT_EQ(counts.size(), 2);
    EXPECT_FALSE(counts.last().isValid()) << "removal reports no value";

    // The default becomes the earlier value, so the first write of a name is reported, unlike the
    // first count above.
    store.registerDefaults({{QStringLiteral("name"), QStringLiteral("Home")}});
    store.setValue(QStringLiteral("name"), QStringLiteral("Work"));
    EXPECT_EQ(names, QVariantList {QStringLiteral("Work")}) << "only the second closure";

    store.setValue(QStringLiteral("unknown"), 1);
    store.setValue(QStringLiteral("unknown"), 2);
    // A valid key of the enumeration, but one that nobody observes.
    store.setValue(QStringLiteral("fontSize"), 1);
    store.setValue(QStringLiteral("fontSize"), 2);
    EXPECT_EQ(counts.size(), 2);

    observer.reset();
    store.setValue(QStringLiteral("name"), QStringLiteral("Later"));
    EXPECT_EQ(names.size(), 1);
}
