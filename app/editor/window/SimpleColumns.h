#pragma once

#include "app/editor/window/EditorColumns.h"

class QLabel;
class QListView;
class ResourceListModel;
class WorkspaceListModel;

// The least form of each editor column: a plain list of the active workspaces, a plain list
// of the selected workspace's elements, and the selected element's name. They keep the
// columns' contracts (EditorColumns.h), so the editor works whole before the full columns
// are built, and tests of the split view run against them.

class SimpleWorkspaceColumn : public WorkspaceColumn
{
    Q_OBJECT

public:
    SimpleWorkspaceColumn(const EditorContext &context, QWidget *parent = nullptr);

    QAbstractItemView *tableView() const override;
    bool selectWorkspace(const WorkspacePointer &workspace) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectionDidChange();

    EditorSelection *m_selection;
    EditorNavigation *m_navigation;
    WorkspaceListModel *m_model;
    QListView *m_view;
};

class SimpleResourceColumn : public ResourceColumn
{
    Q_OBJECT

public:
    SimpleResourceColumn(const EditorContext &context, QWidget *parent = nullptr);

    QAbstractItemView *tableView() const override;
    bool selectElement(const WorkspaceElementPointer &element) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectionDidChange();

    EditorSelection *m_selection;
    EditorNavigation *m_navigation;
    ResourceListModel *m_model;
    QListView *m_view;
};

class SimpleElementEditorColumn : public ElementEditorColumn
{
    Q_OBJECT

public:
    SimpleElementEditorColumn(const EditorContext &context, QWidget *parent = nullptr);

    void reload() override;
    // The text shown (tests).
    QString text() const;

private:
    EditorSelection *m_selection;
    QLabel *m_label;
};
