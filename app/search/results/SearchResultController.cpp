/*
 * Turns the search text into rows, keeps a row selected, and opens, runs or edits what the
 * selected or the clicked row stands for. A new text passes through a delayed updater to
 * debouncedUpdate() and on to updateResults(); store changes and the index becoming ready lead to
 * updateResults() as well. Keyboard and row actions start from selectedItem(), menu actions from
 * clickedItem(), and both end in shared helpers such as runResource(), openInEditor() and
 * editPlugin(). m_lastSelectedItem links an action to later updates, which select that item again.
 * The host and the application may be absent, so actions test for them.
 */
#include "app/search/results/SearchResultController.h"

#include "app/core/ActionController.h"
#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/URLCommand.h"
#include "app/core/WorkspaceController.h"
#include "app/model/DataChangeAnalyser.h"
#include "app/models/search/SearchCommandParser.h"
#include "app/models/search/SearchCommandVariationAdapter.h"
#include "app/models/search/SearchIndex.h"
#include "app/models/search/SearchResultsModel.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "framework/foundation/DelayedActionController.h"
#include "framework/foundation/StringEnum.h"
#include "platform/Event.h"
#include "platform/FileManagerReveal.h"
#include "platform/UserDefaults.h"


namespace {

using namespace platform::ModifierFlag;

// The modifier flags that say which keys are held (the low bits carry device details).
constexpr quint64 deviceIndependentFlags = 0xffff0000ULL;

// One shared bit is enough, so other held keys do not matter here, unlike in isExactlyCommand().
bool has(quint64 flags, quint64 flag)
{
    return (flags & flag) != 0;
}

// The mask drops the low 16 bits, which would otherwise spoil the comparison. Command together
// with Option gives false, since the remaining bits must equal Command alone.
bool isExactlyCommand(quint64 flags)
{
    return (flags & deviceIndependentFlags) == Command;
}

// The application's settings of the matcher; the defaults without an application.
FuzzyMatcherOptions matcherOptions(const App *app)
{
    return app ? app->fuzzyMatcherOptions() : FuzzyMatcherOptions();
}

// The program's index serves a controller of the program's store; another store (a tool, a
// test) has an index of its own, owned by the controller.
bool sharedIndex(App *app, const WorkspaceStore &store)
{
    return app && &app->workspaceStore() == &store;
}

// Null for no resource, for a resource without a type and for another kind, so callers can test
// the result alone.
const WorkspaceActionActionType *pluginKind(const ActionPointer &resource)
{
    return resource ? dynamic_cast<const WorkspaceActionActionType *>(resource->type().get()) : nullptr;
}

const ShortcutActionType *shortcutKind(const ActionPointer &resource)
{
    return resource ? dynamic_cast<const ShortcutActionType *>(resource->type().get()) : nullptr;
}

} // namespace

// The index feeds the model and the model feeds the selection, so they have to be initialised in
// that order. An index made here has the controller as its parent and goes with it; the
// application's shared one is only pointed to.
SearchResultController::SearchResultController(WorkspaceStore &store, std::weak_ptr<SearchCommandSource> commands,
    App *app, platform::UserDefaults &settings, AlertPresenter &alerts, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_commands(std::move(commands))
    , m_app(app)
    , m_settings(&settings)
    , m_alerts(&alerts)
    , m_index(sharedIndex(app, store) ? &app->searchIndex() : new SearchIndex(store, matcherOptions(app), this))
    , m_model(new SearchResultsModel(m_index, this))
    , m_selection(new QItemSelectionModel(m_model, this))
    , m_reveal([](const QUrl &url) { platform::FileManagerReveal::showItems({url}); })
{
    readSorting();
    // A new sorting is applied to the listed rows at once, without a new search. With this as the
    // context, the connection ends with the controller.
    connect(&settings, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == rawValue(QuillaryDefaultsKey::sorting)) {
            readSorting();
            updateSortDescriptors();
        }
    });
    store.dataChangeDelegates().add(this);
    connect(m_index, &SearchIndex::ready, this, &SearchResultController::indexBecameReady);
    // The rows are made anew under the selection at every update: both tell.
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &SearchResultController::selectionStateChanged);
    connect(this, &SearchResultController::resultsUpdated, this, &SearchResultController::selectionStateChanged);
    // Fills the list now if the index is ready; otherwise it leaves a note in m_waiting, and
    // indexBecameReady() does the work later.
    updateResults();
}

