#include "platform/PropertyList.h"

#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

using testing_support::fixturePath;

namespace {

// The warnings logged while it lives.
class WarningRecorder
{
public:
    WarningRecorder() { m_previous = qInstallMessageHandler(&WarningRecorder::handle); }
    ~WarningRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_lines.clear();
    }
    bool contains(const QString &text) const { return s_lines.join(QLatin1Char('\n')).contains(text); }
    QString text() const { return s_lines.join(QLatin1Char('\n')); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            s_lines.append(message);
    }
    QtMessageHandler m_previous = nullptr;
    static inline QStringList s_lines;
};

} // namespace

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

// libplist ends the process on a string or key with a NUL inside; such a list is refused instead,
// in either encoding, wherever the NUL sits, and a reader of the file is told in the log.
TEST(PropertyList, AStringOrKeyHoldingANulIsRefusedWithoutEndingTheProgram)
{
    const char *files[] = {
        "fixtures/NulInUtf16String.binary.plist",
        "fixtures/NulInUtf16Key.binary.plist",
        "fixtures/NulInAsciiString.binary.plist",
        "fixtures/NulInNestedString.binary.plist",
    };
    for (const char *file : files) {
        SCOPED_TRACE(file);
        WarningRecorder log;
        EXPECT_FALSE(platform::PropertyList::readFile(fixturePath(QString::fromLatin1(file))));
        EXPECT_TRUE(log.contains(QStringLiteral("holds a NUL character"))) << log.text().toStdString();
    }

    const QByteArray head("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>");
    const QByteArray tail("</dict></plist>");
    const QByteArray xmlCases[] = {
        QByteArray("<key>CFBundleName</key><string>Evil\0app</string>", 45),
        QByteArray("<key>CFBundle\0Name</key><string>Evil</string>", 44),
        QByteArray("<key>CFBundleName</key><string><![CDATA[Evil\0]]></string>", 55),
        QByteArray("<key>CFBundleName</key><string>Evil&#0;app</string>"),
        QByteArray("<key>CFBundle&#x0;Name</key><string>Evil</string>"),
    };
    for (const QByteArray &body : xmlCases) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_FALSE(platform::PropertyList::fromData(head + body + tail));
    }

    // The same lists without the NUL read as before.
    const auto clean = platform::PropertyList::readFile(fixturePath(QStringLiteral("fixtures/NoNul.binary.plist")));
    ASSERT_TRUE(clean);
    EXPECT_EQ(clean->toMap().value(QStringLiteral("CFBundleName")).toString(), QStringLiteral("\u00C9vil app"));
    const auto cleanXml = platform::PropertyList::fromData(
        head + "<key>CFBundleName</key><string>Evil app</string>" + tail);
    ASSERT_TRUE(cleanXml);
    EXPECT_EQ(cleanXml->toMap().value(QStringLiteral("CFBundleName")).toString(), QStringLiteral("Evil app"));
}

// A binary list whose tables point outside the data is refused, however its counts are set.
TEST(PropertyList, ABinaryListWithTablesOutsideItsDataIsRefused)
{
    QFile file(fixturePath(QStringLiteral("fixtures/NoNul.binary.plist")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    ASSERT_TRUE(platform::PropertyList::fromData(good));
    struct Case
    {
        const char *name;
        int trailerByte;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"huge object count", 8, QByteArray(8, '\xff')},
        {"table offset past the end", 24, QByteArray(8, '\x7f')},
        {"offset size zero", 6, QByteArray(1, '\0')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray broken = good;
        broken.replace(broken.size() - 32 + c.trailerByte, c.bytes.size(), c.bytes);
        EXPECT_FALSE(platform::PropertyList::fromData(broken));
    }
}
