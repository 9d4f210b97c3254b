#pragma once

#include "ProgramTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace program_test {

inline QString binPath(const QString &name)
{
    return QStringLiteral(QUILLARY_BINARY_DIR "/bin/") + name;
}

// What the program's debug log writes for a shared target: its digest, never the target.
inline QString digest(const QString &target)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(target.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

struct Finished
{
    int exitCode = -1;
    QString errorOutput;
};

// A program run to its end (-1: it did not end, or crashed).
inline Finished runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Finished run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.errorOutput = QString::fromUtf8(process.readAllStandardError());
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// The first instance with its core and add-resource debug lines on its error output, which
// say which URL command ran, which page and window opened and which alert showed.
class LoggingProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareDesktop();
        ASSERT_TRUE(useWorkspaces(QStringLiteral("fixtures/workspaces.json")));
    }
    void TearDown() override { stop(first); }

    void start(const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillary.core.debug=true\nquillary.add.debug=true"));
        first.setProcessEnvironment(environment);
        first.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&first, &QProcess::readyReadStandardError,
            [this] { errorOutput += QString::fromUtf8(first.readAllStandardError()); });
        first.start(programPath(), arguments);
        ASSERT_TRUE(first.waitForStarted());
        ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, testing_support::patience));
    }

    // The log lines from the marker on (the marker included), in order.
    QStringList lines(const QString &marker) const
    {
        QStringList found;
        for (const QString &line : errorOutput.split(QLatin1Char('\n'))) {
            const qsizetype at = line.indexOf(marker);
            if (at >= 0)
                found.append(line.mid(at));
        }
        return found;
    }
    bool waitForLine(const QString &line, qsizetype count = 1)
    {
        return testing_support::waitUntil(
            [&] { return lines(line).size() >= count; }, testing_support::patience);
    }

    QProcess first;
    QString errorOutput;
};

} // namespace program_test
