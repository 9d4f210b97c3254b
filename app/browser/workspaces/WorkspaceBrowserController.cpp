/*
 * Turns settings, clicks and keys into the state that the list and the grid share. Settings come
 * in through readSettings and readForm, once at construction and again when valueChanged names one
 * of their keys, and go out as a sort on the proxy model or as styleChanged and formChanged. Row
 * numbers are rows of the sorted model, so workspace() maps them to the source before it looks a
 * workspace up. Clicks and keys become a Choice, which perform hands to the actions object; while
 * none is set, nothing is opened, started or edited.
 */
#include "app/browser/workspaces/WorkspaceBrowserController.h"

#include "app/browser/workspaces/WorkspaceBrowserModel.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/models/WorkspaceListModel.h"
#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"

#include <QItemSelectionModel>

namespace {

std::optional<Sortable::SortDescriptor> descriptor(WorkspaceBrowserController::Sorting sorting)
{
    using S = WorkspaceBrowserController::Sorting;
    switch (sorting) {
    case S::name:
        return Sortable::nameSortDescriptor();
    case S::numberOfRuns:
        return Sortable::numberOfRunsSortDescriptor();
    case S::lastOpen:
        return Sortable::lastOpenSortDescriptor();
    case S::none:
        break;
    }
    return std::nullopt;
}

} // namespace

WorkspaceBrowserController::WorkspaceBrowserController(
    WorkspaceStore &store, platform::UserDefaults &settings, QObject *parent)
    : QObject(parent)
    , m_settings(&settings)
    , m_workspaces(new WorkspaceListModel(store, WorkspaceListModel::Filter::active, this))
    , m_model(new WorkspaceBrowserModel(*m_workspaces, this))
    , m_selection(new QItemSelectionModel(m_model, this))
{
    // Signals sent during these two calls reach no one, as nobody can have connected yet, so a
    // view has to ask for style() and form() when it is built.
    readSettings();
    readForm();
    connect(&settings, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == rawValue(QuillaryDefaultsKey::sorting) || key == rawValue(QuillaryDefaultsKey::browserStyle))
            readSettings();
        else if (key == rawValue(QuillaryDefaultsKey::browserViewStyle))
            readForm();
    });
    // The selection is the choice, not the current row: a screen reader's action on a row only
    // selects it.
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, [this] {
        // Clearing the selection arrives here too; selectedRow() is then -1 and no signal goes
        // out.
        if (const int row = selectedRow(); row >= 0)
            Q_EMIT selectedRowChanged(row);
    });
}

WorkspaceBrowserController::~WorkspaceBrowserController() = default;

QAbstractItemModel *WorkspaceBrowserController::model() const
{
    return m_model;
}

void WorkspaceBrowserController::readSettings()
{
    bool ok = false;
    const int stored = m_settings->value(rawValue(QuillaryDefaultsKey::sorting)).toInt(&ok);
    // The range is checked before the cast, so a Sorting outside the enum cannot arise: a stored 2
    // gives numberOfRuns, while 4, -1, a missing value or text that is no number gives none.
    const Sorting sorting = ok && stored >= 0 && stored <= int(Sorting::lastOpen) ? Sorting(stored) : Sorting::none;
    setSorting(sorting);
    const BrowserStyle style = BrowserStyle::fromSetting(m_settings->value(rawValue(QuillaryDefaultsKey::browserStyle)));
    if (style != m_style) {
        m_style = style;
        Q_EMIT styleChanged();
    }
}

void WorkspaceBrowserController::setSorting(Sorting sorting)
{
    // Both the remembered value and the model's descriptor have to match before the work is
    // skipped. With nothing stored, none meets none at construction and the model stays in its
    // source order without a sort.
    if (sorting == m_sorting && m_model->sortDescriptor() == descriptor(sorting))
        return;
    m_sorting = sorting;
    m_model->setSortDescriptor(descriptor(sorting));
}

void WorkspaceBrowserController::readForm()
{
    bool ok = false;
    const int stored = m_settings->value(rawValue(QuillaryDefaultsKey::browserViewStyle)).toInt(&ok);
    // Only a stored 1 gives the grid; 0, 2 and a missing value all give the list.
    const Form form = ok && stored == 1 ? Form::grid : Form::list;
    if (form == m_form)
        return;
    m_form = form;
    Q_EMIT formChanged();
}

