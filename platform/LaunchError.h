#pragma once

#include <QString>

#include <expected>

namespace platform {

// Why the desktop could not open something: GIO's own error (its domain, code and
// message) or one of ours when there was nothing to launch.
struct LaunchError
{
    enum Code {
        NotFound = 1, // no application or program at the given place
        NoHandler = 2, // nothing is registered to open the URL or type
        StartFailed = 3, // the program could not be started
    };

    // "quillary.launch" for our own codes; GIO's error domain otherwise.
    QString domain;
    int code = 0;
    QString message;

    static QString ownDomain() { return QStringLiteral("quillary.launch"); }
    static LaunchError own(Code code, QString message) { return {ownDomain(), code, std::move(message)}; }
};

template<typename T>
using LaunchResult = std::expected<T, LaunchError>;

} // namespace platform
