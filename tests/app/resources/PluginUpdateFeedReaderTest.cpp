/*
 * Feeds short texts to the update feed parser and checks what it takes from the first item, then
 * checks the version rules that decide whether such a release is newer than an installed plugin.
 * Parsing gives an optional release whose fields can each be missing, and the comparison works on
 * those optional fields. No network or files are involved.
 */
#include "app/resources/PluginUpdateFeedReader.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(PluginUpdateFeedReader, ReadsTheFirstItemsEnclosureWithEntitiesAndEitherQuoteStyle)
{
    // Holds several traps: a version element of 999 beside the attribute 110, a second enclosure
    // in the same item, and a second item. Just the first enclosure's attributes may show up in
    // the result.
    const QByteArray feed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:u="https://example.org/u" xmlns:quillary="https://example.org/q"><channel>
<title>Tool &amp; Co</title>
<item><title>2.0</title>
  <u:version>999</u:version>
  <enclosure url='https://example.org/get?a=1&amp;b=2' u:shortVersionString='1.10' u:version="110"
    length="1234" quillary:edSignature="c2lnbmF0dXJl" type="application/zip"/>
  <enclosure url="https://example.org/second.zip" u:shortVersionString="9.0"/>
</item>
<item><enclosure url="https://example.org/newer-but-second.zip" u:shortVersionString="5.0"/></item>
</channel></rss>)";
    const auto release = PluginUpdateFeedReader::parse(feed);
    ASSERT_TRUE(release);
    // The entity in the attribute is decoded, so the address has a plain ampersand between its two
    // parameters.
    EXPECT_EQ(release->downloadURL, QUrl(QStringLiteral("https://example.org/get?a=1&b=2")));
    EXPECT_EQ(release->shortVersion, QStringLiteral("1.10"));
    EXPECT_EQ(release->buildVersion, QStringLiteral("110"));
    EXPECT_EQ(release->length, 1234);
    // The signature is kept as the text that stands in the feed.
    EXPECT_EQ(release->edSignature, QByteArray("c2lnbmF0dXJl"));
}

TEST(PluginUpdateFeedReader, FeedsWithoutAUsableFirstItemGiveNothing)
{
    // An enclosure outside an item does not count, and a later item does not stand in for a first
    // one that has none. A release without either version is useless for comparing and is dropped.
    const std::pair<const char *, QByteArray> cases[] = {
        {"no item", "<rss><channel><enclosure url=\"https://x/y.zip\" u:version=\"2\"/></channel></rss>"},
        {"an item without an enclosure",
            "<rss><channel><item><title/></item><item><enclosure url=\"https://x/y.zip\" u:version=\"2\"/></item></channel></rss>"},
        {"an enclosure without versions", "<rss><channel><item><enclosure url=\"https://x/y.zip\"/></item></channel></rss>"},
        {"not XML", "<html><body>502 Bad Gateway"},
        {"empty", ""},
    };
    for (const auto &[name, feed] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PluginUpdateFeedReader::parse(feed));
    }
    // A version without an address is still a release, so callers must check downloadURL before
    // using it. The prefix u is not declared here, and the attribute is read all the same.
    const auto noUrl = PluginUpdateFeedReader::parse(
        "<rss><channel><item><enclosure u:shortVersionString=\"2\"/></item></channel></rss>");
    ASSERT_TRUE(noUrl);
    EXPECT_FALSE(noUrl->downloadURL);
}

TEST(PluginUpdateFeedReader, NewerIsDecidedByShortVersionsThenBuilds)
{
    using V = std::optional<QString>;
    // Wraps the text as a present value; an empty pair of braces in the table means that the
    // version is missing.
    const auto q = [](const char *text) { return V(QString::fromLatin1(text)); };
    // Differing short versions settle the matter: 2.0 with build 999 is not newer than 2.1 with
    // build 1. Builds decide when the short versions are equal or one is missing, as with 12
    // against 11. If a build is missing too, the answer is no.
    const struct
    {
        const char *name;
        V releaseShort, releaseBuild, installedShort, installedBuild;
        bool newer;
    } cases[] = {
        {"1.10 after 1.9", q("1.10"), {}, q("1.9"), {}, true},
        {"2.0 is not newer than 2.0 without builds", q("2.0"), {}, q("2.0"), {}, false},
        {"equal short versions, a greater build", q("2.0"), q("201"), q("2.0"), q("200"), true},
        {"equal short versions and equal builds", q("2.0"), q("200"), q("2.0"), q("200"), false},
        {"equal builds without short versions", {}, q("200"), {}, q("200"), false},
        {"equal short versions, an older build", q("2.0"), q("199"), q("2.0"), q("200"), false},
        {"an older short version, whatever the build", q("2.0"), q("999"), q("2.1"), q("1"), false},
        {"no installed short version, a greater build", q("3.0"), q("12"), {}, q("11"), true},
        {"no installed build, equal short versions", q("2.0"), q("5"), q("2.0"), {}, false},
        {"build 10 after build 9", {}, q("10"), {}, q("9"), true},
        {"leading zeros count as the number", q("1.02"), {}, q("1.1"), {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PluginRelease release;
        release.shortVersion = c.releaseShort;
        release.buildVersion = c.releaseBuild;
        EXPECT_EQ(PluginUpdateFeedReader::isNewer(release, c.installedShort, c.installedBuild), c.newer);
    }
    // Parts between dots are compared as numbers: 9 is less than 10, and 01 equals 1. Letters
    // after a number still count, so 1.0b follows 1.0a.
    EXPECT_LT(PluginUpdateFeedReader::compareVersions(QStringLiteral("1.9"), QStringLiteral("1.10")), 0);
    EXPECT_EQ(PluginUpdateFeedReader::compareVersions(QStringLiteral("1.01"), QStringLiteral("1.1")), 0);
    EXPECT_GT(PluginUpdateFeedReader::compareVersions(QStringLiteral("1.0b"), QStringLiteral("1.0a")), 0);
}
