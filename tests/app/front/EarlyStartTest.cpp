#include "app/front/EarlyStart.h"

#include "platform/ApplicationService.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

// The front decides alone, without Qt, whether an argument reads as text; it may never take
// what the program's own decoding would not give back as the same bytes.
TEST(EarlyStart, AnArgumentIsTextExactlyWhenTheProgramsDecodingGivesItsBytesBack)
{
    const QList<QByteArray> cases {
        "quillary://start/5A1D0C3E",
        "",
        "caf\xc3\xa9",                 // two bytes
        "\xe2\x82\xac",                // three bytes
        "\xf0\x9f\x98\x80",            // four bytes
        "\xef\xbf\xbf",                // a noncharacter
        "\xf4\x8f\xbf\xbf",            // the last code point
        "\xc0\xaf",                    // overlong
        "\xe0\x80\xaf",                // overlong
        "\xf0\x80\x80\xaf",            // overlong
        "\xed\xa0\x80",                // a surrogate
        "\xf4\x90\x80\x80",            // past U+10FFFF
        "\xf8\x88\x80\x80\x80",        // five bytes
        "\xc3",                        // cut short
        "ab\xe2\x82",                  // cut short
        "\x80",                        // a lone continuation
        "\xc3\x28",                    // a lead without its continuation
        "\xff",
    };
    for (const QByteArray &bytes : cases) {
        const bool roundTrips = QString::fromUtf8(bytes).toUtf8() == bytes;
        EXPECT_EQ(early_start::isUtf8(bytes.toStdString()), roundTrips) << bytes.toHex().toStdString();
    }
}

// The front and the program ask the same bus name and object, and the program answers the
// action the front asks for.
TEST(EarlyStart, TheFrontAsksWhatTheProgramServes)
{
    EXPECT_EQ(QString::fromStdString(early_start::serviceName()), platform::ApplicationService::defaultServiceName());
    EXPECT_EQ(QString::fromStdString(early_start::objectPath()), platform::ApplicationService::defaultObjectPath());
    EXPECT_EQ(QString::fromStdString(early_start::objectPath()), QStringLiteral("/com/kivora/Quillary"));
}