void SearchResultController::indexBecameReady()
{
    // The note is cleared before the update runs, not after: an update that finds the index
    // unready again leaves a new note, which a later reset would wipe out.
    switch (std::exchange(m_waiting, Waiting::nothing)) {
    case Waiting::nothing:
        return;
    case Waiting::results:
        updateResults();
        return;
    case Waiting::debouncedUpdate:
        debouncedUpdate();
        return;
    }
}

SearchResultController::~SearchResultController() = default;

SearchIndex &SearchResultController::index() const
{
    return *m_index;
}

void SearchResultController::readSorting()
{
    bool ok = false;
    // A missing or non-numeric setting fails the conversion and gives 0, which
    // updateSortDescriptors() takes as no descriptor.
    const int value = m_settings->value(rawValue(QuillaryDefaultsKey::sorting)).toInt(&ok);
    m_sortingIndex = ok ? value : 0;
}

// Stores the text at once but updates the rows later, through the updater. Between the two,
// m_searchText is already new while the model still shows rows of the old text.
void SearchResultController::setSearchText(const std::optional<QString> &text)
{
    // Two absent texts are equal, but an absent and an empty one are not: going from none to ""
    // still schedules an update, though both list everything.
    const bool equal = (text && m_searchText && *text == *m_searchText) || (!text && !m_searchText);
    m_searchText = text;
    if (equal)
        return;
    if (!m_updater) {
        // The updater is the controller's own and goes with it: a pending update never runs
        // after the controller.
        m_updater = std::make_unique<DelayedActionController>(
            QStringLiteral("search results"), double(m_updateDelay.count()) / 1000.0, [this] { debouncedUpdate(); });
    }
    m_updater->perform();
}

// For changes the controller makes itself, such as a completed command or a cancelled search. The
// signal is sent even when the text is the same, and an absent text is told as an empty one.
void SearchResultController::setSearchTextFromHere(const std::optional<QString> &text)
{
    setSearchText(text);
    Q_EMIT searchTextChanged(text.value_or(QString()));
}

void SearchResultController::debouncedUpdate()
{
    if (!m_index)
        return;
    // The whole step is put off, not only the search, because the sorting and the selection of the
    // first row belong to it.
    if (!m_index->isReady()) {
        m_waiting = Waiting::debouncedUpdate;
        return;
    }
    updateSortDescriptors();
    updateResults();
    // A new text moves the selection to the first row, over whatever updateResults() restored. An
    // update caused by a store change does not come through here and keeps the selected item.
    if (m_model->rowCount() > 0)
        selectRow(0);
}

// Chooses the order of the rows for an empty search. With a text it only clears the descriptor, so
// that the matcher's order stands, and returns without rearranging.
void SearchResultController::updateSortDescriptors()
{
    if (!isSearchTextEmpty()) {
        m_model->setSortDescriptor(std::nullopt);
        return;
    }
    switch (m_sortingIndex) {
    case 0:
        m_model->setSortDescriptor(std::nullopt);
        break;
    case 1:
        m_model->setSortDescriptor(Sortable::nameSortDescriptor());
        break;
    case 2:
        m_model->setSortDescriptor(Sortable::numberOfRunsSortDescriptor());
        break;
    case 3:
        m_model->setSortDescriptor(Sortable::lastOpenSortDescriptor());
        break;
    default:
        // An unknown order keeps the one in use.
        break;
    }
    // Applies the order to the rows already in the model, which matters when the setting changes
    // and no new search follows.
    m_model->rearrange();
}

