/*
 * Puts release notes into a window of their own and links that window to the places that ask for
 * it. The controller owns the release list and the settings store and lends both to its finder and
 * to each window, so the window has to go first. showIfNeeded() asks the finder and showLatest()
 * asks the store; both end in show(), which replaces the window still open. The menu item and the
 * button call showLatest() through guarded pointers, so either may outlive the controller.
 */
#include "modules/KivWhatsNew/WhatsNewController.h"

#include "modules/KivUtilities/UpdateDetector.h"
#include "modules/KivWhatsNew/WhatsNewSettingsStore.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QStandardPaths>

#include "platform/Bundle.h"
#include "platform/WindowDecorations.h"
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace KivWhatsNew {

WhatsNewWindow::WhatsNewWindow(const Release &release, const ReleaseStore &store, WhatsNewSettingsStore &settingsStore,
    const WhatsNewView::Config &config, QWidget *parent)
    : QWidget(parent,
          Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_view(new WhatsNewView(release, config, &store, settingsStore, this))
{
    setObjectName(QStringLiteral("whatsNewWindow"));
    // Closing deletes the window, after which the controller's guarded pointer reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(WhatsNewView::titleText(config.appName.isEmpty() ? QGuiApplication::applicationDisplayName()
                                                                     : config.appName));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // The window follows the layout's size hint, so it grows or shrinks when the view moves to a
    // release with more or fewer changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_view, &WhatsNewView::dismissed, this, &QWidget::close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void WhatsNewWindow::showCentred()
{
    // The final size is needed before the position can be worked out. On an available area of 1920
    // by 1040 at the origin, a window of 600 by 400 lands at 660, 320.
    adjustSize();
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    // screenAt() gives null when the pointer is on no screen. With no primary screen either, the
    // window is shown without being moved.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // No title bar, so no title-bar buttons: Continue and Escape close the window, and its
    // view shows the title.
    winId();
    // windowHandle() is null until the native window exists, which the winId() call above brings
    // about.
    if (QWindow *handle = windowHandle())
        platform::WindowDecorations::showWithoutTitleBar(*handle);
    show();
    raise();
    activateWindow();
}

void WhatsNewWindow::showCentredModal()
{
    // Set before showing, since a change of modality has no effect on a window that is already
    // visible.
    setWindowModality(Qt::ApplicationModal);
    showCentred();
}

// The finder keeps references to this object's store and settings store, so its member is declared
// after them. The settings store must not be null, as it is dereferenced here.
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

std::unique_ptr<WhatsNewController> WhatsNewController::fromReleasesFile(KivUtilities::UpdateDetector &updateDetector,
    const QString &releasesFileName, std::unique_ptr<WhatsNewSettingsStore> settingsStore,
    WhatsNewView::Config viewConfig, QObject *parent)
{
    const QString fileName = releasesFileName + QStringLiteral(".json");
    QString path = QStringLiteral(":/") + fileName;
    if (!QFile::exists(path)) {
        // For a list named "notes", ":/notes.json" is tried first, then "<bundle
        // identifier>/notes.json" in the data folders. locate() returns an empty path when no
        // folder has it.
        path = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation, platform::Bundle::main().identifier + QLatin1Char('/') + fileName);
    }
    if (path.isEmpty())
        qFatal("File %s could not be found!", qPrintable(fileName));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("File %s could not be read", qPrintable(fileName));
    auto releases = Release::listFromJson(file.readAll());
    if (!releases)
        qFatal("File %s could not be decoded. Error: %s", qPrintable(fileName),
            qPrintable(releases.error().localizedDescription()));
    // The public store constructor sorts the list, so the file may hold its releases in a
    // different order, but a change identifier used twice stops the program here.
    return std::make_unique<WhatsNewController>(updateDetector, ReleaseStore(std::move(*releases)),
        std::move(settingsStore), std::move(viewConfig), parent);
}

// Meant for one call per start: the finder keeps its answer, so a second call shows the same
// release again, even after Continue. The timer holds a copy of the release and has the controller
// as its context, so a controller destroyed before the next turn cancels the display.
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
    // Does nothing when the window was already closed, as the guarded pointer is then null. The
    // release passed in must not belong to the old window, which is gone before it is read.
    delete m_window;
    m_window = new WhatsNewWindow(release, m_releaseStore, *m_settingsStore, m_viewConfig);
    m_window->showCentred();
}

void WhatsNewController::showLatest()
{
    if (const auto latest = m_releaseStore.latestRelease())
        show(*latest);
}

WhatsNewMenuItem::WhatsNewMenuItem(QObject *parent)
    : QAction(QCoreApplication::translate("KivWhatsNew", "What's New"), parent)
{
    setObjectName(QStringLiteral("whatsNewMenuItem"));
    setVisible(false);
    connect(this, &QAction::triggered, this, [this] {
        if (auto *controller = qobject_cast<WhatsNewController *>(m_controller.data()))
            controller->showLatest();
    });
}

void WhatsNewMenuItem::setController(QObject *controller)
{
    // Without this, the end of the former controller would hide the item while it serves the new
    // one.
    if (m_controller)
        disconnect(m_controller, &QObject::destroyed, this, nullptr);
    m_controller = controller;
    setVisible(qobject_cast<WhatsNewController *>(controller) != nullptr);
    // A command that would do nothing is not offered.
    if (controller)
        connect(controller, &QObject::destroyed, this, [this] { setVisible(false); });
}

WhatsNewButton::WhatsNewButton(WhatsNewController *controller, bool includeImage, QWidget *parent)
    : QPushButton(QCoreApplication::translate("KivWhatsNew", "What's New?"), parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("whatsNewButton"));
    // If the theme has neither symbol, the icon is null and the button shows its text alone.
    if (includeImage)
        setIcon(QIcon::fromTheme(QStringLiteral("newspaper"), QIcon::fromTheme(QStringLiteral("help-contents"))));
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->showLatest();
    });
}

} // namespace KivWhatsNew
