#include "app/search/results/SearchResultsPage.h"

#include "framework/controls/OnScreenListView.h"
#include "app/core/App.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/SettingsMenuController.h"
#include "app/models/search/SearchResultsModel.h"
#include "app/search/results/SearchResultController.h"
#include "app/search/results/SearchResultDelegate.h"
#include "framework/controls/ActionCollection.h"
#include "framework/controls/FlatButton.h"
#include "framework/controls/LineEditClearButton.h"
#include "framework/controls/ToolbarLikeButton.h"
#include "framework/foundation/StringEnum.h"
#include "platform/KeyMap.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

SearchResultsPage::SearchResultsPage(
    SearchResultController &controller, App *app, platform::UserDefaults &settings, QWidget *parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_app(app)
    , m_settings(&settings)
{
    setObjectName(QStringLiteral("searchResultsPage"));
    setMouseTracking(true);
    // One surface, the list's, from the field down to the buttons.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(tr("Search, or type : for a command"));
    m_searchField->setAccessibleName(tr("Search"));
    enableClearButton(*m_searchField, tr("Clear search"));
    m_searchField->installEventFilter(this);

    m_tableView = new OnScreenListView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setAccessibleName(tr("Results"));
    m_tableView->setModel(&controller.model());
    m_tableView->setSelectionModel(&controller.selectionModel());
    m_tableView->setItemDelegate(new SearchResultDelegate(m_tableView));
    // One height for every row: the view lays out 50,000 rows without asking each.
    m_tableView->setUniformItemSizes(true);
    m_tableView->setLayoutMode(QListView::SinglePass);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The search field keeps the keyboard; the controller moves the selection.
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tableView->viewport()->setMouseTracking(true);
    m_tableView->viewport()->installEventFilter(this);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    // Workspace names reach the message only through counts, but the label never reads markup.
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setForegroundRole(QPalette::PlaceholderText);

    // Edit: the accent-coloured title on the page's surface, a wash of the accent while pressed.
    const QColor accent = palette().color(QPalette::Highlight);
    QColor accentWash = accent;
    accentWash.setAlpha(40);
    m_editButton = new FlatButton(this);
    m_editButton->setText(tr("Edit"));
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_editButton->setAccessibleName(tr("Edit workspaces"));
    m_editButton->setFocusPolicy(Qt::NoFocus);
    m_editButton->setBorderWidth(0);
    m_editButton->setBorderColor(Qt::transparent);
    m_editButton->setActiveBorderColor(Qt::transparent);
    m_editButton->setButtonColor(Qt::transparent);
    m_editButton->setActiveButtonColor(accentWash);
    m_editButton->setTextColor(accent);
    m_editButton->setActiveTextColor(accent.darker(130));
    m_preferencesButton = new ToolbarLikeButton(this);
    m_preferencesButton->setText(tr("Settings"));
    m_preferencesButton->setObjectName(QStringLiteral("preferencesButton"));
    m_preferencesButton->setAccessibleName(tr("Settings"));
    m_preferencesButton->setFocusPolicy(Qt::NoFocus);
    m_preferencesFade = new PreferencesButtonFade(*m_preferencesButton, settings, this);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 4);
    buttons->addWidget(m_editButton);
    buttons->addStretch(1);
    buttons->addWidget(m_preferencesButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(4);
    auto *field = new QHBoxLayout;
    field->setContentsMargins(10, 0, 10, 0);
    field->addWidget(m_searchField);
    layout->addLayout(field);
    layout->addWidget(m_tableView, 1);
    layout->addWidget(m_messageLabel, 1);
    layout->addLayout(buttons);

    buildActions();
    buildMenu();

    // Every change searches, not only typing: the clear button, a paste and the text a screen
    // reader or another assistive tool writes change the text without an edit. The text the
    // controller put there itself is already its own.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != m_controller->searchText().value_or(QString()))
            m_controller->setSearchText(text);
    });
    connect(&controller, &SearchResultController::searchTextChanged, this, [this](const QString &text) {
        if (m_searchField->text() != text)
            m_searchField->setText(text);
    });
    connect(&controller, &SearchResultController::userMessageChanged, this, &SearchResultsPage::updateMessage);
    connect(&controller, &SearchResultController::scrollToRow, this,
        [this](int row) { m_tableView->scrollTo(m_controller->model().index(row)); });
    connect(&controller, &SearchResultController::beepRequested, this, [] { QApplication::beep(); });
    connect(m_tableView, &QListView::clicked, this, [this] {
        m_controller->didSelectRow(platform::KeyMap::modifierFlags(QGuiApplication::keyboardModifiers()));
        // Typing goes on in the field.
        m_searchField->setFocus();
    });
    connect(m_tableView, &QListView::doubleClicked, this, [this] { m_controller->openSelectedItem(); });
    connect(m_tableView, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        const QModelIndex index = m_tableView->indexAt(position);
        // Shown without an event loop of its own: the clicked row is let go once the menu
        // closed (see buildMenu()).
        if (prepareMenu(index.isValid() ? index.row() : -1))
            m_menu->popup(m_tableView->viewport()->mapToGlobal(position));
        else
            m_controller->setClickedRow(-1);
    });
    connect(m_editButton, &QAbstractButton::clicked, this, [this] {
        if (m_app)
            m_app->toggleEditor();
    });
    // The gear's menu: the settings and What's New.
    m_settingsMenu = new SettingsMenuController(SettingsMenuController::actionsOf(m_app), this);
    m_settingsMenu->setButton(m_preferencesButton);
    connect(&settings, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == rawValue(QuillaryDefaultsKey::showCompactBrowser))
            updateButtonsVisibility();
    });

    updateMessage(controller.userMessage());
    m_searchField->setText(controller.searchText().value_or(QString()));
    updateButtonsVisibility();
}

