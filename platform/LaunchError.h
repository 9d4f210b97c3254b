#pragma once

#include "platform/Error.h"

#include <QString>

namespace platform {

// Why the desktop could not open something, as an Error: GIO's own error (its domain, code
// and message) or one of ours, in the domain ownDomain(), when there was nothing to launch.
struct LaunchError
{
    enum Code {
        NotFound = 1, // no application or program at the given place
        NoHandler = 2, // nothing is registered to open the URL or type
        StartFailed = 3, // the program could not be started
    };

    static QString ownDomain() { return QStringLiteral("quillary.launch"); }
    static Error own(Code code, QString message) { return Error(ownDomain(), code, std::move(message)); }
};

} // namespace platform
