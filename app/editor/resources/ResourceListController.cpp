/*
 * Holds the rows of one workspace, their selection and the commands that act on them. A command
 * turns its row number into an element when it runs and does nothing if there is none. Changes to
 * the list take a copy of the workspace's elements, edit it and give it back through
 * setElements(), while changes to one resource go through changeResource(), which frames them with
 * two notices. What needs a view, such as editing a name or showing a preview, leaves as a signal;
 * the delete question is a callback whose answer arrives later.
 */
#include "app/editor/resources/ResourceListController.h"

#include "app/core/ActionController.h"
#include "app/core/App.h"
#include "app/core/URLCommand.h"
#include "app/model/Separator.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/ResourceListModel.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "platform/Async.h"
#include "platform/FileManagerReveal.h"

#include <QItemSelectionModel>
#include <QTextBoundaryFinder>

namespace {

// Null for a missing resource, for one without a kind, and for one of another kind, so callers
// need a single test.
const WorkspaceActionActionType *pluginKind(const ActionPointer &resource)
{
    return resource ? dynamic_cast<const WorkspaceActionActionType *>(resource->type().get()) : nullptr;
}

// The first count user-perceived characters of the text, and how many it has in all.
std::pair<QString, int> leadingCharacters(const QString &text, int count)
{
    // Counting by grapheme keeps an accent or a joined emoji from being cut apart. For "abcd" and
    // a count of 2 the boundaries are 1, 2, 3 and 4: the cut is at 2, the loop counts on to 4, and
    // the answer is "ab" and 4.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype cut = text.size();
    while (finder.toNextBoundary() != -1) {
        ++seen;
        if (seen == count)
            cut = finder.position();
    }
    return {seen > count ? text.left(cut) : text, seen};
}

} // namespace

ResourceListController::ResourceListController(App &app, QObject *parent)
    : QObject(parent)
    , m_app(&app)
    , m_model(new ResourceListModel(&app.workspaceStore(), this))
    , m_selection(new QItemSelectionModel(m_model, this))
    , m_reveal([](const QUrl &url) { platform::FileManagerReveal::showItems({url}); })
{
    // Both signals are derived from the selection as it stands now, not from the ranges the model
    // reports, so listeners get the element itself.
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, [this] {
        const WorkspaceElementPointer selected = selectedElement();
        Q_EMIT selectedElementChanged(selected);
        Q_EMIT quickLookResourceChanged(quickLookResource());
    });
    // Removed rows leave the selection without a signal of its own when the selected row goes.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        // Qt sends rowsRemoved for removals but not for a model reset, so a reset does not count
        // as becoming empty.
        if (m_model->rowCount() == 0)
            Q_EMIT becameEmpty();
    });
}

ResourceListController::~ResourceListController() = default;

WorkspacePointer ResourceListController::workspace() const
{
    return m_model->workspace();
}

void ResourceListController::setWorkspace(const WorkspacePointer &workspace)
{
    // Setting the same workspace again keeps the selection.
    if (workspace == m_model->workspace())
        return;
    m_model->setWorkspace(workspace);
    m_selection->clear();
    Q_EMIT workspaceChanged();
    // Sent by hand, because clearing a selection that is already empty emits nothing and listeners
    // still have to let go of the former workspace's element. They may hear null twice.
    Q_EMIT selectedElementChanged(nullptr);
}

WorkspaceElementPointer ResourceListController::element(int row) const
{
    return m_model->element(m_model->index(row, 0));
}

// Null also for a row that holds no Action, such as a separator; commands meant for resources end
// there.
ActionPointer ResourceListController::resource(int row) const
{
    return std::dynamic_pointer_cast<Action>(element(row));
}

int ResourceListController::rowCount() const
{
    return m_model->rowCount();
}

std::optional<int> ResourceListController::selectedRow() const
{
    const QModelIndexList rows = m_selection->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().row();
}

WorkspaceElementPointer ResourceListController::selectedElement() const
{
    const std::optional<int> row = selectedRow();
    return row ? element(*row) : nullptr;
}

void ResourceListController::selectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    // An invalid row clears the selection. askToDelete() relies on this when it passes -1 for the
    // last remaining element.
    if (!index.isValid()) {
        m_selection->clear();
        return;
    }
    m_selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString ResourceListController::quickLookTitle(const QString &name)
{
    // A name of 15 characters is shown whole; one of 16 is shown as its first 15 and three dots.
    const auto [lead, count] = leadingCharacters(name, 15);
    const QString shown = count >= 16 ? lead + QStringLiteral("...") : name;
    return tr("Quick Look \"%1\"", "Resource list context menu; %1 is the resource's name").arg(shown);
}

