#include "framework/foundation/NameGenerator.h"

#include "framework/foundation/DirectoryNameSource.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(NameGenerator, FindsTheFirstFreeNameInAList)
{
    struct Case
    {
        QStringList inUse;
        QString separator;
        QString name;
        QString suffix;
        QString expected;
    };
    const QString decomposedCafe = QStringLiteral("Cafe\u0301");
    const QString composedCafe = QStringLiteral("Caf\u00e9");
    const Case cases[] = {
        {{"Home", "Home 1"}, " ", "Home", "", "Home 2"},
        {{"Home", "Home 1"}, " ", "Work", "", "Work"},
        {{"home"}, " ", "Home", "", "Home"},
        {{"Home", "Home1"}, "", "Home", "", "Home2"},
        {{"Untitled.txt", "Untitled 1.txt"}, " ", "Untitled", ".txt", "Untitled 2.txt"},
        {{"Untitled"}, " ", "Untitled", ".txt", "Untitled.txt"},
        {{"Copy", "Copy-1", "Copy-2", "Copy-3"}, "-", "Copy", "", "Copy-4"},
        {{decomposedCafe}, " ", composedCafe, "", composedCafe + QStringLiteral(" 1")},
        {{}, " ", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.inUse.join(QLatin1Char('|')) + QStringLiteral(" -> ") + c.name + c.suffix).toStdString());
        const NameGenerator generator(c.inUse, c.separator);
        EXPECT_EQ(generator.findAvailableName(c.name, c.suffix), c.expected);
    }
}

TEST(NameGenerator, AsksAFolderAnewEachTime)
{
    const QString folder = testing_support::temporaryRoot() + QStringLiteral("/names");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Report 1.txt")));
    QFile file(folder + QStringLiteral("/Report.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const NameGenerator generator(DirectoryNameSource(folder), QStringLiteral(" "));
    EXPECT_EQ(
        generator.findAvailableName(QStringLiteral("Report"), QStringLiteral(".txt")), QStringLiteral("Report 2.txt"));
    EXPECT_EQ(
        generator.findAvailableName(QStringLiteral("Other"), QStringLiteral(".txt")), QStringLiteral("Other.txt"));

    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/missing-target"), folder + QStringLiteral("/Report 2.txt")));
    EXPECT_EQ(
        generator.findAvailableName(QStringLiteral("Report"), QStringLiteral(".txt")), QStringLiteral("Report 3.txt"))
        << "a dangling link still takes the name";
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Report.txt")));
    EXPECT_EQ(
        generator.findAvailableName(QStringLiteral("Report"), QStringLiteral(".txt")), QStringLiteral("Report.txt"));
}
