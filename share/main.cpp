// quillary-share: the share target that file managers and browsers offer under "Open With".
// The first URL or path it is given becomes an add-resource request to the running Quillary
// (its Add Resource window opens); several become the Add Resources window. What was shared
// is checked first; anything unfit is refused with a message, and nothing is sent.

#include "platform/ApplicationService.h"
#include "platform/DataFile.h"
#include "share/ShareRequest.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // As every program of the project: a write past the file-size limit fails, never kills.
    platform::ignoreFileSizeLimitSignal();
    QCoreApplication application(argc, argv);
    const auto targets = share::targets(QCoreApplication::arguments().mid(1));
    if (!targets) {
        std::fprintf(stderr, "quillary-share: %s Nothing was shared.\n", qUtf8Printable(targets.error()));
        return 2;
    }
    // Quillary sits next to this program; it is started there when the bus cannot start it.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/quillary");
    QString failure;
    if (!platform::ApplicationService::deliverURLs({share::requestURL(*targets)}, program, &failure)) {
        std::fprintf(stderr, "quillary-share: %s\n", qUtf8Printable(failure));
        return 1;
    }
    return 0;
}
