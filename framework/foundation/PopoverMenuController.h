#pragma once

#include "framework/foundation/PopoverMenuItem.h"
#include "framework/foundation/PopoverMenuModel.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class PopoverMenuController;

// The owner of a menu with levels below the top: it puts the level above back (with
// setMenuItems) when the user asks to go back. Held weakly; must be a QObject.
class PopoverMenuControllerDelegate
{
public:
    virtual ~PopoverMenuControllerDelegate() = default;
    virtual void popoverMenuControllerDidRequestBack(PopoverMenuController &menu) = 0;
};

// The flow of a searchable popover menu, without widgets: the rows of the current level (a
// back row first inside a level below), filtered by the search text; the selected row, which
// only ever rests on a row that can be selected; moving it with the keys; choosing it.
//
// Search: a text that is not blank after trimming lists, in their order, the text items whose
// title contains it, ignoring case: at the top level those of searchItemsProvider, inside a
// level below that level's own text items. While searching, no back row is shown; a search
// that finds nothing shows one label saying so.
//
// Choosing a text or list-mode item asks the view to close (dismissRequested()) and runs the
// item's action on a later pass of the event loop; choosing any other item runs its action at
// once and keeps the menu open. Main thread.
class PopoverMenuController : public QObject
{
    Q_OBJECT

public:
    static constexpr int minimumPopoverWidth = 237;
    static constexpr int verticalMargin = 5;
    static constexpr int searchFieldHeight = 28;
    static constexpr int searchFieldHorizontalMargin = 8;
    static constexpr int searchFieldTopMargin = 6;
    static constexpr int searchResultsTopMargin = 4;
    static constexpr int maximumVisibleItemsCount = 20;

    explicit PopoverMenuController(QObject *parent = nullptr);
    ~PopoverMenuController() override;

    PopoverMenuModel *model() const { return m_model; }
    const QList<PopoverMenuItemPointer> &items() const { return m_model->items(); }

    // Whether the menu has a search field (true unless a variant turns it off).
    bool isSearchEnabled() const { return m_isSearchEnabled; }
    void setSearchEnabled(bool enabled) { m_isSearchEnabled = enabled; }
    // The height of the search area above the rows: 38 with a search field, else 0.
    int searchAreaHeight() const;

    PopoverMenuControllerDelegate *delegate() const;
    void setDelegate(PopoverMenuControllerDelegate *delegate);
    // The items searched at the top level.
    std::function<QList<TextPopoverMenuItemPointer>()> searchItemsProvider;
    // A variant's own keys, asked first; answers whether it took the key.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> keyFilter;

    // A level: its items and, inside a level below, the title of its back row. Reloads.
    void setMenuItems(QList<PopoverMenuItemPointer> items, std::optional<QString> backTitle = std::nullopt);
    const QList<PopoverMenuItemPointer> &currentMenuItems() const { return m_currentMenuItems; }
    const std::optional<QString> &currentBackButtonTitle() const { return m_currentBackButtonTitle; }
    // The back row shown now; none at the top level and while searching.
    std::shared_ptr<BackMenuItem> currentBackItem() const { return m_currentBackItem; }

    QString searchText() const { return m_searchText; }
    // Reloads when the text changed.
    void setSearchText(const QString &text);

    // Recomputes the rows from the level and the search text, selects the first row that can
    // be selected (none when there is none) and forgets the row under the pointer.
    void reloadItems();

    std::optional<int> selectedRow() const { return m_selectedRow; }
    PopoverMenuItemPointer selectedItem() const;
    std::optional<int> firstSelectableRow() const;
    // Selects the row; a row that is out of range or cannot be selected leaves no selection.
    void selectRow(std::optional<int> row);
    // One selectable row down (+1) or up (-1), skipping the others; no wrap-around.
    void moveSelection(int direction);

    // The pointer is over `row` (none: over no row): a row that can be selected becomes the
    // selection and the tracked row; elsewhere the tracked row is forgotten and the selection
    // stays.
    void selectRowUnderPointer(std::optional<int> row);
    std::optional<int> trackedSelectionRow() const { return m_trackedSelectionRow; }
    // A press ended (mouse up) or was dragged off: with the mouse up over a tracked row, that
    // row is chosen; otherwise nothing is.
    void stopTracking(bool mouseIsUp);

    void performSelectedItem();
    // Asks the delegate to go back a level (nothing without one).
    void requestBack();

    // A key pressed in the menu; answers whether the menu used it. Unused keys go on to the
    // view (Escape at the top level then closes the popover).
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    void selectedRowChanged(std::optional<int> row);
    // The rows were replaced (a level, a search): the view resizes.
    void itemsReloaded();
    void dismissRequested();
    void focusSearchFieldRequested();

private:
    QList<PopoverMenuItemPointer> prependBackItem(const QString &title, QList<PopoverMenuItemPointer> items);
    QList<PopoverMenuItemPointer> searchResults() const;
    bool canSelect(int row) const;

    PopoverMenuModel *m_model;
    bool m_isSearchEnabled = true;
    QPointer<QObject> m_delegateObject;
    PopoverMenuControllerDelegate *m_delegate = nullptr;
    std::shared_ptr<BackMenuItem> m_currentBackItem;
    QList<PopoverMenuItemPointer> m_currentMenuItems;
    std::optional<QString> m_currentBackButtonTitle;
    std::optional<int> m_trackedSelectionRow;
    std::optional<int> m_selectedRow;
    QString m_searchText;
};