// Rebuilds the rows, then settles the selection, the message and the signal, in that order. Runs
// after typing, after relevant store changes and when a waited-for index is ready.
void SearchResultController::updateResults()
{
    // The program's index prepares its texts in the background: the rows (and a text typed
    // meanwhile, in the matcher's order) follow once it is ready, and the message waits too.
    if (!m_index)
        return;
    if (!m_index->isReady()) {
        // A waiting debounced update is not replaced by this lesser note: it calls updateResults()
        // too, and also sorts and selects the first row.
        if (m_waiting == Waiting::nothing)
            m_waiting = Waiting::results;
        return;
    }
    const QString text = m_searchText.value_or(QString());
    // The selected item stays selected when it is still listed.
    const std::optional<SearchResultItem> selected = selectedItem();
    // Held weakly: an object destroyed while the rows are replaced reads as null, and the step
    // that selects it again is skipped.
    const QPointer<QObject> keep = selected ? selected->object() : nullptr;
    // Cleared for every kind of text, so that a command or an empty search keeps no matches from
    // the search before.
    m_workspaceMatches.clear();
    m_resourceMatches.clear();
    // Three ways to fill the model: no text lists the whole snapshot, a text whose first character
    // after spaces and tabs is a colon lists commands, any other is matched. So " :a" is a
    // command, while " a" is matched with its space.
    if (text.isEmpty()) {
        m_model->setWorkspaces(m_index->snapshot());
    } else if (SearchCommandParser::trimmedSpacesAndTabs(text).startsWith(QLatin1Char(':'))) {
        // The parser reads the text as typed, leading spaces included.
        const SearchCommandParser parser(m_commands, FuzzyMatcher(m_index->options()));
        QList<SearchResultItem> items;
        for (SearchCommandVariation &variation : parser.parse(text))
            items.append(SearchResultItem::commandRow(
                std::make_shared<SearchCommandVariationAdapter>(std::move(variation))));
        m_model->setItems(std::move(items));
    } else {
        // Searched as typed: white space counts.
        const FuzzyPattern pattern(text, m_index->options());
        // Taken once and held to the end of the branch: the matches are found in this snapshot's
        // texts, so the model must get the same snapshot to build rows from them.
        const std::shared_ptr<const SearchSnapshot> snapshot = m_index->snapshot();
        m_workspaceMatches = FuzzyMatcher::search(pattern, snapshot->workspaceTexts);
        m_resourceMatches = FuzzyMatcher::search(pattern, snapshot->actionTexts);
        m_model->setMatches(snapshot, m_workspaceMatches, m_resourceMatches);
    }

    if (keep) {
        // The item may sit in another row now, or in none, which gives -1; the selection is then
        // left to the steps below.
        const int row = m_model->row(keep);
        if (row >= 0)
            m_selection->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    }
    // Comes after the kept selection and so wins over it: the item last opened or run is preferred
    // while it is listed.
    restoreLastSelection();
    // The list is never left without a selection while it has rows.
    if (!m_selection->hasSelection() && m_model->rowCount() > 0)
        m_selection->setCurrentIndex(m_model->index(0), QItemSelectionModel::ClearAndSelect);
    updateUserMessage();
    // Sent last, so that listeners find the rows, the selection and the message already up to
    // date.
    Q_EMIT resultsUpdated();
}

// Selects the item of the last action again, if it has a row, and asks the view to scroll there.
// The remembered item is not cleared here, so it counts for later updates too.
void SearchResultController::restoreLastSelection()
{
    if (!m_lastSelectedItem)
        return;
    const int row = m_model->row(m_lastSelectedItem);
    if (row < 0)
        return;
    m_selection->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    Q_EMIT scrollToRow(row);
}