ResourceListController::RowMenu ResourceListController::rowMenu(int row) const
{
    // Returned as it is for a separator or an empty row, with isResourceMenu not set here.
    RowMenu menu;
    const ActionPointer resource = this->resource(row);
    if (!resource || !m_app)
        return menu;
    // The workspace is looked up from the resource itself, and it decides below whether the
    // address can be copied.
    const WorkspacePointer holder = m_app->workspaceStore().workspace(*resource);
    if (!holder)
        return menu;
    menu.isResourceMenu = true;
    menu.markedLaunch = resource->launch();
    // A template's resources are never started by address.
    menu.copyURL = {!holder->isTemplate(), !holder->isTemplate()};
    menu.enableTitle = resource->isEnabled() ? tr("Disable", "Resource list context menu disable option")
                                             : tr("Enable", "Resource list context menu enable option");
    menu.quickLookTitle = quickLookTitle(resource->name());
    const bool previews = !resource->previewItemURL().isEmpty();
    menu.quickLook = {previews, previews};
    const bool reveals = resource->type() && resource->type()->canShowInFileManager();
    menu.showInFileManager = {reveals, reveals};
    // For other kinds editAction keeps its default. A plug-in's is on only if its application is
    // found and can edit the configuration.
    if (const WorkspaceActionActionType *plugin = pluginKind(resource)) {
        const std::optional<Application> application = plugin->application();
        const bool edits = application && application->canEditQuillaryConfiguration();
        menu.editAction = {edits, edits};
    }
    return menu;
}

void ResourceListController::changeResource(int row, const QString &key, const std::function<void(Action &)> &change)
{
    // Held for the whole change: an observer of the first notice may drop the row.
    const ActionPointer resource = this->resource(row);
    if (!resource)
        return;
    // The notices carry the same resource and key, one before the change and one after it, so an
    // observer can compare the old value with the new.
    Q_EMIT resourceWillChange(resource, key);
    // The resource tells its workspace, and the store saves it.
    change(*resource);
    Q_EMIT resourceDidChange(resource, key);
}

void ResourceListController::setLaunch(int row, Action::Launch launch)
{
    changeResource(row, QStringLiteral("launch"), [launch](Action &resource) { resource.setLaunch(launch); });
}

void ResourceListController::toggleAutomaticity(int row)
{
    // Announced under the same key as setLaunch(), so an observer of that key hears of both.
    changeResource(row, QStringLiteral("launch"),
        [](Action &resource) { resource.setIsAutomatic(!resource.isAutomatic()); });
}

void ResourceListController::toggleEnabled(int row)
{
    changeResource(row, QStringLiteral("isEnabled"),
        [](Action &resource) { resource.setIsEnabled(!resource.isEnabled()); });
}

void ResourceListController::run(int row)
{
    const ActionPointer resource = this->resource(row);
    if (!resource || !m_app)
        return;
    // Made at the first run and kept for the later ones.
    if (!m_actionController)
        m_actionController = ActionController::make(*m_app);
    m_actionController->runResource(resource);
}

void ResourceListController::editPluginConfiguration(int row)
{
    const ActionPointer resource = this->resource(row);
    if (m_app && pluginKind(resource))
        m_app->editPluginAction(resource);
}

void ResourceListController::rename(int row)
{
    // Only asks for the name to be edited; nothing is changed here.
    if (element(row))
        Q_EMIT editRequested(row);
}

void ResourceListController::duplicate(int row)
{
    const WorkspaceElementPointer original = element(row);
    const WorkspacePointer shown = workspace();
    if (!original || !shown)
        return;
    WorkspaceElementPointer copy;
    // Resources have a copy function of their own, which takes an argument; other elements use the
    // general one.
    if (const auto resource = std::dynamic_pointer_cast<Action>(original))
        copy = resource->copy(false);
    else
        copy = original->copyElement();
    if (!copy)
        return;
    // The copy goes to the end, not beside its original: duplicating row 1 of 4 rows asks for
    // index 4. It is then selected and its name opened for editing.
    insertElement(copy, rowCount(), true);
}

void ResourceListController::quickLook(int row)
{
    if (!element(row))
        return;
    // Must come first, since showQuickLook() works on the selected row.
    selectRow(row);
    showQuickLook();
}

void ResourceListController::copyURL(int row)
{
    if (const ActionPointer resource = this->resource(row))
        StartURLCommand::copyAddress(resource->id());
}

void ResourceListController::showInFileManager(int row)
{
    const ActionPointer resource = this->resource(row);
    if (!resource || !resource->type() || !m_reveal)
        return;
    // A kind may have no location to show, and then nothing happens.
    if (const std::optional<QUrl> location = resource->type()->fileManagerURL())
        m_reveal(*location);
}

void ResourceListController::deleteRow(int row)
{
    // The selection is left to the model here, as the row need not be the selected one;
    // deleteSelected() asks for it to be moved.
    if (const WorkspaceElementPointer asked = element(row))
        askToDelete(asked, row, false);
}

void ResourceListController::duplicateSelected()
{
    if (const std::optional<int> row = selectedRow())
        duplicate(*row);
}

void ResourceListController::deleteSelected()
{
    const std::optional<int> row = selectedRow();
    if (!row)
        return;
    if (const WorkspaceElementPointer asked = element(*row))
        askToDelete(asked, *row, true);
}

void ResourceListController::editSelectedPluginConfiguration()
{
    if (const std::optional<int> row = selectedRow())
        editPluginConfiguration(*row);
}

