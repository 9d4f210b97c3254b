/*
 * Builds the rows of a popover menu from its items, back title and search text, and keeps the one
 * selected row that keys and pointer move. New items or a new text go through reloadItems(), which
 * refills the model and selects the first selectable row. Performing the selected row runs its
 * action, while going back is left to the delegate. Rows are positions in the list shown at the
 * moment and lose their meaning with a reload.
 */
#include "framework/foundation/PopoverMenuController.h"

#include "platform/Async.h"
#include "platform/Dispatch.h"

PopoverMenuController::PopoverMenuController(QObject *parent)
    : QObject(parent)
    , m_model(new PopoverMenuModel(this))
{
}

PopoverMenuController::~PopoverMenuController() = default;

int PopoverMenuController::searchAreaHeight() const
{
    return m_isSearchEnabled ? searchFieldTopMargin + searchFieldHeight + searchResultsTopMargin : 0;
}

PopoverMenuControllerDelegate *PopoverMenuController::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

void PopoverMenuController::setDelegate(PopoverMenuControllerDelegate *delegate)
{
    // This casts across to another base, so it succeeds only for a class that derives from both.
    // Where assertions are disabled, a delegate that is no QObject is stored as null.
    QObject *object = dynamic_cast<QObject *>(delegate);
    Q_ASSERT_X(!delegate || object, "PopoverMenuController", "a delegate must be a QObject");
    m_delegateObject = object;
    m_delegate = object ? delegate : nullptr;
}

void PopoverMenuController::setMenuItems(QList<PopoverMenuItemPointer> items, std::optional<QString> backTitle)
{
    m_currentMenuItems = std::move(items);
    m_currentBackButtonTitle = std::move(backTitle);
    // The search text stays as it was, so during a search this shows results and not the new list
    // itself.
    reloadItems();
}

void PopoverMenuController::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    reloadItems();
}

void PopoverMenuController::reloadItems()
{
    // The tracked row belongs to the old list; without this, releasing the mouse after a reload
    // could perform whatever item now has that number.
    m_trackedSelectionRow.reset();
    QList<PopoverMenuItemPointer> shown;
    if (m_searchText.isEmpty()) {
        if (m_currentBackButtonTitle) {
            shown = prependBackItem(*m_currentBackButtonTitle, m_currentMenuItems);
        } else {
            shown = m_currentMenuItems;
            m_currentBackItem.reset();
        }
    } else {
        // A text of blanks alone finds nothing and gets no label either, so the list is then
        // empty.
        shown = searchResults();
        m_currentBackItem.reset();
        // A search that finds nothing says so instead of leaving an empty box.
        if (shown.isEmpty() && !m_searchText.trimmed().isEmpty())
            shown.append(std::make_shared<LabelMenuItem>(tr("No matches for “%1”").arg(m_searchText.trimmed())));
    }
    // Cleared before the model changes, so code reacting to the new items does not find a row
    // number of the old ones.
    m_selectedRow.reset();
    m_model->setItems(std::move(shown));
    const std::optional<int> first = firstSelectableRow();
    m_selectedRow = first;
    // Sent even when the number is the same as before, because a different item may now stand in
    // that row.
    Q_EMIT selectedRowChanged(m_selectedRow);
    Q_EMIT itemsReloaded();
}

QList<PopoverMenuItemPointer> PopoverMenuController::prependBackItem(
    const QString &title, QList<PopoverMenuItemPointer> items)
{
    auto back = std::make_shared<BackMenuItem>();
    back->setTitle(title);
    // The item is shared and can outlive this controller, so the callback is bound to it through
    // whileAlive().
    back->setOnClick(platform::whileAlive(this, [this] { requestBack(); }));
    m_currentBackItem = back;
    items.prepend(back);
    return items;
}

QList<PopoverMenuItemPointer> PopoverMenuController::searchResults() const
{
    const QString query = m_searchText.trimmed().normalized(QString::NormalizationForm_C);
    if (query.isEmpty())
        return {};
    QList<TextPopoverMenuItemPointer> candidates;
    // Without a back title the candidates come from the provider, and there are none if it is not
    // set. With one, the search covers just the text items of the current list.
    if (!m_currentBackButtonTitle) {
        if (searchItemsProvider)
            candidates = searchItemsProvider();
    } else {
        for (const auto &item : m_currentMenuItems) {
            if (auto text = std::dynamic_pointer_cast<TextPopoverMenuItem>(item))
                candidates.append(text);
        }
    }
    QList<PopoverMenuItemPointer> results;
    // Both title and query are compared in composed form, so an accented letter matches however it
    // was typed. Null candidates are skipped.
    for (const auto &candidate : std::as_const(candidates)) {
        if (candidate
            && candidate->title().normalized(QString::NormalizationForm_C).contains(query, Qt::CaseInsensitive))
            results.append(candidate);
    }
    return results;
}