void WorkspaceBrowserController::setForm(Form form)
{
    if (form == m_form)
        return;
    // The setting is the form's one record; reading it back switches.
    m_settings->setValue(rawValue(QuillaryDefaultsKey::browserViewStyle), form == Form::grid ? 1 : 0);
    // If setValue reports the change at once, readForm has already run and m_form equals form
    // here. Otherwise the switch happens now, and a later report finds nothing to change, so
    // formChanged goes out once either way.
    if (form != m_form) {
        m_form = form;
        Q_EMIT formChanged();
    }
}

void WorkspaceBrowserController::selectInitialRow()
{
    const std::optional<int> row = m_actions ? m_actions->initialSelectionRow() : std::nullopt;
    // An owner's row that is out of range clears the selection instead of falling back to row 0,
    // and so does row 0 in an empty model.
    selectRow(row.value_or(0));
}

void WorkspaceBrowserController::editSelected()
{
    if (m_actions)
        m_actions->editWorkspace(selectedWorkspace());
}

int WorkspaceBrowserController::selectedRow() const
{
    const QModelIndexList selected = m_selection->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

WorkspacePointer WorkspaceBrowserController::workspace(int row) const
{
    // The -1 that selectedRow() returns without a selection ends here as a null workspace, so
    // callers can pass it on unchecked.
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return m_workspaces->workspace(m_model->mapToSource(m_model->index(row, 0)));
}

int WorkspaceBrowserController::row(const WorkspacePointer &workspace) const
{
    if (!workspace)
        return -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (this->workspace(row) == workspace)
            return row;
    }
    return -1;
}

WorkspacePointer WorkspaceBrowserController::selectedWorkspace() const
{
    return workspace(selectedRow());
}

void WorkspaceBrowserController::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        m_selection->clear();
        return;
    }
    m_selection->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

WorkspaceBrowserController::Choice WorkspaceBrowserController::clickChoice(Qt::KeyboardModifiers modifiers) const
{
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const QVariant withClick = m_settings->value(rawValue(QuillaryDefaultsKey::openWorkspaceWithClick));
    // Only a stored boolean counts, not a 1 or the text "true". Tested before Alt alone, so with
    // the setting on an Alt click starts as well instead of editing.
    if ((withClick.typeId() == QMetaType::Bool && withClick.toBool()) || (alt && ctrl))
        return Choice::start;
    return alt ? Choice::edit : Choice::open;
}

WorkspaceBrowserController::Choice WorkspaceBrowserController::keyChoice(int key, Qt::KeyboardModifiers modifiers)
{
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Down)
        return Choice::none;
    if (alt && ctrl)
        return Choice::start;
    if (alt)
        return Choice::edit;
    // Alt is ruled out by now. Return opens with or without Ctrl, but Down needs it: plain Down
    // falls through to none, and handleKey then leaves the key to the view.
    if (ctrl || key != Qt::Key_Down)
        return Choice::open;
    return Choice::none;
}

void WorkspaceBrowserController::clickRow(int row, Qt::KeyboardModifiers modifiers)
{
    if (!workspace(row))
        return;
    perform(clickChoice(modifiers), row);
}

bool WorkspaceBrowserController::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const int row = selectedRow();
    if (!workspace(row))
        return false;
    const Choice choice = keyChoice(key, modifiers);
    if (choice == Choice::none)
        return false;
    perform(choice, row);
    return true;
}

void WorkspaceBrowserController::perform(Choice choice, int row)
{
    // Looked up here again because a row's menu can call this directly, without the checks in
    // clickRow and handleKey.
    const WorkspacePointer chosen = workspace(row);
    if (!chosen || !m_actions)
        return;
    switch (choice) {
    case Choice::open:
        m_actions->openWorkspace(chosen, row);
        break;
    case Choice::start:
        m_actions->startWorkspace(chosen);
        break;
    case Choice::edit:
        m_actions->editWorkspace(chosen);
        break;
    case Choice::none:
        break;
    }
}
