// Installs a signed plug-in archive and kills itself (SIGKILL) right after the step it is
// told, as a crash or a kill -9 would end the program there.
//
//   plugin-update-killed <staging folder> <installed bundle> <public key> <signature> <archive> <step> [two-renames]
//
// Each step reached is printed on a line of its own before the kill.

#include "app/plugins/PluginUpdater.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 7 && arguments.size() != 8) {
        std::fputs("usage: plugin-update-killed STAGING BUNDLE KEY SIGNATURE ARCHIVE STEP [two-renames]\n", stderr);
        return 64;
    }
    QFile archive(arguments.at(5));
    if (!archive.open(QIODevice::ReadOnly))
        return 66;
    PluginUpdater::Request request;
    request.bundlePath = arguments.at(2);
    request.name = QStringLiteral("Tool");
    request.bundleIdentifier = QStringLiteral("org.example.tool");
    request.publicKey = arguments.at(3).toLatin1();
    request.shortVersion = QStringLiteral("1.0");
    request.buildVersion = QStringLiteral("1.00");
    PluginRelease release;
    release.shortVersion = QStringLiteral("2.0");
    release.buildVersion = QStringLiteral("2.00");
    release.edSignature = arguments.at(4).toLatin1();
    const int dieAt = arguments.at(6).toInt();
    const auto swap = arguments.size() == 8 && arguments.at(7) == QLatin1String("two-renames")
        ? PluginUpdater::Swap::twoRenames
        : PluginUpdater::Swap::exchangeWhereSupported;
    const auto result = PluginUpdater::installArchive(request, release, archive.readAll(),
        arguments.at(1),
        [dieAt](PluginUpdater::Step step) {
            std::printf("%d\n", static_cast<int>(step));
            std::fflush(stdout);
            if (static_cast<int>(step) == dieAt)
                ::kill(::getpid(), SIGKILL);
            return true;
        },
        PluginUpdater::configuration().limits, swap);
    return result ? 0 : 1;
}