// With a text, only an empty list gets a message. Without one, the message depends on why the list
// is empty: no archived workspace gives the hint to create the first, while three archived ones
// give the text with "3" in it. It must run after the model has its new rows.
void SearchResultController::updateUserMessage()
{
    if (!isSearchTextEmpty()) {
        setUserMessage(m_model->rowCount() == 0 ? tr("Nothing Found") : QString());
        return;
    }
    if (m_model->rowCount() > 0) {
        setUserMessage(QString());
        return;
    }
    qsizetype archived = 0;
    if (m_store) {
        for (const WorkspacePointer &workspace : m_store->workspaces()) {
            if (workspace->isArchived())
                ++archived;
        }
    }
    if (archived == 0)
        setUserMessage(tr("Click Edit to create your first workspace"));
    else
        setUserMessage(
            tr("There are no workspaces.\nHowever, it looks like you have %1 archived ones.").arg(archived));
}

void SearchResultController::setUserMessage(const QString &message)
{
    if (message == m_userMessage)
        return;
    m_userMessage = message;
    Q_EMIT userMessageChanged(message);
}

void SearchResultController::workspaceStoreDidChange(WorkspaceStore &, QObject *changed, const QString &key)
{
    // A change told after the program's index went (a note pane committing its last text as
    // the window goes at the end of the run) has no rows left to update.
    if (!m_index)
        return;
    // The store tells its delegates before its row-level signal: the index takes the change first.
    m_index->noteChange(changed, key);
    if (DataChangeAnalyser::isRelevantChange(changed, key))
        updateResults();
}

// The topmost selected row whatever order the selection model lists them in; -1 when nothing is
// selected.
int SearchResultController::selectedRow() const
{
    const QModelIndexList rows = m_selection->selectedRows();
    int first = -1;
    for (const QModelIndex &index : rows) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

std::optional<SearchResultItem> SearchResultController::selectedItem() const
{
    return m_model->item(selectedRow());
}

// A row outside the list is ignored and leaves the selection alone. ClearAndSelect keeps a single
// row selected.
void SearchResultController::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_selection->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    Q_EMIT scrollToRow(row);
}

void SearchResultController::selectNextRow()
{
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    const int row = selectedRow();
    // Wraps at the end: of five rows, row 4 leads to row 0. Without a selection it starts at row
    // 0.
    selectRow(row < 0 || row + 1 >= count ? 0 : row + 1);
}

void SearchResultController::selectPreviousRow()
{
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    const int row = selectedRow();
    // Wraps at the start: of five rows, row 0 leads to row 4. Without a selection it goes to row
    // 0, not to the last.
    selectRow(row < 0 ? 0 : (row == 0 ? count - 1 : row - 1));
}

bool SearchResultController::isWorkspaceSelected() const
{
    const std::optional<SearchResultItem> selected = selectedItem();
    return selected && selected->isWorkspace();
}

bool SearchResultController::isResourceSelected() const
{
    const std::optional<SearchResultItem> selected = selectedItem();
    return selected && selected->isResource() && selected->resource();
}

bool SearchResultController::canShowWorkspaceOfSelectedResource() const
{
    const std::optional<SearchResultItem> selected = selectedItem();
    return selected && selected->isResource() && selected->resource() && m_store
        && m_store->workspace(*selected->resource());
}

bool SearchResultController::canEditSelectedResource() const
{
    const std::optional<SearchResultItem> selected = selectedItem();
    if (!selected || !selected->isResource())
        return false;
    const ActionPointer &resource = selected->resource();
    // A plug-in resource counts by its kind alone, a shortcut only with a name, since
    // editShortcut() opens it by that name.
    return pluginKind(resource) || (shortcutKind(resource) && shortcutName(resource));
}

void SearchResultController::startSelectedWorkspace()
{
    const std::optional<SearchResultItem> selected = selectedItem();
    if (selected && selected->isWorkspace())
        startWorkspace(selected->workspace());
}

