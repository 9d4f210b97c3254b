#pragma once

#include "modules/KivWhatsNew/ReleaseFinder.h"
#include "modules/KivWhatsNew/ReleaseStore.h"
#include "modules/KivWhatsNew/WhatsNewView.h"

#include <QObject>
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

} // namespace KivWhatsNew
