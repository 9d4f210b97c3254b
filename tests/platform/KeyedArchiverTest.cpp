#include "platform/KeyedArchiver.h"

#include <gtest/gtest.h>

using platform::KeyedArchiver;

TEST(KeyedArchiver, DataListRoundTripsInOrder)
{
    const QList<QByteArray> list {QByteArray("one"), QByteArray(), QByteArray("\x00\xff", 2)};
    const std::optional<QByteArray> archive = KeyedArchiver::archivedDataList(list);
    ASSERT_TRUE(archive);
    EXPECT_EQ(KeyedArchiver::unarchivedDataList(*archive), list);
}

TEST(KeyedArchiver, ForeignTruncatedOrMistypedArchivesReadAsNothing)
{
    const QByteArray texts = *KeyedArchiver::archivedData(QVariantList {QStringLiteral("a"), QStringLiteral("b")});
    const QByteArray data = *KeyedArchiver::archivedDataList({QByteArray("x")});
    EXPECT_TRUE(KeyedArchiver::unarchivedObject(texts));
    EXPECT_FALSE(KeyedArchiver::unarchivedDataList(texts)) << "a list of texts is not a list of data";
    EXPECT_FALSE(KeyedArchiver::unarchivedDataList(*KeyedArchiver::archivedData(QByteArray("x"))));
    EXPECT_FALSE(KeyedArchiver::unarchivedObject(QByteArray("bplist00 something else")));
    EXPECT_FALSE(KeyedArchiver::unarchivedObject(QByteArray()));
    EXPECT_FALSE(KeyedArchiver::unarchivedObject(data.left(data.size() - 1)));
    EXPECT_FALSE(KeyedArchiver::unarchivedObject(data + QByteArray("trailing")));

    // A later format version is not misread as ours.
    QByteArray newer = data;
    newer[7] = char(KeyedArchiver::formatVersion + 1);
    EXPECT_FALSE(KeyedArchiver::unarchivedObject(newer));
}