void SearchResultController::showWorkspaceOfSelectedResource()
{
    const std::optional<SearchResultItem> selected = selectedItem();
    const WorkspacePointer workspace
        = selected && selected->isResource() && selected->resource() && m_store
        ? m_store->workspace(*selected->resource())
        : nullptr;
    if (!workspace)
        return;
    // The host is optional for showing, but the workspace is remembered either way.
    if (m_host)
        m_host->showWorkspace(workspace);
    // The next update moves the selection from the resource to its workspace, if that has a row.
    m_lastSelectedItem = workspace.get();
}

void SearchResultController::editSelectedPluginConfiguration()
{
    const std::optional<SearchResultItem> selected = selectedItem();
    if (selected && selected->isResource())
        editPlugin(selected->resource());
}

// Applies only while nothing but the colon has been typed. A text of ": " passes this test, yet
// completeCommand() refuses it for the space it contains.
bool SearchResultController::completeCommandOnSpace()
{
    if (!m_searchText || SearchCommandParser::trimmedSpacesAndTabs(*m_searchText) != u":")
        return false;
    return completeCommand();
}

// Does what the selected row stands for: a workspace is shown, a resource run, a command executed
// or completed. Nothing happens without a host or while its window is not active.
void SearchResultController::openSelectedItem()
{
    if (!m_host || !m_host->isWindowActive())
        return;
    const std::optional<SearchResultItem> selected = selectedItem();
    if (!selected)
        return;
    if (selected->isWorkspace()) {
        const WorkspacePointer workspace = selected->workspace();
        m_host->showWorkspace(workspace);
        m_lastSelectedItem = workspace.get();
        return;
    }
    if (selected->isResource()) {
        runResource(selected->resource(), true);
        return;
    }
    if (!selected->isCommand() || !selected->command())
        return;
    // This copy of the pointer keeps the adapter alive through execute(), which may replace the
    // rows; variation is a reference into it.
    const std::shared_ptr<SearchCommandVariationAdapter> command = selected->command();
    const SearchCommandVariation &variation = command->variation();
    const auto *withParameter = dynamic_cast<const SearchCommandWithParameter *>(variation.command().get());
    // An absent parameter and an empty one are treated alike.
    if (withParameter && withParameter->isParameterRequired() && variation.parameter().value_or(QString()).isEmpty()) {
        // Not runnable yet: the keyword goes into the field for the parameter to follow.
        if (!completeCommand())
            Q_EMIT beepRequested();
        return;
    }
    m_lastSelectedItem = command.get();
    variation.execute();
    // Emptied only after the command has run. This schedules an update that brings back the full
    // list.
    setSearchTextFromHere(QString());
}

// fromSelection is true for the selected row and false for the menu. Only a selected resource is
// remembered for later updates and, with a host, marks the application as launched from the search
// window. The pointer is taken by value, so the resource lives through the call even if its row
// goes.
void SearchResultController::runResource(ActionPointer resource, bool fromSelection)
{
    if (!resource)
        return;
    if (fromSelection) {
        m_lastSelectedItem = resource.get();
        if (m_host)
            setLaunchedFromSearchWindow();
    }
    if (!m_app)
        return;
    // Made at the first run and used again for later ones.
    if (!m_actionController)
        m_actionController = ActionController::make(*m_app);
    m_actionController->runResource(resource);
}

void SearchResultController::setLaunchedFromSearchWindow()
{
    if (m_app)
        m_app->launchedFromSearchWindow = true;
}

void SearchResultController::startWorkspace(WorkspacePointer workspace)
{
    if (!workspace || !m_app)
        return;
    // A plain start closes the window; after "Finish immediately" it stays open.
    WorkspaceController::StartSteps steps;
    // Keeps the new controller in a member, so that it outlives this call.
    steps.keep = [this](const std::shared_ptr<WorkspaceController> &made) { m_workspaceController = made; };
    steps.afterPlainStart = [this] {
        if (m_host) {
            // Set before the window closes, so that whatever handles the closing already finds it.
            setLaunchedFromSearchWindow();
            m_host->closeWindow();
        }
    };
    WorkspaceController::startAskingToFinishRunningFirst(workspace, *m_app, *m_alerts, this, std::move(steps));
}