bool PopoverMenuController::canSelect(int row) const
{
    const PopoverMenuItemPointer item = m_model->itemAt(row);
    return item && item->canBeSelected();
}

PopoverMenuItemPointer PopoverMenuController::selectedItem() const
{
    return m_selectedRow ? m_model->itemAt(*m_selectedRow) : nullptr;
}

std::optional<int> PopoverMenuController::firstSelectableRow() const
{
    for (int row = 0; row < items().size(); ++row) {
        if (items().at(row)->canBeSelected())
            return row;
    }
    return std::nullopt;
}

void PopoverMenuController::selectRow(std::optional<int> row)
{
    // A row that cannot be selected clears the selection instead of keeping the former one.
    std::optional<int> selected = row && canSelect(*row) ? row : std::nullopt;
    if (selected == m_selectedRow)
        return;
    m_selectedRow = selected;
    Q_EMIT selectedRowChanged(m_selectedRow);
}

void PopoverMenuController::moveSelection(int direction)
{
    const int count = int(items().size());
    if (count == 0)
        return;
    // With nothing selected, the move starts from the first selectable row: for a label followed
    // by A and B, Down goes straight to B, while Up finds nothing above and selects A.
    const int start = m_selectedRow.value_or(firstSelectableRow().value_or(0));
    if (direction >= 1) {
        for (int row = start + 1; row < count; ++row) {
            if (canSelect(row))
                return selectRow(row);
        }
    } else {
        for (int row = start - 1; row >= 0; --row) {
            if (canSelect(row))
                return selectRow(row);
        }
    }
    // No selectable row lies in that direction, so the selection stays where it began; it does not
    // wrap round to the other end.
    selectRow(start);
}

void PopoverMenuController::selectRowUnderPointer(std::optional<int> row)
{
    if (row && canSelect(*row)) {
        m_trackedSelectionRow = row;
        selectRow(row);
    } else {
        // The highlight stays when the pointer leaves the rows, but releasing the mouse there must
        // perform nothing.
        m_trackedSelectionRow.reset();
    }
}

void PopoverMenuController::stopTracking(bool mouseIsUp)
{
    if (!mouseIsUp || !m_trackedSelectionRow)
        return;
    // Reset before performing, since the action may reload the items or call back into this
    // controller.
    m_trackedSelectionRow.reset();
    performSelectedItem();
}

void PopoverMenuController::performSelectedItem()
{
    const PopoverMenuItemPointer item = selectedItem();
    if (!item || !item->canBeSelected())
        return;
    // Copied before the dismiss signal, whose receivers may destroy this controller. From there on
    // the dismissing path uses local values alone.
    std::function<void()> action = item->onClick();
    if (item->dismissesMenu()) {
        Q_EMIT dismissRequested();
        // The item stays alive until its action has run, even when the menu is gone by then.
        platform::dispatchMain([item, action = std::move(action)] {
            if (action)
                action();
        });
        return;
    }
    if (action)
        action();
}

void PopoverMenuController::requestBack()
{
    if (auto *owner = delegate())
        owner->popoverMenuControllerDidRequestBack(*this);
}

bool PopoverMenuController::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The filter sees each key first, and its true answer keeps the key from everything below.
    if (keyFilter && keyFilter(key, modifiers))
        return true;
    const auto hasBackRow = [this] {
        for (const auto &item : items()) {
            if (item->kind() == PopoverMenuItem::Kind::back)
                return true;
        }
        return false;
    };
    switch (key) {
    case Qt::Key_F:
        // A plain F is left unhandled so that it can still be typed.
        if (!(modifiers & Qt::ControlModifier))
            return false;
        if (m_isSearchEnabled)
            Q_EMIT focusSearchFieldRequested();
        // Ctrl+F counts as handled even when search is off.
        return true;
    case Qt::Key_Up:
        moveSelection(-1);
        return true;
    case Qt::Key_Down:
        moveSelection(+1);
        return true;
    case Qt::Key_Right: {
        const PopoverMenuItemPointer item = selectedItem();
        // On other rows the key goes back to the caller unhandled.
        if (!item || item->kind() != PopoverMenuItem::Kind::subMenu)
            return false;
        performSelectedItem();
        return true;
    }
    case Qt::Key_Left:
        // Left accepts a back row found anywhere in the list, including one passed in with the
        // items; Escape below looks just at the one this controller added, which is absent during
        // a search.
        if (!hasBackRow())
            return false;
        requestBack();
        return true;
    case Qt::Key_Escape:
        if (!m_currentBackItem)
            return false;
        requestBack();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The key is consumed even when no row is selected.
        performSelectedItem();
        return true;
    default:
        return false;
    }
}
