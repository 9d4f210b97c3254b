#pragma once

#include <QMenu>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QAction;
class QActionGroup;

// The menu of a pop-up that chooses the default file manager, kept in the setting
// "defaultFileManagerAppBundle": the desktop's own file manager (no choice of the user's, so
// that the registered default, the desktop's folder handler, shows), ForkLift, or any other
// application by its desktop-file id.
// The chosen item is the checked one. Main thread only.
class FileManagerAppsMenu : public QMenu
{
    Q_OBJECT

public:
    // Opens the open panel and returns at once; calls `chosen` with the path the user chose,
    // never when they cancelled.
    using ApplicationChooser = std::function<void(std::function<void(const QString &path)> chosen)>;

    // ForkLift's edition from a subscription store when the desktop knows it, else the
    // standalone one.
    static QString forkLiftBundleIdentifier();

    explicit FileManagerAppsMenu(QWidget *parent = nullptr);
    ~FileManagerAppsMenu() override;

    QAction *defaultFileManagerItem();
    QAction *forkLiftItem();

    // Rebuilds the items and checks the stored choice.
    void reloadItems();
    // Opens the open panel; a chosen application's identifier becomes the choice.
    void chooseApplication();
    void takeChosenApplication(const QString &path);
    // The item of the application at the first of the URLs; none when there is no URL or
    // nothing is at its path.
    QAction *makeItem(const QList<QUrl> &applicationUrls);

    void selectDefaultFileManager();
    void selectForkLift();
    void selectCustomApp();

    // The open panel's filter: folders (to move through them), desktop entries and
    // application bundles.
    static bool shouldEnableURL(const QUrl &url);

    // Replaces the open panel (tests).
    void setApplicationChooser(ApplicationChooser chooser) { m_chooser = std::move(chooser); }

private:
    void select(const std::optional<QString> &identifier);
    QAction *addSelectable(QAction *item);

    QAction *m_defaultFileManagerItem = nullptr;
    QAction *m_forkLiftItem = nullptr;
    QActionGroup *m_group = nullptr;
    ApplicationChooser m_chooser;
};
