#include "tests/support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testing_support::waitUntil;

namespace {

// An address on this machine where nothing listens: every connection is refused at once.
QString refusingAddress()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return {};
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("https://127.0.0.1:%1/site-").arg(port);
}

// Runs processes that ask the application's preview controller for the favicons of many
// websites (https, so that every request of the download thread uses the TLS backend, which
// the application object unloads as it goes) and end while those downloads are still being
// made. The refresh loop, the download thread and the network objects on it must all be done
// before the application object and the statics they use are: each process checks that no
// such thread is left once its application object is gone (exit code 3), and must exit
// normally and quietly. A crash of that fault shows only in some runs, so several processes
// run at once.
void expectCleanEnds(const QString &mode)
{
    const QString address = refusingAddress();
    ASSERT_FALSE(address.isEmpty());
    constexpr int processCount = 8;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < processCount; ++i) {
        // A data folder each: every process keeps a favicon store of its own.
        const QString data = testing_support::temporaryRoot() + QStringLiteral("/child-%1-%2").arg(mode).arg(i);
        ASSERT_TRUE(QDir().mkpath(data));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(environment);
        child->start(QStringLiteral(QUILLARY_FAVICON_EXIT_PROGRAM), {mode, QStringLiteral("60"), address});
        ASSERT_TRUE(child->waitForStarted()) << child->errorString().toStdString();
        children.push_back(std::move(child));
    }
    for (const auto &child : children) {
        ASSERT_TRUE(waitUntil([&] { return child->state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
        const QString output = QString::fromUtf8(child->readAllStandardOutput());
        const QString errors = QString::fromUtf8(child->readAllStandardError());
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(child->exitCode(), 0) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QLatin1String("pure virtual"))) << errors.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("answered"))) << errors.toStdString();
    }
}

} // namespace

// As test programs end: the application object goes without aboutToQuit.
TEST(PreviewControllerAtExit, EndsCleanlyWhenTheApplicationGoesWithDownloadsInFlight)
{
    expectCleanEnds(QStringLiteral("return"));
}

// As the program ends: aboutToQuit, then the application object, then the statics.
TEST(PreviewControllerAtExit, EndsCleanlyWhenTheApplicationQuitsWithDownloadsInFlight)
{
    expectCleanEnds(QStringLiteral("quit"));
}
