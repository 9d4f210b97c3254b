#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QAction;
class QIcon;
class QObject;
class QToolButton;
class QWidget;

namespace KivApp {

// The common commands of the maker's applications, each one action to put in a menu or on a
// button (a button shows it through QToolButton::setDefaultAction). Texts come from the
// module's translations; icons are icon-theme names. Showing a folder is the button of
// DataDirectoryView.

// "About <name>"; opens the host's About window, which brings itself to the front. With
// includeImage false the action has no icon.
QAction *makeAboutAction(std::function<void()> openAbout, bool includeImage, QObject *parent);
// The maker's pages, opened in the browser with the campaign items.
QAction *makeGetMoreAppsAction(QObject *parent);
QAction *makeNewsletterAction(QObject *parent);
QAction *makeSendFeedbackAction(QObject *parent);
// "Settings"; opens the host's settings window.
QAction *makeOpenSettingsAction(std::function<void()> openSettings, QObject *parent);
// A button showing only the given image that opens the host's settings window.
QToolButton *makeOpenSettingsImageButton(const QIcon &image, std::function<void()> openSettings, QWidget *parent);
// "Quit"; quits the application.
QAction *makeQuitAction(bool includeImage, QObject *parent);
// "Show in File Manager"; shows the item selected in the desktop's file manager.
QAction *makeShowInFileManagerAction(const QUrl &url, QObject *parent);

} // namespace KivApp
