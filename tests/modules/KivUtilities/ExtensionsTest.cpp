#include "modules/KivUtilities/ApplicationExtensions.h"
#include "modules/KivUtilities/ArrayExtensions.h"
#include "modules/KivUtilities/ColorExtensions.h"
#include "modules/KivUtilities/URLExtensions.h"

#include "platform/Bundle.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace KivUtilities;

namespace {

void setBundleName(const QString &name)
{
    platform::Bundle bundle = platform::Bundle::main();
    bundle.displayName = name;
    platform::Bundle::setMainForTesting(bundle);
}

TEST(URLExtensions, AppendsCampaignItemsAfterTheAddressesOwn)
{
    setBundleName(QStringLiteral("My App"));
    struct Case
    {
        const char *address;
        const char *expected;
    };
    const Case cases[] = {
        {"https://example.com/help", "https://example.com/help?utm_source=my-app&utm_medium=app"},
        {"https://example.com/help?x=1", "https://example.com/help?x=1&utm_source=my-app&utm_medium=app"},
        {"https://example.com/?utm_source=web",
            "https://example.com/?utm_source=web&utm_source=my-app&utm_medium=app"},
        {"https://example.com/p#part", "https://example.com/p?utm_source=my-app&utm_medium=app#part"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(addingUTM(QUrl(QString::fromUtf8(c.address))).toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected));
    }
}

TEST(URLExtensions, NamesTheSourceAppWithoutABundleName)
{
    setBundleName(QString());
    EXPECT_EQ(addingUTM(QUrl(QStringLiteral("https://example.com"))).query(),
        QStringLiteral("utm_source=app&utm_medium=app"));
}

TEST(URLExtensions, AppendsQueryParametersInTheirOrder)
{
    const QUrl address(QStringLiteral("https://example.com/page?x=1"));
    EXPECT_EQ(addingQueryParams(address, {}), address);
    const QUrl bare(QStringLiteral("https://example.com/page"));
    EXPECT_EQ(addingQueryParams(bare, {}).toString(), QStringLiteral("https://example.com/page"));

    const QUrl extended = addingQueryParams(address,
        {{QStringLiteral("z"), QStringLiteral("last")}, {QStringLiteral("a"), QStringLiteral("b&c=d")},
            {QStringLiteral("x"), QStringLiteral("2")}});
    // No sorting, no merging with the address's own items, and a value cannot add items.
    EXPECT_EQ(extended.toString(QUrl::FullyEncoded),
        QStringLiteral("https://example.com/page?x=1&z=last&a=b%26c%3Dd&x=2"));
}

TEST(URLExtensions, LeavesAnInvalidAddressAlone)
{
    const QUrl invalid(QStringLiteral("http://[::1"));
    ASSERT_FALSE(invalid.isValid());
    EXPECT_EQ(addingUTM(invalid).toString(), invalid.toString());
    EXPECT_EQ(addingQueryParams(invalid, {{QStringLiteral("a"), QStringLiteral("b")}}).toString(), invalid.toString());
}

TEST(ColorExtensions, ReadsStrictHexadecimalText)
{
    struct Case
    {
        const char *text;
        std::optional<QColor> expected;
    };
    const Case cases[] = {
        {"#FF8000", QColor(255, 128, 0)},
        {"#ff8000", QColor(255, 128, 0)},
        {"#+F0000", QColor(15, 0, 0)},
        {"#-00000", QColor(0, 0, 0)},
        {"FF8000", std::nullopt},
        {"#FF800", std::nullopt},
        {"#FF80001", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#-10000", std::nullopt},
        {" #FF8000", std::nullopt},
        {"#F80", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QColor> color = colorFromHex(QString::fromUtf8(c.text));
        ASSERT_EQ(color.has_value(), c.expected.has_value());
        if (color) {
            EXPECT_EQ(color->toRgb().rgba(), c.expected->rgba());
            EXPECT_EQ(color->alphaF(), 1.0f);
        }
    }
}

TEST(ColorExtensions, WritesAndReadsBackTheSameText)
{
    for (const char *text : {"#000000", "#FFFFFF", "#FF8000", "#0A1B2C", "#808080"}) {
        SCOPED_TRACE(text);
        const std::optional<QColor> color = colorFromHex(QString::fromUtf8(text));
        ASSERT_TRUE(color);
        EXPECT_EQ(hexString(*color), QString::fromUtf8(text));
    }
    EXPECT_EQ(hexString(QColor::fromRgbF(0.5f, 0.0f, 1.0f)), QStringLiteral("#8000FF"));
    EXPECT_EQ(hexString(colorFromHex(QStringLiteral("#ff8000")).value()), QStringLiteral("#FF8000"));
    // Opacity is not written.
    EXPECT_EQ(hexString(QColor(16, 32, 48, 10)), QStringLiteral("#102030"));
}

TEST(ArrayExtensions, FindsCyclicNeighbours)
{
    const QList<QString> list {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const auto after = [&](std::optional<QString> current) { return elementAfter(list, current); };
    const auto before = [&](std::optional<QString> current) { return elementBefore(list, current); };
    EXPECT_EQ(after(QStringLiteral("a")), QStringLiteral("b"));
    EXPECT_EQ(after(QStringLiteral("c")), QStringLiteral("a"));
    EXPECT_EQ(after(QStringLiteral("x")), QStringLiteral("a"));
    EXPECT_EQ(after(std::nullopt), QStringLiteral("a"));
    EXPECT_EQ(before(QStringLiteral("a")), QStringLiteral("c"));
    EXPECT_EQ(before(QStringLiteral("b")), QStringLiteral("a"));
    EXPECT_EQ(before(QStringLiteral("x")), QStringLiteral("c"));
    EXPECT_EQ(before(std::nullopt), QStringLiteral("c"));

    const QList<QString> repeated {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_EQ(elementAfter(repeated, std::optional(QStringLiteral("a"))), QStringLiteral("b"));
    EXPECT_EQ(elementBefore(repeated, std::optional(QStringLiteral("a"))), QStringLiteral("a"));

    EXPECT_FALSE(elementAfter(QList<int>(), std::optional(1)));
    EXPECT_FALSE(elementBefore(QList<int>(), std::optional<int>()));
}

TEST(ApplicationExtensions, FindsWindowsByIdentifierPrefix)
{
    EXPECT_FALSE(hasWindowWithIdentifierPrefix(QString()));
    QWidget about;
    about.setObjectName(QStringLiteral("about-AppWindow-1"));
    QWidget unnamed;
    EXPECT_TRUE(hasWindowWithIdentifierPrefix(QStringLiteral("about")));
    EXPECT_TRUE(hasWindowWithIdentifierPrefix(QString()));
    EXPECT_FALSE(hasWindowWithIdentifierPrefix(QStringLiteral("About")));
    EXPECT_FALSE(hasWindowWithIdentifierPrefix(QStringLiteral("AppWindow")));
    // A child is not a window of the application.
    QWidget child(&unnamed);
    child.setObjectName(QStringLiteral("settings"));
    EXPECT_FALSE(hasWindowWithIdentifierPrefix(QStringLiteral("settings")));
}

} // namespace
