#pragma once

#include <QString>

#include <array>
#include <utility>

// The notifications that other programs of the session can listen to; the object of each
// is the identifier of the workspace or resource concerned.
enum class QuillaryNotification {
    didStartWorkspace,
    didFinishWorkspace,
    didLaunchResource,
    didEnterWorkspace,
    didLeaveWorkspace,
};

constexpr auto rawValueTable(QuillaryNotification)
{
    using N = QuillaryNotification;
    return std::array {
        std::pair {N::didStartWorkspace, "QYDidStartWorkspace"},
        std::pair {N::didFinishWorkspace, "QYDidFinishWorkspace"},
        std::pair {N::didLaunchResource, "QYDidLaunchResource"},
        std::pair {N::didEnterWorkspace, "QYDidEnterWorkspace"},
        std::pair {N::didLeaveWorkspace, "QYDidLeaveWorkspace"},
    };
}

// Posts the notification with the identifier on the session's distributed notification
// centre, at once; false when it could not be sent (logged by the centre).
bool postNotification(QuillaryNotification notification, const QString &identifier);
