#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QClipboard;

// How a ClipboardContentTracker looks at the clipboard.
struct ClipboardTrackingConfiguration
{
    std::chrono::milliseconds pollInterval {500};
    // Whether to follow the clipboard's own change signal; none: as the platform allows.
    std::optional<bool> followAnnouncements;
};

// Notices when the clipboard's URLs or text change, for offers built from what it holds.
//
// Where the platform announces clipboard changes (X11, Wayland), the tracker follows
// QClipboard::dataChanged and looks once when it starts; elsewhere it looks every poll
// interval. Either way the callback runs once per change of the URL or text content, never
// for the same content again; what was seen last survives stopping and starting, and both
// start empty, so a clipboard holding anything counts as a change at the first look.
//
// Main-thread object.
class ClipboardContentTracker : public QObject
{
    Q_OBJECT

public:
    using Configuration = ClipboardTrackingConfiguration;

    explicit ClipboardContentTracker(QClipboard &clipboard, Configuration configuration = {}, QObject *parent = nullptr);
    ~ClipboardContentTracker() override;

    // Whether the running platform announces changes of the clipboard made by other programs.
    static bool platformAnnouncesChanges();

    // Starts (again) with the callback; one tracking at a time.
    void startTracking(std::function<void()> onChange);
    void stopTracking();
    bool isTracking() const { return bool(m_onChange); }
    // Whether it looks by the clock (the platform does not announce changes).
    bool isPolling() const { return m_timer.isActive(); }

private:
    void look();

    QClipboard *m_clipboard;
    Configuration m_configuration;
    QTimer m_timer;
    QMetaObject::Connection m_announcements;
    std::function<void()> m_onChange;
    QList<QUrl> m_lastURLs;
    QStringList m_lastStrings;
};
