/*
 * Checks which characters stay as they are in a URL text and which become percent-encoded UTF-8
 * bytes. A table of texts goes through the shared set's encoder, and a second test looks at the
 * set itself.
 */
#include "app/model/UrlAllowedCharacters.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(UrlAllowedCharacters, PercentEncodesWhatUrlsDoNotAllow)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    // Letters and digits of other scripts stay, but symbols do not: € becomes its three UTF-8
    // bytes E2 82 AC. A percent sign also stays, so %41 is not encoded twice.
    const Case cases[] = {
        {QStringLiteral("a b"), QStringLiteral("a%20b")},
        {QStringLiteral("ä"), QStringLiteral("ä")},
        {QStringLiteral("%41"), QStringLiteral("%41")},
        {QStringLiteral("{x}"), QStringLiteral("%7Bx%7D")},
        {QStringLiteral("!*'();:@&=+$,/?%#[]-._~"), QStringLiteral("!*'();:@&=+$,/?%#[]-._~")},
        {QStringLiteral("\"<>\\^`|"), QStringLiteral("%22%3C%3E%5C%5E%60%7C")},
        {QStringLiteral("line\nbreak\ttab"), QStringLiteral("line%0Abreak%09tab")},
        {QStringLiteral("Ωμέγα 東京 ٣"), QStringLiteral("Ωμέγα%20東京%20٣")},
        {QStringLiteral("e\u0301"), QStringLiteral("e\u0301")}, // a combining mark stays
        {QStringLiteral("€ 😀"), QStringLiteral("%E2%82%AC%20%F0%9F%98%80")},
        {QString(), QString()},
    };
    // The fallback text keeps a failed encoding apart from an empty result, which the last case
    // expects.
    for (const Case &c : cases)
        EXPECT_EQ(urlAllowedCharacters().addingPercentEncoding(c.text).value_or(QStringLiteral("<none>")), c.expected)
            << c.text.toStdString();
    // An unpaired surrogate has no UTF-8 form.
    EXPECT_FALSE(urlAllowedCharacters().addingPercentEncoding(QString(QChar(0xD800)) + QStringLiteral("x")));
}

TEST(UrlAllowedCharacters, IsOneSharedSet)
{
    EXPECT_EQ(&urlAllowedCharacters(), &urlAllowedCharacters());
    EXPECT_TRUE(urlAllowedCharacters().contains(U'z'));
    EXPECT_TRUE(urlAllowedCharacters().contains(U'\U0001D400')); // a letter outside the basic plane
    EXPECT_FALSE(urlAllowedCharacters().contains(U' '));
}
