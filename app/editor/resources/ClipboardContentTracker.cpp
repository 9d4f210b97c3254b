/*
 * Reports changes of the clipboard's URLs and text to one callback. Both triggers, the clipboard's
 * own signal and the poll timer, lead to look(), which compares the content with what it saw last.
 * An empty callback is the mark of not tracking, so a late trigger ends there.
 */
#include "app/editor/resources/ClipboardContentTracker.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

ClipboardContentTracker::ClipboardContentTracker(QClipboard &clipboard, Configuration configuration, QObject *parent)
    : QObject(parent)
    , m_clipboard(&clipboard)
    , m_configuration(configuration)
{
    m_timer.setInterval(m_configuration.pollInterval);
    connect(&m_timer, &QTimer::timeout, this, &ClipboardContentTracker::look);
}

ClipboardContentTracker::~ClipboardContentTracker()
{
    stopTracking();
}

bool ClipboardContentTracker::platformAnnouncesChanges()
{
    const QString platform = QGuiApplication::platformName();
    return platform == u"xcb" || platform.startsWith(u"wayland");
}

void ClipboardContentTracker::startTracking(std::function<void()> onChange)
{
    // Dropping the former trigger first keeps a restart from leaving two at work; an empty
    // callback therefore just stops.
    stopTracking();
    if (!onChange)
        return;
    m_onChange = std::move(onChange);
    // A configured value wins; the platform is the fallback.
    if (m_configuration.followAnnouncements.value_or(platformAnnouncesChanges())) {
        m_announcements = connect(m_clipboard, &QClipboard::dataChanged, this, &ClipboardContentTracker::look);
        // What changed while nobody listened is noticed at once.
        QTimer::singleShot(0, this, [this] {
            // The tracking may have stopped before the event loop got here; the connection is then
            // empty.
            if (m_announcements)
                look();
        });
        return;
    }
    m_timer.start();
}

void ClipboardContentTracker::stopTracking()
{
    m_timer.stop();
    disconnect(m_announcements);
    m_announcements = {};
    m_onChange = nullptr;
}

void ClipboardContentTracker::look()
{
    if (!m_onChange)
        return;
    const QMimeData *data = m_clipboard->mimeData(QClipboard::Clipboard);
    QList<QUrl> urls;
    QStringList strings;
    if (data) {
        if (data->hasUrls())
            urls = data->urls();
        if (data->hasText())
            strings.append(data->text());
    }
    if (urls == m_lastURLs && strings == m_lastStrings)
        return;
    // Stored before the callback runs, so that a look() it sets off finds nothing new.
    m_lastURLs = std::move(urls);
    m_lastStrings = std::move(strings);
    // Taken as a copy: the callback may stop or restart the tracking.
    const std::function<void()> onChange = m_onChange;
    onChange();
}
