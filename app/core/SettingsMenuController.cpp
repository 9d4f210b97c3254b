/*
 * Builds the two-entry menu, runs the given actions from it and shows the update state on the menu
 * and on an optional button. Changes in the plug-in store and in the update service both lead to
 * setAvailableUpdateCount(), the one place that rewrites the texts, the dot and the tool tip. The
 * button is only observed, not owned: it can be set after construction, be replaced or be
 * destroyed first, while the menu belongs to the controller.
 */
#include "app/core/SettingsMenuController.h"

#include "app/core/App.h"
#include "app/core/PluginUpdatesBadgeView.h"
#include "app/core/SoftwareUpdateService.h"
#include "app/resources/PluginUpdatesStore.h"
#include "platform/Async.h"

#include <QAbstractButton>
#include <QAction>

SettingsMenuController::Actions SettingsMenuController::defaultActions()
{
    return {
        [] { App::shared().openSettings(std::nullopt); },
        [] { App::shared().openWhatsNew(); },
    };
}

SettingsMenuController::Actions SettingsMenuController::actionsOf(App *app)
{
    // The lambdas hold a bare pointer, so each is wrapped to run only while the application object
    // exists.
    return {
        platform::whileAlive(app, [app] { app->openSettings(std::nullopt); }),
        platform::whileAlive(app, [app] { app->openWhatsNew(); }),
    };
}

SettingsMenuController::SettingsMenuController(Actions actions, QObject *parent)
    : QObject(parent)
    , m_actions(std::move(actions))
    , m_menu(std::make_unique<QMenu>())
{
    m_menu->setObjectName(QStringLiteral("menu"));
    m_settings = m_menu->addAction(tr("Settings…"));
    m_settings->setObjectName(QStringLiteral("openSettings"));
    m_whatsNew = m_menu->addAction(tr("What's New"));
    m_whatsNew->setObjectName(QStringLiteral("openWhatsNew"));
    connect(m_settings, &QAction::triggered, this, [this] {
        // An action left empty makes its entry do nothing; calling an empty std::function would
        // throw.
        if (m_actions.openSettings)
            m_actions.openSettings();
    });
    connect(m_whatsNew, &QAction::triggered, this, [this] {
        if (m_actions.openWhatsNew)
            m_actions.openWhatsNew();
    });
    // The count follows the plug-in update checks; the button's dot also an update of the
    // program itself.
    PluginUpdatesStore &updates = PluginUpdatesStore::shared();
    connect(&updates, &PluginUpdatesStore::availableUpdateVersionsChanged, this,
        [this, &updates] { setAvailableUpdateCount(updates.availableUpdateCount()); });
    // Passes the present count again: the number stays the same, but the dot is worked out anew
    // with the program's own update.
    connect(&SoftwareUpdateService::shared(), &SoftwareUpdateService::availableVersionChanged, this,
        [this] { setAvailableUpdateCount(m_updateCount); });
    // The signals tell only of later changes, so the count already known is taken over here.
    setAvailableUpdateCount(updates.availableUpdateCount());
}

SettingsMenuController::~SettingsMenuController() = default;

void SettingsMenuController::setButton(QAbstractButton *button)
{
    // Clicks on the former button must no longer open this menu.
    if (m_button)
        disconnect(m_button, nullptr, this, nullptr);
    m_button = button;
    if (!button)
        return;
    if (button->objectName().isEmpty())
        button->setObjectName(QStringLiteral("button"));
    if (button->accessibleName().isEmpty())
        button->setAccessibleName(tr("Settings"));
    // Taken before the call below can replace the tool tip, so that the button's own text returns
    // when the count is 0.
    m_buttonToolTip = button->toolTip();
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (m_button)
            showMenu(m_button);
    });
    // A new button has missed earlier changes, so the last known count is applied to it.
    setAvailableUpdateCount(m_updateCount);
}

QPoint SettingsMenuController::menuPosition(const QWidget &sender)
{
    // The point is in the sender's own coordinates first: for a button 24 high, (0, 24) is the
    // left end of its lower edge.
    return sender.mapToGlobal(QPoint(0, sender.height()));
}

void SettingsMenuController::showMenu(QWidget *sender)
{
    if (!sender)
        return;
    // popup() returns at once, unlike exec(); the choice arrives through the actions' triggered
    // signals.
    m_menu->popup(menuPosition(*sender));
}

void SettingsMenuController::setAvailableUpdateCount(int count)
{
    m_updateCount = std::max(0, count);
    // One update and several are two texts: the program ships no translation that would give
    // English its plural forms.
    m_settings->setText(m_updateCount == 1 ? tr("Settings…  (1 plug-in update)", "Settings menu item with the plug-in updates badge")
            : m_updateCount > 1
            ? tr("Settings…  (%n plug-in updates)", "Settings menu item with the plug-in updates badge", m_updateCount)
            : tr("Settings…"));
    // The menu entry is up to date by now even without a button; the rest concerns the button
    // alone.
    if (!m_button)
        return;
    // With 3 plug-in updates the dot gets 3; with none but a program update waiting it gets 1,
    // just to be visible; with neither it gets 0 and hides.
    PluginUpdatesBadgeView::attach(*m_button)->setCount(
        m_updateCount > 0 ? m_updateCount : SoftwareUpdateService::shared().isUpdateAvailable() ? 1 : 0);
    // The button says it too: in its tool tip, to screen readers, and as its "badge" property
    // for a button that draws one.
    m_button->setProperty("badge", m_updateCount > 0 ? QVariant(m_updateCount) : QVariant());
    m_button->setToolTip(m_updateCount == 1 ? tr("1 plug-in update available", "Settings button tool tip")
            : m_updateCount > 1 ? tr("%n plug-in updates available", "Settings button tool tip", m_updateCount)
                                : m_buttonToolTip);
    // Copies the tool tip just set, so it has to come after it.
    m_button->setAccessibleDescription(m_button->toolTip());
}
