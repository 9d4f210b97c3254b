/*
 * Moves keyboard focus to the workspace list or the resource list that the provider hands out, and
 * leaves focus where it is when the provider or its view is missing.
 */
#include "app/core/FirstResponderController.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

namespace {

void makeFirstResponder(QAbstractItemView *view)
{
    view->setFocus(Qt::OtherFocusReason);
}

} // namespace

FirstResponderController::FirstResponderController(EditorListsProvider *app)
    : m_appObject(dynamic_cast<QObject *>(app))
    , m_app(app)
{
    Q_ASSERT_X(!app || m_appObject, "FirstResponderController", "the application object must be a QObject");
}

EditorListsProvider *FirstResponderController::app() const
{
    return m_appObject ? m_app : nullptr;
}

void FirstResponderController::focusWorkspaceList()
{
    const EditorListsProvider *provider = app();
    if (!provider)
        return;
    if (QAbstractItemView *table = provider->editorWorkspaceTableView())
        makeFirstResponder(table);
}

void FirstResponderController::focusResourceList()
{
    const EditorListsProvider *provider = app();
    if (!provider)
        return;
    QAbstractItemView *table = provider->editorResourceTableView();
    // Rows are counted under the view's root index, so a view rooted at an empty branch is passed
    // over even when its model has rows elsewhere.
    if (!table || !table->model() || table->model()->rowCount(table->rootIndex()) < 1)
        return;
    makeFirstResponder(table);
}
