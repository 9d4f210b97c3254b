/*
 * Serves the fixture's application with a real editor window and gives tests short ways to its
 * lists, split view and selection. serve() builds the application around a new window owner and
 * can be called again in a test for a fresh window. The columns come from factories: plain ones by
 * default, or recording ones that write the window's requests to the log. Accessors go through
 * owner on each call, so references taken before another serve() must not be used after it.
 */
#pragma once

#include "app/editor/window/EditorSelection.h"
#include "app/editor/window/EditorSplitView.h"
#include "app/editor/window/EditorWindow.h"
#include "app/editor/window/EditorWindowOwner.h"
#include "app/editor/window/SimpleColumns.h"
#include "tests/support/CoreTestSupport.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <memory>

// The least columns, recording the window's requests to them in the fixture's log.
class RecordingWorkspaceColumn : public SimpleWorkspaceColumn
{
public:
    RecordingWorkspaceColumn(const EditorContext &context, QWidget *parent, RecordingLog &log)
        : SimpleWorkspaceColumn(context, parent)
        , m_log(&log)
    { }
    // The request is only noted and the base class is not called, so the column does not change
    // its list. The same holds for the two overrides below.
    void showWorkspacesListMode() override { m_log->add(QStringLiteral("column:workspacesMode")); }
    void addWorkspace(bool isTemplate) override
    {
        m_log->add(isTemplate ? QStringLiteral("column:addTemplate") : QStringLiteral("column:addWorkspace"));
    }
    void toggleAddWorkspaceMenu() override { m_log->add(QStringLiteral("column:addMenu")); }

private:
    // Not owned, so the log has to outlive the column.
    RecordingLog *m_log;
};

class RecordingResourceColumn : public SimpleResourceColumn
{
public:
    RecordingResourceColumn(const EditorContext &context, QWidget *parent, RecordingLog &log)
        : SimpleResourceColumn(context, parent)
        , m_log(&log)
    { }
    // The index becomes part of the entry, so index 1 is logged as "column:paste 1".
    void pasteProposedResource(int index) override { m_log->add(QStringLiteral("column:paste %1").arg(index)); }

private:
    RecordingLog *m_log;
};

class RecordingElementColumn : public SimpleElementEditorColumn
{
public:
    RecordingElementColumn(const EditorContext &context, QWidget *parent, RecordingLog &log)
        : SimpleElementEditorColumn(context, parent)
        , m_log(&log)
    { }
    void reload() override
    {
        // Unlike the other recorded requests, a reload is also carried out, and it is logged once
        // the base class is done.
        SimpleElementEditorColumn::reload();
        m_log->add(QStringLiteral("column:reload"));
    }

private:
    RecordingLog *m_log;
};

// The factories hold the log by reference and run when the window is made, which may be long after
// this function returns, so the log must still exist then. Their order is workspace, resource,
// element.
inline EditorColumnFactories recordingColumns(RecordingLog &log)
{
    return EditorColumnFactories {
        [&log](const EditorContext &context, QWidget *parent) {
            return new RecordingWorkspaceColumn(context, parent, log);
        },
        [&log](const EditorContext &context, QWidget *parent) {
            return new RecordingResourceColumn(context, parent, log);
        },
        [&log](const EditorContext &context, QWidget *parent) {
            return new RecordingElementColumn(context, parent, log);
        },
    };
}

// The fixture's application object (CoreTestSupport.h: w-1 "Writing" with five resources,
// w-2 archived, w-3 a template, "ab cd" without elements) served by a real editor window
// whose columns are the given ones (the least ones unless a test chooses).
class EditorFixture : public FixtureAppTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because serve() needs the store.
        FixtureAppTest::SetUp();
        serve(EditorColumnFactories::simple());
    }
    void TearDown() override
    {
        // The application was given a reference to the store, so it is destroyed before the base
        // class cleans up.
        served.reset();
        FixtureAppTest::TearDown();
    }

    void serve(EditorColumnFactories factories)
    {
        // The old application and its window go before the new ones are made, so two never exist
        // side by side.
        served.reset();
        AppServices services = recordingServices(log);
        auto made = std::make_unique<EditorWindowOwner>(std::move(factories));
        // The plain pointer is taken before ownership moves into the services, since made is empty
        // afterwards.
        owner = made.get();
        services.editor = std::move(made);
        served = std::make_unique<App>(*store, std::move(services));
        // Owner and application need each other: the application is built with the owner inside
        // its services, and only then can the owner be told about it.
        owner->attach(*served);
        // Entries written while setting up are dropped, so a test can compare the whole log with
        // what it caused.
        log.entries.clear();
    }

    EditorWindow &window() const { return owner->window(); }
    EditorSplitView &split() const { return window().splitView(); }
    EditorSelection &selection() const { return split().selection(); }
    QAbstractItemView &workspaceList() const { return *split().workspaceListColumn()->tableView(); }
    QAbstractItemView &resourceList() const { return *split().resourceListColumn()->tableView(); }

    // The row of the list's model that shows the name; -1 when none does.
    static int rowNamed(const QAbstractItemView &list, const QString &name)
    {
        const QAbstractItemModel &model = *list.model();
        // The first match wins when several rows show the same name.
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row, 0).data(Qt::DisplayRole).toString() == name)
                return row;
        }
        return -1;
    }
    static void selectRow(QAbstractItemView &list, int row)
    {
        // ClearAndSelect makes the row both current and the only selected one, replacing any
        // earlier selection.
        list.selectionModel()->setCurrentIndex(list.model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
    static QString selectedName(const QAbstractItemView &list)
    {
        const QModelIndexList rows = list.selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : rows.first().data(Qt::DisplayRole).toString();
    }

    std::unique_ptr<App> served;
    // Owned by served through its services, so it is valid only as long as that application, and
    // serve() sets it anew.
    EditorWindowOwner *owner = nullptr;
};
