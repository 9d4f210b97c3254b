#pragma once

#include "modules/KivWhatsNew/ReleaseFinder.h"
#include "modules/KivWhatsNew/ReleaseStore.h"
#include "modules/KivWhatsNew/WhatsNewView.h"

#include <QAction>
#include <QObject>
#include <QPushButton>
#include <QPointer>

#include <memory>

namespace KivUtilities {
class UpdateDetector;
}

namespace KivWhatsNew {

class WhatsNewSettingsStore;

// The What's New window: the view in a window that stays above the others, centred, with no
// title-bar buttons (Continue closes it; Escape closes it without marking the notes seen).
class WhatsNewWindow : public QWidget
{
    Q_OBJECT
public:
    WhatsNewWindow(const Release &release, const ReleaseStore &store, WhatsNewSettingsStore &settingsStore,
        const WhatsNewView::Config &config, QWidget *parent = nullptr);

    WhatsNewView *view() const { return m_view; }
    // Centres the window on the screen under the pointer and brings it to the front.
    void showCentred();
    // The same, modal for the whole application; returns at once (Continue or Escape ends it).
    void showCentredModal();

private:
    WhatsNewView *m_view;
};

// The entry of the release notes: once after an update (showIfNeeded) and on request
// (showLatest). Each display makes a new window, replacing the one before. Main thread.
class WhatsNewController : public QObject
{
    Q_OBJECT
public:
    WhatsNewController(KivUtilities::UpdateDetector &updateDetector, ReleaseStore releaseStore,
        std::unique_ptr<WhatsNewSettingsStore> settingsStore, WhatsNewView::Config viewConfig,
        QObject *parent = nullptr);
    ~WhatsNewController() override;

    // A controller over the release list the application ships as "<name>.json": a compiled-in
    // resource (":/<name>.json"), else a file of the application's data folders. A list that
    // is missing, unreadable or undecodable stops the program: it is the application's own.
    static std::unique_ptr<WhatsNewController> fromReleasesFile(KivUtilities::UpdateDetector &updateDetector,
        const QString &releasesFileName, std::unique_ptr<WhatsNewSettingsStore> settingsStore,
        WhatsNewView::Config viewConfig, QObject *parent = nullptr);

    const ReleaseStore &releaseStore() const { return m_releaseStore; }
    // The window of the last display; null before one or once it was closed.
    WhatsNewWindow *window() const { return m_window; }

    // Shows the release the finder picks, on the next turn of the event loop; nothing when
    // it picks none.
    void showIfNeeded();
    void show(const Release &release);
    // The latest release, seen or not; nothing for an empty store.
    void showLatest();

private:
    KivUtilities::UpdateDetector &m_updateDetector;
    ReleaseStore m_releaseStore;
    std::unique_ptr<WhatsNewSettingsStore> m_settingsStore;
    WhatsNewView::Config m_viewConfig;
    ReleaseFinder m_releaseFinder;
    QPointer<WhatsNewWindow> m_window;
};

// A menu command "What's New" that shows the latest notes of its controller; hidden while it
// has none (or the object given is not a WhatsNewController).
class WhatsNewMenuItem : public QAction
{
    Q_OBJECT

public:
    explicit WhatsNewMenuItem(QObject *parent = nullptr);
    QObject *controller() const { return m_controller; }
    void setController(QObject *controller);

private:
    QPointer<QObject> m_controller;
};

// A button "What's New?" (with a newspaper symbol unless includeImage is false) that shows
// the latest notes of its controller while that still exists.
class WhatsNewButton : public QPushButton
{
    Q_OBJECT

public:
    WhatsNewButton(WhatsNewController *controller, bool includeImage = true, QWidget *parent = nullptr);

private:
    QPointer<WhatsNewController> m_controller;
};

} // namespace KivWhatsNew
