/*
 * Builds ready-made QAction objects for menus and buttons: about, web pages, settings, quit and
 * showing a file. A factory translates its text, picks a theme icon where one is wanted and
 * connects triggered() to a host callback, a page launch or a platform call. The parent passed in
 * owns the result, and the connected lambdas hold copies of what they need, so nothing has to
 * outlive the call but that parent.
 */
#include "modules/KivApp/StandardActions.h"

#include "modules/KivApp/AppInfo.h"
#include "platform/FileManagerReveal.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QToolButton>

namespace KivApp {

namespace {

// Looks the text up in the "KivApp" context; without a translation the source text itself comes
// back. The comment tells apart equal source texts with different meanings.
QString text(const char *source, const char *comment = nullptr)
{
    return QCoreApplication::translate("KivApp", source, comment);
}

// Shared by the three web page commands. The page is captured by value, as the lambda runs long
// after this call has returned.
QAction *pageAction(const QString &title, const QString &iconName, KivoraURLs page, QObject *parent)
{
    auto *action = new QAction(QIcon::fromTheme(iconName), title, parent);
    QObject::connect(action, &QAction::triggered, action, [page] { launch(page); });
    return action;
}

} // namespace

QAction *makeAboutAction(std::function<void()> openAbout, bool includeImage, QObject *parent)
{
    auto *action = new QAction(text("About %1", "MenuBar Menu Item").arg(AppInfo::name()), parent);
    action->setObjectName(QStringLiteral("aboutAction"));
    if (includeImage)
        action->setIcon(QIcon::fromTheme(QStringLiteral("help-about")));
    // The callback moves into the connection and lives as long as the action does. An empty one
    // leaves the command visible but without effect.
    QObject::connect(action, &QAction::triggered, action, [openAbout = std::move(openAbout)] {
        if (openAbout)
            openAbout();
    });
    return action;
}

QAction *makeGetMoreAppsAction(QObject *parent)
{
    return pageAction(text("Get More Apps"), QStringLiteral("system-software-install"), KivoraURLs::moreApps, parent);
}

QAction *makeNewsletterAction(QObject *parent)
{
    return pageAction(text("Join Newsletter"), QStringLiteral("mail-message-new"), KivoraURLs::newsletter, parent);
}

QAction *makeSendFeedbackAction(QObject *parent)
{
    return pageAction(text("Send Feedback"), QStringLiteral("mail-send"), KivoraURLs::sendFeedback, parent);
}

QAction *makeOpenSettingsAction(std::function<void()> openSettings, QObject *parent)
{
    auto *action = new QAction(QIcon::fromTheme(QStringLiteral("preferences-system")),
        text("Settings", "Button / menu item to open app' Settings window"), parent);
    action->setObjectName(QStringLiteral("openSettingsAction"));
    QObject::connect(action, &QAction::triggered, action, [openSettings = std::move(openSettings)] {
        if (openSettings)
            openSettings();
    });
    return action;
}

QToolButton *makeOpenSettingsImageButton(const QIcon &image, std::function<void()> openSettings, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    // The button owns the action, so both are destroyed together; the given image then replaces
    // the theme icon.
    QAction *action = makeOpenSettingsAction(std::move(openSettings), button);
    action->setIcon(image);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    // With only the icon drawn, the title reaches assistive tools through this name.
    button->setAccessibleName(action->text());
    return button;
}

QAction *makeQuitAction(bool includeImage, QObject *parent)
{
    auto *action = new QAction(text("Quit"), parent);
    action->setObjectName(QStringLiteral("quitAction"));
    if (includeImage)
        action->setIcon(QIcon::fromTheme(QStringLiteral("application-exit")));
    // Through the event loop's own quit, so that whatever is open ends first.
    QObject::connect(action, &QAction::triggered, action, [] { QCoreApplication::quit(); });
    return action;
}

QAction *makeShowInFileManagerAction(const QUrl &url, QObject *parent)
{
    auto *action = new QAction(QIcon::fromTheme(QStringLiteral("system-file-manager")), text("Show in File Manager"), parent);
    action->setObjectName(QStringLiteral("showInFileManagerAction"));
    QObject::connect(action, &QAction::triggered, action, [url] { platform::FileManagerReveal::showItems({url}); });
    return action;
}

} // namespace KivApp