void ResourceListController::showQuickLook()
{
    if (const ActionPointer shown = quickLookResource())
        Q_EMIT quickLookRequested(shown);
}

ActionPointer ResourceListController::quickLookResource() const
{
    const auto resource = std::dynamic_pointer_cast<Action>(selectedElement());
    // A resource without a preview address counts as none, so the change signal then carries null.
    return resource && !resource->previewItemURL().isEmpty() ? resource : nullptr;
}

QString ResourceListController::deleteQuestionText(const WorkspaceElement &element) const
{
    if (qobject_cast<const Action *>(&element)) {
        const WorkspacePointer shown = workspace();
        if (shown && shown->isTemplate())
            return tr("Are you sure you want to delete this resource from the template?");
        return tr("Are you sure you want to delete this resource from the workspace?");
    }
    if (qobject_cast<const Separator *>(&element))
        return tr("Are you sure you want to delete this separator?");
    return tr("Are you sure you want to delete this object?");
}

void ResourceListController::askToDelete(const WorkspaceElementPointer &element, int row, bool moveSelection)
{
    // Keys are off while a question is open, so this test also keeps a second question from
    // starting.
    if (!m_deleteQuestion || !m_keysEnabled)
        return;
    // The answer acts on this element of this workspace, wherever its row is by then.
    const std::weak_ptr<WorkspaceElement> asked = element;
    const std::weak_ptr<Workspace> holder = workspace();
    setKeysEnabled(false);
    m_deleteQuestion(deleteQuestionText(*element), row,
        platform::whileAlive(this, [this, asked, holder, moveSelection](bool confirmed) {
            // Comes before the checks, so that a refusal or a vanished element also gives the keys
            // back.
            setKeysEnabled(true);
            const WorkspaceElementPointer target = asked.lock();
            const WorkspacePointer owner = holder.lock();
            if (!confirmed || !target || !owner)
                return;
            QList<WorkspaceElementPointer> elements = owner->elements();
            // The index is looked up afresh, because rows may have moved since the question was
            // asked.
            const qsizetype index = elements.indexOf(target);
            if (index < 0)
                return;
            if (moveSelection && owner == workspace()) {
                // The selection moves while the old rows still stand. Of three rows, deleting row
                // 2 selects row 1; deleting row 0 selects row 1, which then becomes row 0;
                // deleting a lone row passes -1 and clears the selection.
                const int count = int(elements.size());
                const int at = int(index);
                // The row before it keeps the selection; the first of several hands it to the next.
                selectRow(count < 2 || at > 0 ? at - 1 : 1);
            }
            elements.removeAt(index);
            owner->setElements(std::move(elements));
        }));
}

void ResourceListController::setKeysEnabled(bool enabled)
{
    if (enabled == m_keysEnabled)
        return;
    m_keysEnabled = enabled;
    Q_EMIT keysEnabledChanged(enabled);
}

void ResourceListController::pasteProposedResource(int index, const QMimeData &mimeData)
{
    const QList<ActionPointer> proposed = MultiActionTypeBuilder::buildActions(mimeData);
    // The proposals are built anew from the given data, so an index from an earlier offer may no
    // longer fit.
    if (index < 0 || index >= proposed.size())
        return;
    appendElement(proposed.at(index), true);
}

void ResourceListController::appendElement(const ActionPointer &action, bool edit)
{
    const WorkspacePointer shown = workspace();
    if (!action || !shown)
        return;
    // Set before the insertion, so that the resource already has its workspace as delegate when
    // the rows change and the name edit begins.
    action->setDelegate(shown.get());
    insertElement(action, rowCount(), edit);
}

void ResourceListController::insertSeparator(const std::shared_ptr<Separator> &separator, bool edit)
{
    const std::optional<int> selected = selectedRow();
    // Goes right below the selected row: with row 2 selected it becomes row 3, and without a
    // selection it goes to the end.
    insertElement(separator, selected ? *selected + 1 : rowCount(), edit);
}

void ResourceListController::insertElement(const WorkspaceElementPointer &element, int index, bool edit)
{
    const WorkspacePointer shown = workspace();
    if (!element || !shown)
        return;
    QList<WorkspaceElementPointer> elements = shown->elements();
    // One object is one row: an element offered twice is inserted once.
    if (elements.contains(element))
        return;
    // An index outside the list is moved to its nearest end: in a list of three, 9 becomes 3 and
    // -1 becomes 0.
    elements.insert(std::clamp<qsizetype>(index, 0, elements.size()), element);
    shown->setElements(std::move(elements));
    if (!edit)
        return;
    // Read back from the model instead of reusing the index, which may have been clamped. An
    // element the model does not show is not opened for editing.
    const int row = rowOf(element.get());
    if (row < 0)
        return;
    selectRow(row);
    Q_EMIT editRequested(row);
}

// Compares object identity, not content, and answers -1 when no row holds the element.
int ResourceListController::rowOf(const WorkspaceElement *element) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (this->element(row).get() == element)
            return row;
    }
    return -1;
}
