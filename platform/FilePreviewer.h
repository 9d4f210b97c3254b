#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace platform {

// The desktop's own file previewer, where the session offers one on the session bus (GNOME's
// "org.gnome.NautilusPreviewer": ShowFile(uri, window id, close-if-shown) on the object
// /org/gnome/NautilusPreviewer; another bus name may carry the same interface). Nothing here waits
// for the bus: whether the previewer is there is asked without blocking, and every answer
// arrives later on the main thread, at the latest after the time-outs below. A previewer that
// is not running but that the bus can start counts as there.
class FilePreviewer : public QObject
{
    Q_OBJECT

public:
    static QString defaultServiceName() { return QStringLiteral("org.gnome.NautilusPreviewer"); }

    explicit FilePreviewer(QString serviceName = defaultServiceName(), QObject *parent = nullptr);
    ~FilePreviewer() override;

    // How long asking the bus whether the previewer is there may take; no answer by then
    // counts as no previewer.
    std::chrono::milliseconds ownerTimeout() const { return m_ownerTimeout; }
    void setOwnerTimeout(std::chrono::milliseconds timeout) { m_ownerTimeout = timeout; }
    // How long the previewer may take to take a file (it may be started for it).
    std::chrono::milliseconds showTimeout() const { return m_showTimeout; }
    void setShowTimeout(std::chrono::milliseconds timeout) { m_showTimeout = timeout; }

    // Whether the previewer is on the bus or can be started by it.
    void checkAvailable(std::function<void(bool available)> answer);
    // Shows the local file over the window (an X11 window id; 0 where there is none). With
    // closeIfShown a previewer that shows this file already closes it instead. The answer
    // tells whether the previewer took the file: false without a previewer, on a time-out,
    // an error, or for anything but a local file (nothing is sent then).
    void showFile(const QUrl &file, quint32 windowId, bool closeIfShown, std::function<void(bool shown)> answer);

    // Closes the file in a previewer that shows it: sent at once, nothing awaited, and no
    // previewer is started for it. Also safe as the last word of an owner going away.
    void closeFile(const QUrl &file, quint32 windowId);

private:
    void sendShowFile(const QUrl &file, quint32 windowId, bool closeIfShown, std::function<void(bool)> answer);

    QString m_serviceName;
    std::chrono::milliseconds m_ownerTimeout = std::chrono::milliseconds(500);
    std::chrono::milliseconds m_showTimeout = std::chrono::seconds(5);
};

} // namespace platform