SearchResultsPage::~SearchResultsPage() = default;

void SearchResultsPage::buildActions()
{
    // The keys act while the field has the keyboard: it keeps it while the page shows.
    m_actions = new ActionCollection(m_searchField);
    SearchResultController *controller = m_controller;
    const auto keys = [](std::initializer_list<Qt::Key> pressed, Qt::KeyboardModifiers required,
                          Qt::KeyboardModifiers optional) {
        QList<QKeySequence> sequences;
        for (const Qt::Key key : pressed)
            sequences.append(ActionCollection::withModifiers(key, required, optional));
        return sequences;
    };
    const Qt::KeyboardModifiers shiftOrMeta = Qt::ShiftModifier | Qt::MetaModifier;

    // Return (the keypad's Enter too) without Alt, Tab with anything, and Ctrl+Down open the
    // row; Ctrl alone with Return is the resource's workspace instead, but Ctrl with the
    // keypad's Enter opens.
    QList<QKeySequence> openKeys = keys({Qt::Key_Return, Qt::Key_Enter}, {}, shiftOrMeta | Qt::ControlModifier);
    openKeys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_Return));
    openKeys.append(keys({Qt::Key_Tab, Qt::Key_Backtab}, {}, shiftOrMeta | Qt::ControlModifier | Qt::AltModifier));
    openKeys.append(keys({Qt::Key_Down}, Qt::ControlModifier, shiftOrMeta));
    m_actions->addAction(QStringLiteral("open"), tr("Open"), openKeys, controller,
        &SearchResultController::openSelectedItem);

    // Ctrl+R exactly, and Ctrl+Alt with Return or Down, whatever else is held: off unless a
    // workspace is selected, when Ctrl+Alt+Down moves the selection as Down does.
    QList<QKeySequence> startKeys {QKeySequence(Qt::CTRL | Qt::Key_R)};
    startKeys.append(
        keys({Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}, Qt::ControlModifier | Qt::AltModifier, shiftOrMeta));
    m_actions->addAction(QStringLiteral("startWorkspace"), tr("Start Workspace"), startKeys, controller,
        &SearchResultController::startSelectedWorkspace);

    m_actions->addAction(QStringLiteral("showWorkspace"), tr("Show Workspace"),
        {QKeySequence(Qt::CTRL | Qt::Key_Return)}, controller, &SearchResultController::showWorkspaceOfSelectedResource);

    QList<QKeySequence> editKeys = keys({Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}, Qt::AltModifier, shiftOrMeta);
    editKeys.append(keys({Qt::Key_E}, Qt::ControlModifier, Qt::ShiftModifier));
    m_actions->addAction(QStringLiteral("edit"), tr("Edit"), editKeys, controller,
        &SearchResultController::openSelectedItemInEditor);

    m_actions->addAction(QStringLiteral("editInOwnEditor"), tr("Edit in Its Own Program"),
        ActionCollection::withAnyModifiers(Qt::Key_E, Qt::AltModifier), controller,
        [controller] { controller->editSelectedResource(); });
    m_actions->addAction(QStringLiteral("editPluginConfiguration"), tr("Edit Plug-in Configuration"),
        keys({Qt::Key_E}, Qt::ControlModifier | Qt::MetaModifier, Qt::ShiftModifier), controller,
        &SearchResultController::editSelectedPluginConfiguration);

    m_actions->addAction(QStringLiteral("cancelSearch"), tr("Clear Search or Close"),
        ActionCollection::withAnyModifiers(Qt::Key_Escape), controller, &SearchResultController::cancelSearchOrClose);

    connect(controller, &SearchResultController::selectionStateChanged, this, &SearchResultsPage::updateActions);
    updateActions();
}

void SearchResultsPage::updateActions()
{
    m_actions->action(QStringLiteral("startWorkspace"))->setEnabled(m_controller->isWorkspaceSelected());
    m_actions->action(QStringLiteral("showWorkspace"))
        ->setEnabled(m_controller->canShowWorkspaceOfSelectedResource());
    m_actions->action(QStringLiteral("editInOwnEditor"))->setEnabled(m_controller->canEditSelectedResource());
    m_actions->action(QStringLiteral("editPluginConfiguration"))->setEnabled(m_controller->isResourceSelected());
    // An input method that composes takes Escape for itself.
    m_actions->action(QStringLiteral("cancelSearch"))->setEnabled(!m_composing);
}

