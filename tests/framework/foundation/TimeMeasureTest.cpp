/*
 * Checks how named timers report their elapsed time to the log and when a time is marked as long.
 * A LogCapture put in place before the timers are used gathers the logged lines in a static list,
 * which the tests then compare. The warning level belongs to TimeMeasure as a whole and outlives a
 * test, so tests that depend on it set it first.
 */
#include "framework/foundation/TimeMeasure.h"

#include "tests/support/QtPrinters.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Collects the lines logged in the foundation's category while it lives.
class LogCapture
{
public:
    // The list is shared by all instances, so a new capture starts by emptying it; a second one
    // created inside the first would also wipe what the first had gathered.
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList &lines()
    {
        // Static because Qt's message handler is a plain function pointer and brings no object
        // along.
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // The category may be null, hence the first check. Messages of other categories are
        // dropped and not passed on to the previous handler.
        if (context.category && QLatin1String(context.category) == QLatin1String("quillary.foundation"))
            lines().append(message);
    }
    QtMessageHandler m_previous;
};

} // namespace

TEST(TimeMeasure, FinishLogsTheElapsedTimeOnceAndThenNotFound)
{
    LogCapture log;
    // With a level left over from elsewhere the line could start with the mark, and the pattern
    // below is anchored at "Time of".
    TimeMeasure::setWarningLevel(std::nullopt);
    TimeMeasure::registerTimer(QStringLiteral("load \"all\" %s"));
    TimeMeasure::finish(QStringLiteral("load \"all\" %s"));
    TimeMeasure::finish(QStringLiteral("load \"all\" %s"));
    TimeMeasure::finish(QStringLiteral("never"));

    ASSERT_EQ(LogCapture::lines().size(), 3);
    // The identifier is written as it is, never taken as a format.
    const QRegularExpression timeLine(QStringLiteral(R"(^Time of "load "all" %s" is: ([0-9.e-]+)s$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    const auto match = timeLine.match(LogCapture::lines().at(0));
    ASSERT_TRUE(match.hasMatch()) << LogCapture::lines().at(0).toStdString();
    bool ok = false;
    const double seconds = match.captured(1).toDouble(&ok);
    EXPECT_TRUE(ok);
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(LogCapture::lines().at(1), QStringLiteral("Timer not found: \"load \"all\" %s\""));
    EXPECT_EQ(LogCapture::lines().at(2), QStringLiteral("Timer not found: \"never\""));
}

TEST(TimeMeasure, FinishAllFinishesEveryRunningTimerAndWithoutTimersLogsNothing)
{
    LogCapture log;
    TimeMeasure::finishAll();
    EXPECT_TRUE(LogCapture::lines().isEmpty());

    TimeMeasure::registerTimer(QStringLiteral("a"));
    TimeMeasure::registerTimer(QStringLiteral("b"));
    // Three registrations but two names, so two lines are expected below.
    TimeMeasure::registerTimer(QStringLiteral("a")); // replaces the running one
    TimeMeasure::finishAll();
    ASSERT_EQ(LogCapture::lines().size(), 2);
    for (const QString &line : LogCapture::lines())
        EXPECT_TRUE(line.startsWith(QStringLiteral("Time of \""))) << line.toStdString();
    TimeMeasure::finishAll();
    EXPECT_EQ(LogCapture::lines().size(), 2);
}

TEST(TimeMeasure, LongTimesAreMarkedByTheWarningLevel)
{
    const QString marked = QStringLiteral("\u203C\uFE0F Time of \"t\" is: ");
    const QString plain = QStringLiteral("Time of \"t\" is: ");
    struct Case
    {
        double seconds;
        std::optional<int> level;
        QString expected;
    };
    // The cases fit a limit of 1/level seconds that itself counts as long: level 2 marks 0.5 but
    // not 0.4, level 10 marks 0.1, level 1 leaves 0.25 plain. Level 0 and no level mark nothing,
    // not even 100 s. The sum 0.1 + 0.2 shows that digits are not rounded away.
    const Case cases[] = {
        {0.4, 2, plain + QStringLiteral("0.4s")},
        {0.5, 2, marked + QStringLiteral("0.5s")},
        {0.1, 10, marked + QStringLiteral("0.1s")},
        {100.0, 0, plain + QStringLiteral("100s")},
        {100.0, std::nullopt, plain + QStringLiteral("100s")},
        {0.25, 1, plain + QStringLiteral("0.25s")},
        {0.1 + 0.2, std::nullopt, plain + QStringLiteral("0.30000000000000004s")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TimeMeasure::line(QStringLiteral("t"), c.seconds, c.level), c.expected)
            << c.seconds << " at level " << c.level.value_or(-1);
}

TEST(TimeMeasure, FinishUsesTheWarningLevelThatIsSet)
{
    LogCapture log;
    TimeMeasure::setWarningLevel(1000000); // a microsecond is long
    TimeMeasure::registerTimer(QStringLiteral("slow"));
    // Volatile keeps the compiler from removing the loop, which has to last longer than the
    // microsecond limit.
    volatile double sink = 0;
    for (int i = 0; i < 100000; ++i)
        sink = sink + i;
    TimeMeasure::finish(QStringLiteral("slow"));
    TimeMeasure::setWarningLevel(std::nullopt);
    ASSERT_EQ(LogCapture::lines().size(), 1);
    EXPECT_TRUE(LogCapture::lines().at(0).startsWith(QStringLiteral("\u203C\uFE0F Time of \"slow\"")));
}
