#pragma once

#include <QPointer>

class QAbstractItemView;

// What the focus operations need of the application object: the editor window's workspace
// list and resource list, each null while the editor has none. The application object
// implements it (and must be a QObject: the controller holds it weakly).
class EditorListsProvider
{
public:
    virtual ~EditorListsProvider() = default;
    virtual QAbstractItemView *editorWorkspaceTableView() const = 0;
    virtual QAbstractItemView *editorResourceTableView() const = 0;
};

// Puts the keyboard focus on the editor's workspace list or resource list: the list
// becomes its window's focus widget, which is what the window gives the keyboard to when it
// is active. Main thread only.
class EditorFocusController
{
public:
    // The application object, held weakly; it must be a QObject.
    explicit EditorFocusController(EditorListsProvider *app);
    virtual ~EditorFocusController() = default;

    virtual void focusWorkspaceList();
    // Only when the resource list has at least one row.
    virtual void focusResourceList();

private:
    EditorListsProvider *app() const;

    QPointer<QObject> m_appObject;
    EditorListsProvider *m_app = nullptr;
};
