#pragma once

#include "app/model/AbsoluteTime.h"

#include <QUrl>

#include <optional>

// Whether a preview was ever produced for one preview URL. Every kind whose preview URL equals
// it shares the record: the first image for the URL is made in icon mode, later ones are not.
// Main-thread state of the preview controller.
class PreviewStatus
{
public:
    explicit PreviewStatus(QUrl url)
        : m_url(std::move(url))
    { }

    const QUrl &url() const { return m_url; }

    // Available: since when (the first image after a time without one); otherwise none.
    bool isAvailable() const { return m_availableSince.has_value(); }
    std::optional<AbsoluteTime> availableSince() const { return m_availableSince; }

    // An image arrived: available from now on, keeping the time of the first one.
    void setAvailable(AbsoluteTime now)
    {
        if (!m_availableSince)
            m_availableSince = now;
    }
    // No image (the resource is missing, no generator takes the URL, or none was made).
    void setNotAvailable() { m_availableSince.reset(); }

private:
    const QUrl m_url;
    std::optional<AbsoluteTime> m_availableSince;
};