// Replaces the typed beginning with the selected command's full keyword. With ":a" typed and a
// selected command "abc", the text becomes ":abc ". A text that contains a space is refused, so
// the added space also stops a second completion.
bool SearchResultController::completeCommand()
{
    if (m_searchText.value_or(QString()).contains(QLatin1Char(' ')))
        return false;
    const std::optional<SearchResultItem> selected = selectedItem();
    if (!selected || !selected->isCommand() || !selected->command())
        return false;
    setSearchTextFromHere(
        QLatin1Char(':') + selected->command()->variation().command()->command() + QLatin1Char(' '));
    return true;
}

// Works in two steps: the first call clears the text and leaves the window open, the next one,
// with no text left, closes it.
void SearchResultController::cancelSearchOrClose()
{
    if (!isSearchTextEmpty()) {
        setSearchTextFromHere(std::nullopt);
        return;
    }
    if (m_host)
        m_host->closeWindow();
}

// Handles a click on a row by the modifier keys held. A resource reacts to Command alone, by
// showing its workspace; a workspace is started, opened in the editor or left alone; a command row
// does nothing here.
void SearchResultController::didSelectRow(quint64 flags)
{
    const std::optional<SearchResultItem> selected = selectedItem();
    if (!selected)
        return;
    if (selected->isResource()) {
        const WorkspacePointer workspace = m_store ? m_store->workspace(*selected->resource()) : nullptr;
        if (isExactlyCommand(flags) && workspace) {
            if (m_host)
                m_host->showWorkspace(workspace);
            m_lastSelectedItem = workspace.get();
        }
        return;
    }
    if (!selected->isWorkspace())
        return;
    const WorkspacePointer workspace = selected->workspace();
    const QVariant openWithClick = m_settings->value(rawValue(QuillaryDefaultsKey::openWorkspaceWithClick));
    // Only a value stored as a real boolean counts: the string "true" would convert to true but is
    // refused by the type check.
    const bool startsOnClick = openWithClick.typeId() == QMetaType::Bool && openWithClick.toBool();
    // The order of the tests decides. Command with Option starts the workspace, so it has to come
    // before the Option case. Option alone fails the first two tests and opens the editor, even
    // when a plain click is set to start. A plain click with that setting off matches none.
    if (has(flags, Command) && has(flags, Option))
        startWorkspace(workspace);
    else if (startsOnClick && !has(flags, Option))
        startWorkspace(workspace);
    else if (has(flags, Option) && m_app)
        openInEditor(selected);
}

void SearchResultController::openSelectedItemInEditor()
{
    openInEditor(selectedItem());
}

void SearchResultController::openInEditor(const std::optional<SearchResultItem> &item)
{
    if (!m_app)
        return;
    // The item is read before the editor's windows take the focus (they may change the rows).
    const WorkspacePointer workspace = item && item->isWorkspace() ? item->workspace() : nullptr;
    const ActionPointer resource = item && item->isResource() ? item->resource() : nullptr;
    // Anything but a resource goes to the workspace call, with null for a command row or no item
    // at all. The search is hidden afterwards in each case.
    if (resource)
        m_app->showElementInEditor(resource);
    else
        m_app->showWorkspaceInEditor(workspace);
    m_app->hideSearchAfterOpeningEditor();
}

// An empty name is reported as none, so callers need only test whether there is a value.
std::optional<QString> SearchResultController::shortcutName(const ActionPointer &resource) const
{
    const ShortcutActionType *kind = shortcutKind(resource);
    if (!kind)
        return std::nullopt;
    std::optional<QString> name = kind->shortcutName();
    if (name && name->isEmpty())
        return std::nullopt;
    return name;
}

void SearchResultController::editShortcut(const ActionPointer &resource)
{
    const std::optional<QString> name = shortcutName(resource);
    // Needs both a name and the installed Shortcuts app; otherwise the call does nothing.
    if (name && ShortcutsManager().isShortcutsAppInstalled())
        ShortcutsManager::openShortcut(*name);
}

