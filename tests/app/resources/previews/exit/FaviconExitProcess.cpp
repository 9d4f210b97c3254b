// A process that asks the application's preview controller for the favicons of many websites
// and ends while their downloads are still being made: the test of the previews runs it and
// checks that it ends cleanly.
//
//   quillary-test-favicon-exit <return|quit> <count> <website URL prefix>
//
// It ends as soon as the first answer arrives, when the other downloads are still starting
// requests on the download thread: "return" leaves main() without the application's
// aboutToQuit (as test programs do), "quit" goes through QCoreApplication::quit(), as the
// program does.

#include "../PreviewTestSupport.h"

#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>

#include <cstdio>

namespace {

// The threads of this process that download favicons or run their refresh loop (the names are
// cut to 15 bytes).
int faviconThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name == "Favicon downloa" || name == "Favicon refresh")
            ++count;
    }
    return count;
}

int run(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool counted = false;
    const int count = arguments.size() == 4 ? arguments[2].toInt(&counted) : 0;
    if (!counted || count < 1 || (arguments[1] != u"return" && arguments[1] != u"quit"))
        return 2;
    const bool quit = arguments[1] == u"quit";

    QEventLoop loop;
    bool answered = false;
    std::vector<std::shared_ptr<preview_test::FakeKind>> kinds;
    for (int i = 0; i < count; ++i) {
        kinds.push_back(std::make_shared<preview_test::FakeKind>(
            QUrl(arguments[3] + QString::number(i)), QStringLiteral("website_address")));
        PreviewController::shared()->loadPreview(
            kinds.back(), nullptr, QSizeF(32, 32), false, [&answered, &loop, quit](std::optional<QImage>) {
                if (std::exchange(answered, true))
                    return;
                std::fputs("answered\n", stdout);
                std::fflush(stdout);
                if (quit)
                    QCoreApplication::quit();
                else
                    loop.quit();
            });
    }
    if (quit)
        return app.exec();
    loop.exec();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const int result = run(argc, argv);
    if (result != 0)
        return result;
    // A joined QThread may still be a moment in the system's thread exit; a thread left running
    // stays for good.
    const QDeadlineTimer patience(std::chrono::seconds(30));
    while (faviconThreads() > 0 && !patience.hasExpired())
        QThread::msleep(10);
    if (const int left = faviconThreads()) {
        std::fprintf(stderr, "%d favicon threads still run after the application object\n", left);
        return 3;
    }
    return 0;
}
