#include "app/browser/StatusItem.h"

#include "app/browser/Logging.h"
#include "app/browser/StatusItemIcons.h"
#include "app/browser/StatusItemMenuController.h"
#include "app/core/App.h"
#include "app/core/ApplicationIcon.h"
#include "app/core/ClickOutsideAppEventObserver.h"
#include "platform/Bundle.h"

#include <QCollator>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QSystemTrayIcon>

StatusItem::StatusItem(TrayAvailability trayAvailable)
    : m_trayAvailable(trayAvailable ? std::move(trayAvailable) : TrayAvailability(&QSystemTrayIcon::isSystemTrayAvailable))
    , m_icons(std::make_unique<StatusItemIcons>())
{
}

StatusItem::~StatusItem()
{
    // The tray goes first: it refers to the menu, which refers to its submenu.
    m_tray.reset();
    m_menu.reset();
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

    m_allWorkspacesMenu = std::make_unique<QMenu>(tr("All Workspaces"));
    m_allWorkspacesMenu->setObjectName(QStringLiteral("allWorkspacesMenu"));
    m_allWorkspacesMenu->installEventFilter(this);
    connect(m_allWorkspacesMenu.get(), &QMenu::aboutToShow, this, &StatusItem::allWorkspacesAboutToShow);

    // Changes only mark what they touch; the menus are made when they are about to show.
    connect(m_controller.get(), &StatusItemMenuController::menuChanged, this, [this] {
        m_menuStale = true;
        m_allWorkspacesStale = true;
    });
    connect(m_controller.get(), &StatusItemMenuController::workspaceEntryChanged, this, &StatusItem::workspaceEntryChanged);
    // Made once now, so that a host that shows the menu it was given without asking first
    // has one.
    rebuildMenu();

    if (!m_trayAvailable()) {
        qCInfo(lcBrowser).noquote()
            << "No system tray in this session: the search window opens with the global shortcut, by running"
            << QCoreApplication::applicationName().toLower() << "again, or from the desktop's launcher";
    }
    m_tray = std::make_unique<QSystemTrayIcon>(ApplicationIcon::statusItem());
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
    if (m_menuStale)
        rebuildMenu();
    setButtonHighlighted(true);
}

void StatusItem::allWorkspacesAboutToShow()
{
    if (m_allWorkspacesStale)
        rebuildAllWorkspaces();
}

void StatusItem::rebuildMenu()
{
    ++m_menuBuilds;
    m_menuStale = false;
    // The submenu is kept: clear() leaves its own action alone.
    m_menu->clear();
    m_startSectionHeader = nullptr;
    fill(*m_menu, m_controller->menu(StatusItemMenuController::Submenu::deferred));
    hideRepeatedSeparators(*m_menu);
}

void StatusItem::hideRepeatedSeparators(QMenu &menu)
{
    // A section header is a separator too (and the desktop's tray draws it as a bare line):
    // of the separators between two shown items only the last one shows, a header before the
    // line above it, and none at either end, so that a hidden or missing group never leaves
    // two lines in a row.
    QAction *pending = nullptr;
    bool itemBefore = false;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            if (pending)
                pending->setVisible(false);
            pending = action;
            continue;
        }
        if (!action->isVisible())
            continue;
        if (pending) {
            pending->setVisible(itemBefore);
            pending = nullptr;
        }
        itemBefore = true;
    }
    if (pending)
        pending->setVisible(false);
}

void StatusItem::rebuildAllWorkspaces()
{
    ++m_allWorkspacesBuilds;
    m_allWorkspacesStale = false;
    m_allWorkspacesMenu->clear();
    m_allWorkspacesRows.clear();
    const QList<StatusMenuEntry> rows = m_controller->allWorkspacesMenu();
    m_allWorkspacesRows.reserve(rows.size());
    for (const StatusMenuEntry &entry : rows) {
        QAction *action = addEntry(*m_allWorkspacesMenu, entry);
        if (const WorkspacePointer workspace = entry.workspace.lock())
            m_allWorkspacesRows.insert(workspace.get(), action);
    }
}

void StatusItem::workspaceEntryChanged(const WorkspacePointer &workspace, const QString &key)
{
    // The rows above the submenu are few (the started workspace, the three opened last): they
    // are made again when the menu next shows.
    m_menuStale = true;
    if (m_allWorkspacesStale || !workspace)
        return;
    // Whether it is listed at all.
    if (key == QLatin1String("isArchived") || key == QLatin1String("isTemplate")) {
        m_allWorkspacesStale = true;
        return;
    }
    // What a row shows: its name and its icon. Anything else (the last-open time every launch
    // sets, the note, the elements) leaves the submenu alone.
    const bool isIcon = key == QLatin1String("iconName") || key == QLatin1String("isCustomIcon");
    if (!isIcon && key != QLatin1String("name"))
        return;
    const QPointer<QAction> row = m_allWorkspacesRows.value(workspace.get());
    if (!row)
        return;
    const StatusMenuEntry entry = m_controller->workspaceEntry(workspace);
    if (isIcon) {
        setEntryIcon(*row, entry);
    } else {
        // Its own row takes the new name and moves to where the name sorts.
        m_allWorkspacesMenu->removeAction(row);
        row->setText(QString(entry.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        row->setData(entry.title);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        QAction *before = nullptr;
        for (QAction *other : m_allWorkspacesMenu->actions()) {
            if (collator.compare(entry.title, other->data().toString()) < 0) {
                before = other;
                break;
            }
        }
        m_allWorkspacesMenu->insertAction(before, row);
    }
}

void StatusItem::setEntryIcon(QAction &action, const StatusMenuEntry &entry)
{
    QIcon icon;
    if (!entry.iconName.isEmpty())
        icon = QIcon::fromTheme(entry.iconName);
    else if (!entry.imagePath.isEmpty())
        icon = m_icons->icon(entry.imagePath);
    action.setIcon(icon);
}

QAction *StatusItem::addEntry(QMenu &menu, const StatusMenuEntry &entry, QAction *before)
{
    auto *action = new QAction(&menu);
    setEntryIcon(*action, entry);
    // No item of this menu has a keyboard shortcut, and a name's "&" is no mnemonic.
    if (entry.kind == StatusMenuEntry::Kind::workspace) {
        action->setText(QString(entry.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setData(entry.title);
    } else {
        // A badge goes in the right-hand column, where shortcuts would be.
        action->setText(entry.badge.isEmpty() ? entry.title : entry.title + QLatin1Char('\t') + entry.badge);
    }
    connect(action, &QAction::triggered, this, [this, entry] {
        if (m_controller)
            m_controller->perform(entry);
    });
    menu.insertAction(before, action);
    return action;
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
        case StatusMenuEntry::Kind::submenu:
            // The one submenu, "All Workspaces", fills itself when it opens.
            m_allWorkspacesMenu->setTitle(entry.title);
            menu.addMenu(m_allWorkspacesMenu.get());
            break;
        case StatusMenuEntry::Kind::command:
        case StatusMenuEntry::Kind::workspace:
            addEntry(menu, entry);
            break;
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