void SearchResultController::editPlugin(const ActionPointer &resource)
{
    const WorkspaceActionActionType *kind = pluginKind(resource);
    // The plug-in's application has to be known before the editing is handed on.
    if (m_app && kind && kind->application())
        m_app->editPluginAction(resource);
}

bool SearchResultController::editSelectedResource()
{
    if (!canEditSelectedResource())
        return false;
    // canEditSelectedResource() has just established that a resource is selected, so the optional
    // is read without another test.
    const ActionPointer resource = selectedItem()->resource();
    if (pluginKind(resource))
        editPlugin(resource);
    else
        editShortcut(resource);
    return true;
}

// Command rows have no menu, and neither has a row without an item.
bool SearchResultController::hasMenu(int row) const
{
    const std::optional<SearchResultItem> item = m_model->item(row);
    return item && (item->isWorkspace() || item->isResource());
}

std::optional<SearchResultItem> SearchResultController::clickedItem() const
{
    return m_model->item(m_clickedRow);
}

// Each entry holds two flags: whether it is shown, then whether it is enabled. Entries not set
// below keep their defaults, which is the whole answer for a workspace, a command or no row.
SearchResultController::MenuState SearchResultController::menuState() const
{
    MenuState state;
    const std::optional<SearchResultItem> item = clickedItem();
    if (!item || !item->isResource() || !item->resource())
        return state;
    const ActionPointer &resource = item->resource();
    state.start = {true, true};
    if (const WorkspaceActionActionType *plugin = pluginKind(resource)) {
        const std::optional<Application> application = plugin->application();
        // Shown for every plug-in resource, so that the user sees the plug-in cannot do it.
        const bool editable = application && application->canEditQuillaryConfiguration();
        // A plug-in whose application is unknown or cannot edit its configuration gives {true,
        // false}: visible but disabled.
        state.editAction = {true, editable};
    }
    // Shown for any shortcut resource, but enabled only when its type has something to refer to.
    if (shortcutKind(resource))
        state.editShortcut = {true, resource->type()->hasResource()};
    if (resource->type() && resource->type()->canShowInFileManager())
        state.showInFileManager = {true, true};
    state.copyURL = {true, true};
    return state;
}

void SearchResultController::runClickedResource()
{
    const std::optional<SearchResultItem> item = clickedItem();
    // Passing false leaves the remembered item as it was, so running from the menu does not move
    // the selection at the next update.
    if (item && item->isResource())
        runResource(item->resource(), false);
}

void SearchResultController::editClickedItem()
{
    const std::optional<SearchResultItem> item = clickedItem();
    // Without a clicked item nothing opens, unlike openSelectedItemInEditor(), which passes even
    // an empty item on.
    if (item)
        openInEditor(item);
}

void SearchResultController::showClickedResourceInFileManager()
{
    const std::optional<SearchResultItem> item = clickedItem();
    if (!item || !item->isResource() || !item->resource()->type())
        return;
    const std::optional<QUrl> location = item->resource()->type()->fileManagerURL();
    // Goes through a stored function, which the constructor sets to the file manager call; a kind
    // that gives no location is skipped.
    if (location && m_reveal)
        m_reveal(*location);
}

void SearchResultController::copyClickedResourceURL()
{
    const std::optional<SearchResultItem> item = clickedItem();
    // The address is made from the resource's id, not from its name or target.
    if (item && item->isResource())
        StartURLCommand::copyAddress(item->resource()->id());
}

void SearchResultController::editClickedShortcut()
{
    const std::optional<SearchResultItem> item = clickedItem();
    if (item && item->isResource())
        editShortcut(item->resource());
}

void SearchResultController::editClickedPluginResource()
{
    const std::optional<SearchResultItem> item = clickedItem();
    // Ends in the same helper as editSelectedPluginConfiguration(), so the same conditions hold
    // for the menu and the selection.
    if (item && item->isResource())
        editPlugin(item->resource());
}
