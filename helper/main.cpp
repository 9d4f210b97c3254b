// quillary-helper: what the login item starts. It asks Quillary to start (or, when it runs,
// only tells it) that this launch comes from the login, so that it opens no window, and ends.
// It links nothing of the program but the platform layer: the URL is all that passes.

#include "platform/ApplicationService.h"
#include "platform/DataFile.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    // As every program of the project: a write past the file-size limit fails, never kills.
    platform::ignoreFileSizeLimitSignal();
    QCoreApplication application(argc, argv);
    // Quillary sits next to its helper; it is started there when the bus cannot start it.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/quillary");
    QString failure;
    if (!platform::ApplicationService::deliverURLs({QStringLiteral("quillary://run-from-helper")}, program, &failure)) {
        std::fprintf(stderr, "quillary-helper: %s\n", qUtf8Printable(failure));
        return 1;
    }
    return 0;
}
