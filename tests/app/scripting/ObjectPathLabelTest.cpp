#include "app/scripting/ObjectPathLabel.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(ObjectPathLabel, EveryIdentifierComesBackAndIsAValidPathElement)
{
    const QRegularExpression element(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QStringList identifiers {QString(), QStringLiteral("_"), QStringLiteral("abc"),
        QStringLiteral("C0FFEE-12-AB"), QStringLiteral("x/start/y"), QStringLiteral("ab cd"),
        QStringLiteral("Ünïcödé ✓"), QStringLiteral("_5f"), QStringLiteral("..")};
    QSet<QString> labels;
    for (const QString &identifier : identifiers) {
        const QString label = ObjectPathLabel::escape(identifier);
        EXPECT_TRUE(element.match(label).hasMatch()) << label.toStdString();
        EXPECT_EQ(ObjectPathLabel::unescape(label), std::optional<QString>(identifier)) << label.toStdString();
        labels.insert(label);
    }
    // Distinct identifiers, distinct labels.
    EXPECT_EQ(labels.size(), identifiers.size());
    EXPECT_EQ(ObjectPathLabel::escape(QStringLiteral("a-b")), QStringLiteral("a_2db"));
}

TEST(ObjectPathLabel, TextThatEscapeNeverGivesIsRefused)
{
    // Among them bytes that are not UTF-8: an overlong form, a surrogate, a code point past
    // U+10FFFF, a sequence cut short.
    // Upper-case hex digits among them: "a_2Db" would be a second label of "a-b".
    for (const char *label : {"", "a-b", "_zz", "_4", "_61", "_ff", "a/b", "_c0_80", "_ed_a0_80", "_f4_90_80_80",
             "_e2_82", "a_2Db", "_2F", "_C3_9C"})
        EXPECT_EQ(ObjectPathLabel::unescape(QString::fromLatin1(label)), std::nullopt) << label;
}
