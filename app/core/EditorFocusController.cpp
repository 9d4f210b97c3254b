#include "app/core/EditorFocusController.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

namespace {

void giveFocus(QAbstractItemView *view)
{
    view->setFocus(Qt::OtherFocusReason);
}

} // namespace

EditorFocusController::EditorFocusController(EditorListsProvider *app)
    : m_appObject(dynamic_cast<QObject *>(app))
    , m_app(app)
{
    Q_ASSERT_X(!app || m_appObject, "EditorFocusController", "the application object must be a QObject");
}

EditorListsProvider *EditorFocusController::app() const
{
    return m_appObject ? m_app : nullptr;
}

void EditorFocusController::focusWorkspaceList()
{
    const EditorListsProvider *provider = app();
    if (!provider)
        return;
    if (QAbstractItemView *table = provider->editorWorkspaceTableView())
        giveFocus(table);
}

void EditorFocusController::focusResourceList()
{
    const EditorListsProvider *provider = app();
    if (!provider)
        return;
    QAbstractItemView *table = provider->editorResourceTableView();
    if (!table || !table->model() || table->model()->rowCount(table->rootIndex()) < 1)
        return;
    giveFocus(table);
}
