// Installs a signed plug-in archive and kills itself (SIGKILL) right after the step it is
// told, as a crash or a kill -9 would end the program there.
//
//   plugin-update-killed <staging folder> <installed bundle> <public key> <signature> <archive> <step>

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
    if (arguments.size() != 7) {
        std::fputs("usage: plugin-update-killed STAGING BUNDLE KEY SIGNATURE ARCHIVE STEP\n", stderr);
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
    const int dieAt = arguments.at(6).toInt();
    const auto result = PluginUpdater::installArchive(request, arguments.at(4).toLatin1(), archive.readAll(),
        arguments.at(1), [dieAt](PluginUpdater::Step step) {
            if (static_cast<int>(step) == dieAt)
                ::kill(::getpid(), SIGKILL);
            return true;
        });
    return result ? 0 : 1;
}
