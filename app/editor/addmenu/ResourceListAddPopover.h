#pragma once

#include "framework/controls/Popover.h"
#include "framework/controls/PopoverMenuView.h"
#include "framework/foundation/PopoverMenuController.h"

#include <QObject>
#include <QPointer>

#include <functional>

class AddWorkspaceElementMenuController;
class QWidget;

// The add menu under the resource list: a searchable popover menu beside the list's add
// button, filled from the add-element menu, with three levels below its top: "Shortcuts" (the
// user's shortcuts), "Actions" (resource kinds of plug-ins) and "Existing Separator". The
// popover is made anew for each opening, so each opening shows the current kinds, plug-ins
// and separators; it closes when an element has been added and before a plug-in's command
// runs.
class ResourceListAddPopover : public QObject, public PopoverMenuControllerDelegate
{
    Q_OBJECT

public:
    // `source` makes the rows and stays the owner's (the resource list's); the popover opens
    // beside `addButton`. Takes over the source's onDidAddElement and
    // onWillRunAddResourceCommand (both close the popover).
    ResourceListAddPopover(AddWorkspaceElementMenuController *source, QWidget *addButton, QObject *parent = nullptr);
    ~ResourceListAddPopover() override;

    // Opens the popover, or closes it when it is shown.
    void toggle();
    void show();
    void close();
    bool isShown() const;

    // While shown: the popover, its menu and the menu's view.
    Popover *popover() const { return m_popover; }
    PopoverMenuController *menu() const { return m_menu; }
    PopoverMenuView *view() const { return m_view; }

    // Fills the menu's top level (and makes this the menu's delegate and search source).
    void configureAddMenu(PopoverMenuController &menu);
    // Back from a level below: the top level again.
    void popoverMenuControllerDidRequestBack(PopoverMenuController &menu) override;

    // Whether the shortcuts tool is there, for the hint of an empty Shortcuts level.
    std::function<bool()> isShortcutsAppInstalled;

    // The back titles of the three levels.
    static QString shortcutsBackTitle() { return tr("Add Shortcut"); }
    static QString actionsBackTitle() { return tr("Add Action"); }
    static QString existingSeparatorBackTitle() { return tr("Existing Separator"); }

private:
    void showShortcuts(PopoverMenuController &menu, const PopoverMenuItemPointer &entry);
    void showShortcutRows(PopoverMenuController &menu, QList<PopoverMenuItemPointer> rows);

    QPointer<AddWorkspaceElementMenuController> m_source;
    QPointer<QWidget> m_addButton;
    QPointer<Popover> m_popover;
    QPointer<PopoverMenuController> m_menu;
    QPointer<PopoverMenuView> m_view;
    // The level entry opened last.
    PopoverMenuItemPointer m_clickedSubMenu;
};
