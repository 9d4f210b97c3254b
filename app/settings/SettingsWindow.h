#pragma once

#include "app/core/SettingsTab.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <map>

class QLabel;
class QListView;
class QStackedWidget;
class SettingsWindowController;

// Paints a sidebar row: icon, title and, when the row has one, the badge with its count at
// the trailing edge.
class SettingsSidebarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The settings window: the sidebar of the five tabs and, beside it, the selected tab's title
// over its page. Closing only hides it; it keeps its tab for the run and comes back centred on
// its screen at every opening. Its frame is kept across runs under "settingsWindowFrame"
// (screen coordinates): the next run opens it at that size on that screen, while the screen
// is still there and the size fits it. The pages are made when their tab is first shown;
// the Plugins page is made anew each time its tab is shown (it holds a model of its own).
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    using PageFactory = std::function<QWidget *(SettingsTab tab)>;

    SettingsWindow(SettingsWindowController &controller, PageFactory pages, QWidget *parent = nullptr);
    ~SettingsWindow() override;

    QListView *sidebar() const { return m_sidebar; }
    // The page shown now.
    QWidget *currentPage() const;
    QWidget *page(SettingsTab tab) const;
    QLabel *titleLabel() const { return m_title; }

    // Brings the window up in front, centred on the visible area of its screen.
    void present();

    // The settings key that keeps the window's last frame.
    static QString frameKey() { return QStringLiteral("settingsWindowFrame"); }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeUnsavedNotice();
    void restoreFrame();
    void saveFrame();
    void showTab(SettingsTab tab);
    void applyLevel(bool alwaysOnTop);

    SettingsWindowController *m_controller;
    PageFactory m_pages;
    QListView *m_sidebar;
    QLabel *m_title;
    QStackedWidget *m_detail;
    // Says, while it is so, that changes to the settings cannot be saved.
    QWidget *m_unsavedNotice = nullptr;
    std::map<SettingsTab, QPointer<QWidget>> m_made;
};