void SearchResultsPage::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("resourceEditMenu"));
    m_menu->setAccessibleName(tr("Result actions"));
    // The menu hides before the chosen item acts on the clicked row: let the row go after it.
    connect(
        m_menu, &QMenu::aboutToHide, m_controller, [controller = m_controller] { controller->setClickedRow(-1); },
        Qt::QueuedConnection);
    const auto item = [this](const QString &name, const QString &title, void (SearchResultController::*action)()) {
        QAction *added = m_menu->addAction(title);
        added->setObjectName(name);
        connect(added, &QAction::triggered, m_controller, action);
        return added;
    };
    const auto separator = [this](const QString &name) {
        QAction *added = m_menu->addSeparator();
        added->setObjectName(name);
        return added;
    };
    m_startItem = item(QStringLiteral("startMenuItem"), tr("Run"), &SearchResultController::runClickedResource);
    m_startSeparator = separator(QStringLiteral("startMenuSeparatorMenuItem"));
    m_editItem = item(QStringLiteral("editMenuItem"), tr("Edit…"), &SearchResultController::editClickedItem);
    m_editActionItem = item(QStringLiteral("editActionMenuItem"), tr("Edit in Plug-in…"),
        &SearchResultController::editClickedPluginResource);
    m_editShortcutItem = item(
        QStringLiteral("editShortcutMenuItem"), tr("Edit Shortcut…"), &SearchResultController::editClickedShortcut);
    m_showInFileManagerSeparator = separator(QStringLiteral("showInFinderSeparatorMenuItem"));
    m_showInFileManagerItem = item(QStringLiteral("showInFinderMenuItem"), tr("Show in File Manager"),
        &SearchResultController::showClickedResourceInFileManager);
    m_copyURLItem
        = item(QStringLiteral("copyURLMenuItem"), tr("Copy URL"), &SearchResultController::copyClickedResourceURL);
}

bool SearchResultsPage::prepareMenu(int row)
{
    if (!m_controller->hasMenu(row))
        return false;
    m_controller->setClickedRow(row);
    applyMenuState();
    return true;
}

void SearchResultsPage::applyMenuState()
{
    const SearchResultController::MenuState state = m_controller->menuState();
    const auto apply = [](QAction *action, const SearchResultController::MenuItemState &itemState) {
        action->setVisible(itemState.visible);
        action->setEnabled(itemState.enabled);
    };
    apply(m_startItem, state.start);
    m_startSeparator->setVisible(state.start.visible);
    apply(m_editActionItem, state.editAction);
    apply(m_editShortcutItem, state.editShortcut);
    apply(m_showInFileManagerItem, state.showInFileManager);
    m_showInFileManagerSeparator->setVisible(state.showInFileManager.visible);
    apply(m_copyURLItem, state.copyURL);
}

void SearchResultsPage::updateMessage(const QString &message)
{
    m_messageLabel->setText(message);
    const bool showsMessage = !message.isEmpty();
    m_messageLabel->setVisible(showsMessage);
    m_tableView->setVisible(!showsMessage);
}

void SearchResultsPage::updateButtonsVisibility()
{
    const std::optional<bool> compact = m_preferencesFade->compactSetting();
    if (!compact)
        return;
    m_preferencesFade->setCompact(*compact);
    m_editButton->setVisible(!*compact);
}

bool SearchResultsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        m_preferencesFade->pointerMoved();
    if (watched != m_searchField)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::InputMethod) {
        // An input method composes while it shows text it has not committed.
        m_composing = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
        updateActions();
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The field claims some of the commands' keys for its editing (Ctrl+E goes to the end of
        // the line on X11 desktops): a command's key that is on goes to the command. Left
        // unaccepted, the override lets the shortcut run.
        return m_actions->enabledActionFor(*static_cast<QKeyEvent *>(event)) != nullptr;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // The arrows and Space reach the results only while this page is shown in the active window.
    if (!isVisible() || !window()->isActiveWindow())
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    bool used = false;
    switch (keyEvent->key()) {
    case Qt::Key_Up:
        m_controller->selectPreviousRow();
        used = true;
        break;
    case Qt::Key_Down:
        // Whatever is held: the commands on Down took theirs already.
        m_controller->selectNextRow();
        used = true;
        break;
    case Qt::Key_Space:
        used = m_controller->completeCommandOnSpace();
        break;
    default:
        break;
    }
    if (used)
        keyEvent->accept();
    return used;
}

void SearchResultsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_searchField->setFocus();
    m_controller->updateSortDescriptors();
    updateButtonsVisibility();
}

void SearchResultsPage::hideEvent(QHideEvent *event)
{
    // A pending fade does not run while the page is away.
    m_preferencesFade->stopPause();
    QWidget::hideEvent(event);
}
