#include "modules/KivWhatsNew/WhatsNewController.h"

#include "modules/KivUtilities/UpdateDetector.h"
#include "modules/KivWhatsNew/WhatsNewSettingsStore.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace KivWhatsNew {

WhatsNewWindow::WhatsNewWindow(const Release &release, const ReleaseStore &store, WhatsNewSettingsStore &settingsStore,
    const WhatsNewView::Config &config, QWidget *parent)
    : QWidget(parent,
          Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_view(new WhatsNewView(release, config, &store, settingsStore, this))
{
    setObjectName(QStringLiteral("whatsNewWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(WhatsNewView::titleText(config.appName.isEmpty() ? QGuiApplication::applicationDisplayName()
                                                                     : config.appName));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_view, &WhatsNewView::dismissed, this, &QWidget::close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void WhatsNewWindow::showCentred()
{
    adjustSize();
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

WhatsNewController::WhatsNewController(KivUtilities::UpdateDetector &updateDetector, ReleaseStore releaseStore,
    std::unique_ptr<WhatsNewSettingsStore> settingsStore, WhatsNewView::Config viewConfig, QObject *parent)
    : QObject(parent)
    , m_updateDetector(updateDetector)
    , m_releaseStore(std::move(releaseStore))
    , m_settingsStore(std::move(settingsStore))
    , m_viewConfig(std::move(viewConfig))
    , m_releaseFinder(m_updateDetector, m_releaseStore, *m_settingsStore)
{
}

WhatsNewController::~WhatsNewController()
{
    // The window refers to the store and the settings store this controller owns.
    delete m_window;
}

void WhatsNewController::showIfNeeded()
{
    const std::optional<Release> release = m_releaseFinder.releaseToDisplay();
    if (!release)
        return;
    // After start-up has finished its turn, so the window comes up over what start-up shows.
    QTimer::singleShot(0, this, [this, release = *release] { show(release); });
}

void WhatsNewController::show(const Release &release)
{
    delete m_window;
    m_window = new WhatsNewWindow(release, m_releaseStore, *m_settingsStore, m_viewConfig);
    m_window->showCentred();
}

void WhatsNewController::showLatest()
{
    if (const auto latest = m_releaseStore.latestRelease())
        show(*latest);
}

} // namespace KivWhatsNew
