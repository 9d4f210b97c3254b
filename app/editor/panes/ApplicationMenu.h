#pragma once

#include "app/model/Application.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <optional>

class QUrl;

// Told which application the user chose in an ApplicationMenu: a value is an application
// chosen by hand, none the desktop's default. Panes adopt it; they must be QObjects.
class ApplicationMenuDelegate
{
public:
    virtual ~ApplicationMenuDelegate() = default;
    virtual void didSelect(const std::optional<Application> &application) = 0;
};

// The open-with menu of the editor panes: the applications that can open the resource's
// target, sorted by name, with a first entry "Default" standing for the desktop's default
// application and a last entry "Other..." that lets the user pick any application's desktop
// entry. A pane fills it in this order: reloadApplications() (or reloadFolderApplications()),
// insertDefaultItem(), select() with the application stored in the resource.
//
// Each application entry carries its application (applicationFor()); the default entry and
// "Other..." carry none. Main thread only.
class ApplicationMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ApplicationMenu(QWidget *parent = nullptr);
    ~ApplicationMenu() override;

    ApplicationMenuDelegate *applicationDelegate() const;
    // Held weakly; it must be a QObject.
    void setApplicationDelegate(ApplicationMenuDelegate *delegate);

    // The applications of the last look-up, each once, in the look-up's order.
    const QList<Application> &applications() const { return m_applications; }

    // Rebuilds the entries from the applications that can open the URL, or the wider list
    // that adds the applications opening any data or text (folders).
    void reloadApplications(const QUrl &url);
    void reloadFolderApplications(const QUrl &url);
    // Rebuilds the entries from a list of applications of the pane's own.
    void reloadApplications(const QList<Application> &applications);
    // Puts the "Default" entry, with the default application's icon, first.
    void insertDefaultItem(const Application &defaultApplication);
    // Chooses the entry of the application (none: the default entry) as the user would,
    // which reports it to the delegate. With an application no entry has (by path), nothing
    // happens.
    void select(const std::optional<Application> &application);

    // The entry title of an application: its name, with its version in parentheses when
    // another listed application of another path has the same name and it has a version.
    QString itemTitle(const Application &application) const;
    // The application an entry stands for; none for the default entry and "Other...".
    std::optional<Application> applicationFor(const QAction *item) const;
    QAction *defaultItem() const { return m_defaultItem; }
    QAction *otherItem() const { return m_otherItem; }
    // The entry chosen last; null before any.
    QAction *selectedItem() const { return m_selectedItem; }

    // "Other...": a file dialog on the desktop's application folders; a chosen application is
    // reported, listed and chosen.
    void chooseDidClick();
    // What the "Other..." dialog lets the user choose: a desktop entry, or an application bundle.
    static bool isChoosableApplication(const QString &path);

Q_SIGNALS:
    // An entry was chosen (by the user or through select()).
    void itemSelected(QAction *item);

private:
    void takeChosenApplication(const QString &path);
    void rebuild(QList<Application> applications);
    QAction *makeItem(const Application &application);
    void performDidClickApplication(QAction *item);
    void appendOtherItem();

    QPointer<QObject> m_delegateObject;
    ApplicationMenuDelegate *m_delegate = nullptr;
    QList<Application> m_applications;
    QList<std::pair<QPointer<QAction>, Application>> m_itemApplications;
    QPointer<QAction> m_defaultItem;
    QPointer<QAction> m_otherItem;
    QPointer<QAction> m_selectedItem;
};

// The pop-up button that shows an ApplicationMenu: its text and icon are the chosen entry's.
class ApplicationPopupButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ApplicationPopupButton(QWidget *parent = nullptr);
    void setApplicationMenu(ApplicationMenu *menu);
    ApplicationMenu *applicationMenu() const { return m_menu; }

private:
    void showItem(QAction *item);

    QPointer<ApplicationMenu> m_menu;
};
