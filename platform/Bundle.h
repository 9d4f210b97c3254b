#pragma once

#include <QString>

namespace platform {

// What the main bundle's information property list gives on the original platform: the
// identifier that names the data folder, bus name and desktop entry, the versions, the name
// and the copyright line.
struct Bundle
{
    QString identifier;
    QString shortVersion;
    QString buildVersion;
    QString displayName;
    QString copyright;

    static const Bundle &main();
    // Tests replace the main bundle's values; call before anything reads them.
    static void setMainForTesting(const Bundle &bundle);
};

} // namespace platform
