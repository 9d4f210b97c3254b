#include "app/browser/StatusItem.h"

#include "app/browser/Logging.h"
#include "app/browser/StatusItemMenuController.h"
#include "app/core/App.h"
#include "app/core/ClickOutsideAppEventObserver.h"
#include "platform/Bundle.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QSystemTrayIcon>

StatusItem::StatusItem(TrayAvailability trayAvailable)
    : m_trayAvailable(trayAvailable ? std::move(trayAvailable) : TrayAvailability(&QSystemTrayIcon::isSystemTrayAvailable))
{
}

StatusItem::~StatusItem()
{
    // The tray goes first: it refers to the menu.
    m_tray.reset();
}

QSystemTrayIcon *StatusItem::trayIcon() const
{
    return m_tray.get();
}

QMenu *StatusItem::contextMenu() const
{
    return m_menu.get();
}

QRect StatusItem::iconGeometry() const
{
    // Known for the XEmbed tray; a StatusNotifierItem host does not tell (empty).
    return m_tray ? m_tray->geometry() : QRect();
}

void StatusItem::attach(App &app)
{
    if (m_tray)
        return;
    m_app = &app;
    m_controller = std::make_unique<StatusItemMenuController>(
        app.workspaceStore(), app, [target = QPointer<App>(&app)] {
            return target ? target->startedWorkspace() : WorkspacePointer();
        });

    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("statusItemMenu"));
    m_menu->setAccessibleName(platform::Bundle::main().displayName);
    m_menu->installEventFilter(this);
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusItem::menuAboutToShow);
    connect(m_menu.get(), &QMenu::aboutToHide, this, [this] {
        if (m_app)
            setButtonHighlighted(m_app->services().searchWindow->isVisible());
    });
    connect(m_controller.get(), &StatusItemMenuController::startSectionTitleChanged, this, [this](const QString &title) {
        if (m_startSectionHeader)
            m_startSectionHeader->setText(title);
    });
    // A tray that draws the menu itself (a StatusNotifierItem host) may show the items it
    // was given without asking first: they follow the store while the menu is closed.
    connect(m_controller.get(), &StatusItemMenuController::menuChanged, this, [this] {
        if (m_menu && !m_menu->isVisible())
            rebuildMenu();
    });
    rebuildMenu();

    if (!m_trayAvailable()) {
        qCInfo(lcBrowser).noquote()
            << "No system tray in this session: the search window opens with the global shortcut, by running"
            << QCoreApplication::applicationName().toLower() << "again, or from the desktop's launcher";
    }
    QIcon icon = QIcon::fromTheme(platform::Bundle::main().identifier);
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/workspace-icons/workspace.png"));
    m_tray = std::make_unique<QSystemTrayIcon>(icon);
    m_tray->setToolTip(platform::Bundle::main().displayName);
    m_tray->setContextMenu(m_menu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Modifier keys held during the click change nothing.
        if (!m_app || reason != QSystemTrayIcon::Trigger)
            return;
        // The click lands on no window of ours: it must not count as one outside.
        m_app->outsideAppEventObserver().handleStatusItemClick(QCursor::pos());
        m_controller->toggleSearchWindow();
    });
    m_tray->show();
}

void StatusItem::menuAboutToShow()
{
    m_controller->menuWillOpen(QGuiApplication::queryKeyboardModifiers());
    rebuildMenu();
    setButtonHighlighted(true);
}

void StatusItem::rebuildMenu()
{
    m_menu->clear();
    for (const QPointer<QMenu> &submenu : std::as_const(m_submenus)) {
        if (submenu)
            submenu->deleteLater();
    }
    m_submenus.clear();
    m_startSectionHeader = nullptr;
    fill(*m_menu, m_controller->menu());
}

void StatusItem::fill(QMenu &menu, const QList<StatusMenuEntry> &entries)
{
    for (const StatusMenuEntry &entry : entries) {
        switch (entry.kind) {
        case StatusMenuEntry::Kind::separator:
            menu.addSeparator();
            break;
        case StatusMenuEntry::Kind::sectionHeader: {
            QAction *header = menu.addSection(entry.title);
            // A header is a title, not a choice; screen readers read its text.
            header->setEnabled(false);
            if (entry.isStartSectionHeader)
                m_startSectionHeader = header;
            break;
        }
        case StatusMenuEntry::Kind::submenu: {
            // Owned by the menu it opens from, so that it goes with the status item even when
            // no event loop runs after the last rebuild's deleteLater().
            auto *submenu = new QMenu(entry.title, &menu);
            submenu->setObjectName(QStringLiteral("allWorkspacesMenu"));
            submenu->installEventFilter(this);
            m_submenus.append(submenu);
            menu.addMenu(submenu);
            fill(*submenu, entry.children);
            break;
        }
        case StatusMenuEntry::Kind::command:
        case StatusMenuEntry::Kind::workspace: {
            QIcon icon;
            if (!entry.iconName.isEmpty())
                icon = QIcon::fromTheme(entry.iconName);
            else if (!entry.imagePath.isEmpty())
                icon = QIcon(entry.imagePath);
            QAction *action = menu.addAction(icon, entry.title);
            // No item of this menu has a keyboard shortcut, and a name's "&" is no mnemonic.
            if (entry.kind == StatusMenuEntry::Kind::workspace)
                action->setText(QString(entry.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
            connect(action, &QAction::triggered, this, [this, entry] {
                if (m_controller)
                    m_controller->perform(entry);
            });
            break;
        }
        }
    }
}

bool StatusItem::eventFilter(QObject *watched, QEvent *event)
{
    // Alt pressed or let go while the menu is open turns starting into editing and back.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Alt && m_controller) {
            Qt::KeyboardModifiers modifiers = key->modifiers();
            modifiers.setFlag(Qt::AltModifier, event->type() == QEvent::KeyPress);
            m_controller->modifiersChanged(modifiers);
        }
    }
    return QObject::eventFilter(watched, event);
}
