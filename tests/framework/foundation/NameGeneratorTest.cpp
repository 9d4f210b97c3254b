/*
 * Checks how a free name is found by numbering, first against a fixed list of names and then
 * against a real folder. The table gives names in use, separator, name and suffix, and the
 * expected answer. The folder test keeps one generator while files, links and folders come and go,
 * so its steps build on each other and their order matters.
 */
#include "framework/foundation/NameGenerator.h"

#include "framework/foundation/DirectoryNameSource.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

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
    // The number goes between name and suffix, and the full name is what gets compared: "Untitled"
    // in use does not block "Untitled.txt". Case matters, so "home" leaves "Home" free. The two
    // spellings of the accented name count as the same name, and the answer keeps the requested
    // spelling.
    const Case cases[] = {
        {{u"Home"_s, u"Home 1"_s}, u" "_s, u"Home"_s, u""_s, u"Home 2"_s},
        {{u"Home"_s, u"Home 1"_s}, u" "_s, u"Work"_s, u""_s, u"Work"_s},
        {{u"home"_s}, u" "_s, u"Home"_s, u""_s, u"Home"_s},
        {{u"Home"_s, u"Home1"_s}, u""_s, u"Home"_s, u""_s, u"Home2"_s},
        {{u"Untitled.txt"_s, u"Untitled 1.txt"_s}, u" "_s, u"Untitled"_s, u".txt"_s, u"Untitled 2.txt"_s},
        {{u"Untitled"_s}, u" "_s, u"Untitled"_s, u".txt"_s, u"Untitled.txt"_s},
        {{u"Copy"_s, u"Copy-1"_s, u"Copy-2"_s, u"Copy-3"_s}, u"-"_s, u"Copy"_s, u""_s, u"Copy-4"_s},
        {{decomposedCafe}, u" "_s, composedCafe, u""_s, composedCafe + QStringLiteral(" 1")},
        {{}, u" "_s, u""_s, u""_s, u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.inUse.join(QLatin1Char('|')) + QStringLiteral(" -> ") + c.name + c.suffix).toStdString());
        const NameGenerator generator(c.inUse, c.separator);
        EXPECT_EQ(generator.findAvailableName(c.name, c.suffix), c.expected);
    }
}

TEST(NameGenerator, AsksAFolderAnewEachTime)
{
    const QString folder = testing_support::temporaryRoot() + QStringLiteral("/names");
    // This makes a folder with a file-like name, to show that folders take names as well. It also
    // creates the parent folder, which the file below needs.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Report 1.txt")));
    QFile file(folder + QStringLiteral("/Report.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const NameGenerator generator(DirectoryNameSource(folder), QStringLiteral(" "));
    EXPECT_EQ(
        generator.findAvailableName(QStringLiteral("Report"), QStringLiteral(".txt")), QStringLiteral("Report 2.txt"));
    EXPECT_EQ(
        generator.findAvailableName(QStringLiteral("Other"), QStringLiteral(".txt")), QStringLiteral("Other.txt"));

    // QFile::exists() follows links and would report this one as missing, so a check by that call
    // alone would offer a name that is taken.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/missing-target"), folder + QStringLiteral("/Report 2.txt")));
    EXPECT_EQ(
        generator.findAvailableName(QStringLiteral("Report"), QStringLiteral(".txt")), QStringLiteral("Report 3.txt"))
        << "a dangling link still takes the name";
    // Freeing the plain name brings it back, although the numbers 1 and 2 are still taken: the
    // search starts from the unnumbered name at each call.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Report.txt")));
    EXPECT_EQ(
        generator.findAvailableName(QStringLiteral("Report"), QStringLiteral(".txt")), QStringLiteral("Report.txt"));
}
