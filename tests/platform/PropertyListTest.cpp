#include "platform/PropertyList.h"

#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using testing_support::fixturePath;

// The same list in both encodings reads to the same Qt values.
TEST(PropertyList, ReadsTheXmlAndTheBinaryEncodingAlike)
{
    for (const char *file : {"fixtures/Sample.xml.plist", "fixtures/Sample.binary.plist"}) {
        SCOPED_TRACE(file);
        const auto list = platform::PropertyList::readFile(fixturePath(QString::fromLatin1(file)));
        ASSERT_TRUE(list);
        ASSERT_EQ(list->typeId(), QMetaType::QVariantMap);
        const QVariantMap map = list->toMap();

        struct Case
        {
            const char *key;
            QVariant expected;
        };
        const Case cases[] = {
            {"Text", QStringLiteral("Grüße & more")},
            {"Yes", true},
            {"No", false},
            {"Count", qint64(42)},
            {"Negative", qint64(-7)},
            {"Ratio", 0.5},
            {"Bytes", QByteArray("\x00\x01\x02", 3)},
            {"When", QDateTime(QDate(2001, 1, 2), QTime(0, 0), QTimeZone::utc())},
            {"List", QVariantList {QStringLiteral("a"), qint64(1)}},
            {"Nested", QVariantMap {{QStringLiteral("Inner"), QStringLiteral("value")}}},
        };
        for (const Case &c : cases) {
            const QVariant value = map.value(QString::fromLatin1(c.key));
            EXPECT_EQ(value.typeId(), c.expected.typeId()) << c.key;
            EXPECT_EQ(value, c.expected) << c.key;
        }
    }
}

TEST(PropertyList, WhatIsNoPropertyListGivesNone)
{
    EXPECT_FALSE(platform::PropertyList::fromData(QByteArray()));
    EXPECT_FALSE(platform::PropertyList::fromData("not a property list"));
    EXPECT_FALSE(platform::PropertyList::fromData("<?xml version=\"1.0\"?><plist><dict><key>A</key>"));
    EXPECT_FALSE(platform::PropertyList::fromData(QByteArray("bplist00") + QByteArray(40, '\xff')));
    EXPECT_FALSE(platform::PropertyList::readFile(testing_support::temporaryRoot() + QStringLiteral("/missing.plist")));

    // A list larger than any information list is not parsed at all.
    const QString large = testing_support::temporaryRoot() + QStringLiteral("/large.plist");
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><plist><string>");
    file.write(QByteArray(platform::PropertyList::maximumFileSize, 'a'));
    file.write("</string></plist>");
    file.close();
    EXPECT_FALSE(platform::PropertyList::readFile(large));
}
