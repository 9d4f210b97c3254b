#include "app/search/page/WorkspacePage.h"

#include "framework/controls/OnScreenListView.h"
#include "app/core/App.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/SettingsMenuController.h"
#include "app/resources/AppIcons.h"
#include "app/resources/previews/PreviewController.h"

#include "app/search/page/ElementListTabs.h"
#include "app/search/page/PageImages.h"
#include "app/search/page/ResourceGridDelegate.h"
#include "app/search/page/PreferencesButtonFade.h"
#include "app/search/page/QuickLook.h"
#include "app/search/page/ResourceRowStyle.h"
#include "app/search/page/StartButton.h"
#include "app/search/page/WorkspaceNoteEditor.h"
#include "app/search/page/WorkspacePageController.h"
#include "app/search/page/WorkspacePageRowDelegate.h"
#include "app/search/page/WorkspacePageRows.h"
#include "framework/controls/ActionCollection.h"
#include "framework/controls/DelayedMenuButtonWithArrow.h"
#include "framework/controls/FlatButton.h"
#include "framework/controls/RecentItemsMenuController.h"
#include "framework/controls/ToolbarLikeButton.h"
#include "platform/Async.h"
#include "platform/FilePreviewer.h"
#include "platform/UserDefaults.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>
#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QList<std::shared_ptr<RecentItem>> recentItemsOf(const QList<WorkspacePointer> &workspaces)
{
    return QList<std::shared_ptr<RecentItem>>(workspaces.cbegin(), workspaces.cend());
}

} // namespace

namespace {

constexpr int listWidth = 360;
constexpr int noteWidth = 280;
constexpr int pageHeight = 420;

// A button drawn as its title on the page's surface: no background and no border at rest.
void makeClear(FlatButton *button)
{
    button->setBorderWidth(0);
    button->setButtonColor(Qt::transparent);
    button->setBorderColor(Qt::transparent);
    button->setActiveBorderColor(Qt::transparent);
}

// The digit of a main-keyboard or keypad digit key from 1 to 9; 0 for any other key.
QAction *addItem(QMenu *menu, const QString &title, const QString &name)
{
    QAction *item = menu->addAction(title);
    item->setObjectName(name);
    return item;
}

QAction *addSeparator(QMenu *menu, const QString &name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

} // namespace

WorkspacePage::WorkspacePage(App &app, AlertPresenter &alerts, platform::UserDefaults &settings, QWidget *parent)
    : QWidget(parent)
    , m_controller(new WorkspacePageController(app, alerts, settings, this))
    , m_settings(&settings)
{
    const QColor accent = palette().color(QPalette::Highlight);
    // The wash a clear button shows while it is pressed or on.
    QColor accentWash = accent;
    accentWash.setAlpha(40);

    // A click goes back; held, the button offers the recent workspaces.
    // Holding it opens the recent workspaces; the arrow tells so while the pointer is over it.
    m_back = new DelayedMenuButtonWithArrow(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setText(tr("Back"));
    m_back->setIcon(AppIcons::themed(QStringLiteral("go-previous"), QStringLiteral("button-back")));
    m_back->setAccessibleName(tr("Back"));
    m_back->setToolTip(tr("Back to the workspaces (hold for recent workspaces)"));
    m_recentItems = new RecentItemsMenuController(this);
    m_recentItems->menu()->setObjectName(QStringLiteral("recentWorkspacesMenu"));
    m_recentItems->customizeMenuItem = [this](QAction *item) {
        if (const auto workspace = std::dynamic_pointer_cast<Workspace>(m_recentItems->itemOf(item)))
            item->setIcon(QIcon(QPixmap::fromImage(PageImages::workspaceImage(*workspace))));
    };
    m_recentItems->onOpenItem = [this](const std::shared_ptr<RecentItem> &item) {
        if (auto workspace = std::dynamic_pointer_cast<Workspace>(item))
            m_controller->openRecentWorkspace(workspace);
    };
    m_back->setDelayedMenu(m_recentItems->menu());
    // Made when it is about to show: every store change (each launch sets its workspace's
    // last-open time) only marks it out of date, so that no icon is decoded per change.
    connect(m_recentItems->menu(), &QMenu::aboutToShow, this, [this] {
        if (std::exchange(m_recentItemsStale, false))
            m_recentItems->rebuild(recentItemsOf(m_controller->recentWorkspaces()));
    });

    m_preferences = new ToolbarLikeButton(this);
    m_preferences->setObjectName(QStringLiteral("preferencesButton"));
    m_preferences->setText(tr("Settings"));
    m_preferences->setIcon(AppIcons::themed(QStringLiteral("preferences-system"), QStringLiteral("command-preferences")));
    m_preferences->setAccessibleName(tr("Settings"));
    m_preferences->setFocusPolicy(Qt::NoFocus);
    m_preferencesFade = new PreferencesButtonFade(*m_preferences, settings, this);
    // The gear's menu: the settings and What's New.
    m_settingsMenu = new SettingsMenuController(SettingsMenuController::actionsOf(&app), this);
    m_settingsMenu->setButton(m_preferences);

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("workspaceNameLabel"));
    // The name is the user's text: never read as markup.
    m_name->setTextFormat(Qt::PlainText);
    QFont nameFont = m_name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.15);
    m_name->setFont(nameFont);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_edit = new FlatButton(this);
    m_edit->setText(tr("Edit"));
    m_edit->setObjectName(QStringLiteral("editButton"));
    makeClear(m_edit);
    m_edit->setActiveButtonColor(accentWash);
    m_edit->setTextColor(accent);
    m_edit->setActiveTextColor(accent.darker(130));
    m_edit->setAccessibleName(tr("Edit"));
    m_edit->setToolTip(tr("Open the selected resource or the workspace in the editor"));

    m_list = new OnScreenListView(this);
    m_list->setObjectName(QStringLiteral("tableView"));
    m_list->setAccessibleName(tr("Resources"));
    m_list->setModel(&m_controller->rows());
    // The run's preview controller is made on the first preview asked for, not with the page.
    auto loadPreview = [](const ActionTypePointer &kind, QObject *requester, const QSizeF &size,
                           WorkspacePageRowDelegate::PreviewCompletion completion) {
        PreviewController::shared()->loadPreview(kind, requester, size, false, std::move(completion));
    };
    WorkspacePageController *shownController = m_controller;
    QPointer<App> application(&app);
    auto shownIsStarted = [shownController, application] {
        return application && shownController->workspace()
            && application->startedWorkspace() == shownController->workspace();
    };
    auto *rowDelegate = new WorkspacePageRowDelegate(*m_list, loadPreview, shownIsStarted);
    m_rowDelegate = rowDelegate;
    rowDelegate->setRowStyle(ResourceRowStyle::fromSetting(settings.value(rawValue(QuillaryDefaultsKey::browserStyle))));
    m_list->setItemDelegate(rowDelegate);
    connect(rowDelegate, &WorkspacePageRowDelegate::modifiersChanged, m_controller,
        &WorkspacePageController::setModifiers);
    m_quickLook = new QuickLook(loadPreview, this);
    m_quickLook->hide();
    m_filePreviewer = new platform::FilePreviewer(platform::FilePreviewer::defaultServiceName(), this);
    connect(&app, &App::startedWorkspaceChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUpView(m_list);

    // The grid form: the same rows and the same selection, as tiles.
    m_grid = new OnScreenListView(this);
    m_grid->setObjectName(QStringLiteral("gridView"));
    m_grid->setAccessibleName(tr("Resources"));
    m_grid->setModel(&m_controller->rows());
    m_grid->setSelectionModel(m_list->selectionModel());
    m_grid->setItemDelegate(new ResourceGridDelegate(*rowDelegate, m_grid));
    // Its keys and focus count as the list's: the same hints on the tiles, the same Alt view.
    rowDelegate->followForm(*m_grid);
    connect(&app, &App::startedWorkspaceChanged, m_grid->viewport(), qOverload<>(&QWidget::update));
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setUniformItemSizes(true);
    m_grid->setWrapping(true);
    m_grid->setSpacing(2);
    setUpView(m_grid);
    connect(rowDelegate, &WorkspacePageRowDelegate::rowImageChanged, m_grid,
        [this](const QModelIndex &index) { m_grid->update(index); });

    m_noteView = new QWidget(this);
    m_noteView->setObjectName(QStringLiteral("noteView"));
    m_note = makeReadOnlyNote();
    auto *noteLayout = new QVBoxLayout(m_noteView);
    noteLayout->setContentsMargins(8, 4, 8, 4);
    noteLayout->addWidget(m_note);
    m_noteView->hide();

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("splitView"));
    m_split->setChildrenCollapsible(false);
    m_tabs = new ElementListTabs(settings, this);
    m_tabs->setObjectName(QStringLiteral("elementListTabs"));
    m_tabs->addForm(m_list);
    m_tabs->addForm(m_grid);
    m_split->addWidget(m_tabs);
    m_split->addWidget(m_noteView);
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);

    // A toggle: on while the note is shown.
    m_toggleNote = new FlatButton(this);
    m_toggleNote->setText(tr("Notes"));
    m_toggleNote->setObjectName(QStringLiteral("toggleNoteButton"));
    m_toggleNote->setMomentary(false);
    makeClear(m_toggleNote);
    m_toggleNote->setActiveButtonColor(accentWash);
    const QColor text = palette().color(QPalette::WindowText);
    m_toggleNote->setTextColor(text);
    m_toggleNote->setIconColor(text);
    m_toggleNote->setActiveTextColor(accent);
    m_toggleNote->setActiveIconColor(accent);
    // A shape the button fills with its icon colours.
    m_toggleNote->setImage(AppIcons::themed(QStringLiteral("document-edit"), QStringLiteral("button-notes")).pixmap(16).toImage());

    m_startFinish = new StartButton(this);
    m_startFinish->setObjectName(QStringLiteral("startFinishButton"));
    m_startFinish->setMinimumWidth(96);
    m_startFinish->setFocusPolicy(Qt::StrongFocus);
    // The border is the keyboard focus ring (see eventFilter), clear without the focus.
    m_startFinish->setBorderWidth(2);
    m_startFinish->setBorderColor(Qt::transparent);
    m_startFinish->setActiveBorderColor(Qt::transparent);
    m_startFinish->installEventFilter(this);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 10, 0);
    top->addWidget(m_back);
    top->addWidget(m_name, 1);
    top->addWidget(m_preferences);
    top->addWidget(m_edit);

    m_bottomBox = new QWidget(this);
    m_bottomBox->setObjectName(QStringLiteral("bottomBox"));
    auto *bottomLayout = new QVBoxLayout(m_bottomBox);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(6);
    auto *rule = new QFrame(m_bottomBox);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setForegroundRole(QPalette::Mid);
    bottomLayout->addWidget(rule);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 0, 10, 8);
    bottom->addWidget(m_toggleNote);
    bottom->addStretch(1);
    bottom->addWidget(m_startFinish);
    bottomLayout->addLayout(bottom);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(top);
    layout->addWidget(m_split, 1);
    layout->addWidget(m_bottomBox);
    setFocusProxy(shownView());
    // The keys follow the form that shows.
    connect(m_tabs, &QStackedWidget::currentChanged, this, [this] {
        const bool hadFocus = m_list->hasFocus() || m_grid->hasFocus();
        setFocusProxy(shownView());
        if (hadFocus)
            shownView()->setFocus(Qt::OtherFocusReason);
    });
    setMouseTracking(true);

    WorkspacePageController *controller = m_controller;
    buildActions();
    // On the state, not the click: assistive technology toggles the button without clicking.
    connect(m_toggleNote, &QAbstractButton::toggled, controller, &WorkspacePageController::setNoteVisible);
    connect(controller, &WorkspacePageController::workspaceChanged, this, [this] {
        if (m_noteEditor)
            m_noteEditor->setWorkspace(shownNoteWorkspace());
        hideQuickLook();
        m_list->selectionModel()->clear();
        selectFirstResourceWhenNone();
    });
    connect(controller, &WorkspacePageController::detailsChanged, this, &WorkspacePage::updateDetails);
    connect(controller, &WorkspacePageController::buttonKindChanged, this, &WorkspacePage::updateButton);
    connect(controller, &WorkspacePageController::noteVisibilityChanged, this, &WorkspacePage::updateNotePane);
    connect(controller, &WorkspacePageController::backRequested, this, &WorkspacePage::hideQuickLook);
    connect(controller, &WorkspacePageController::backRequested, this, &WorkspacePage::backRequested);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &WorkspacePage::quickLookFollowSelection);
    connect(controller, &WorkspacePageController::closeWindowRequested, this, &WorkspacePage::closeRequested);
    // The first resource is selected when a workspace's first resources arrive while shown.
    connect(
        &m_controller->rows(), &QAbstractItemModel::rowsInserted, this, &WorkspacePage::selectFirstResourceWhenNone);

    buildMenus();

    connect(controller, &WorkspacePageController::recentWorkspacesChanged, this, &WorkspacePage::updateRecentItems);
    connect(&settings, &platform::UserDefaults::valueChanged, this, &WorkspacePage::settingChanged);

    updateDetails();
    updateButton();
    updateNotePane(false);
    updateRecentItems();
    updateCompactBrowser();
}

QPlainTextEdit *WorkspacePage::makeReadOnlyNote()
{
    auto *note = new QPlainTextEdit(m_noteView);
    note->setObjectName(QStringLiteral("textView"));
    note->setAccessibleName(tr("Notes"));
    // Without a note pane the page only shows the note: it never writes it back.
    note->setReadOnly(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    note->setFrameShape(QFrame::NoFrame);
    note->installEventFilter(this);
    return note;
}

void WorkspacePage::setUpView(QListView *view)
{
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFrameShape(QFrame::NoFrame);
    // The row under the pointer is marked, as in the results list.
    view->setMouseTracking(true);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A resource dragged out is copied or linked where it lands, never moved.
    view->setDragEnabled(true);
    view->setDragDropMode(QAbstractItemView::DragOnly);
    view->setDefaultDropAction(Qt::CopyAction);
    connect(view, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (m_controller->clickRow(index.row(), QGuiApplication::keyboardModifiers()))
            m_list->selectionModel()->clearSelection();
    });
    connect(view, &QListView::doubleClicked, this,
        [this](const QModelIndex &index) { m_controller->runRow(index.row()); });
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](QPoint at) {
        const QModelIndex index = view->indexAt(at);
        if (!index.isValid())
            return;
        if (QMenu *menu = menuForRow(index.row()))
            menu->popup(view->viewport()->mapToGlobal(at));
    });
}

QAbstractItemView *WorkspacePage::shownView() const
{
    return m_tabs->currentWidget() == m_grid ? static_cast<QAbstractItemView *>(m_grid) : m_list;
}

void WorkspacePage::mouseMoveEvent(QMouseEvent *event)
{
    m_preferencesFade->pointerMoved();
    QWidget::mouseMoveEvent(event);
}

void WorkspacePage::settingChanged(const QString &key)
{
    if (key == rawValue(QuillaryDefaultsKey::browserStyle)) {
        m_rowDelegate->setRowStyle(
            ResourceRowStyle::fromSetting(m_settings->value(rawValue(QuillaryDefaultsKey::browserStyle))));
        m_list->viewport()->update();
    } else if (key == rawValue(QuillaryDefaultsKey::defaultBrowserAppPath)) {
        // What opens a web address shows in its row.
        m_list->viewport()->update();
        m_grid->viewport()->update();
    } else if (key == rawValue(QuillaryDefaultsKey::showCompactBrowser)) {
        updateCompactBrowser();
    }
}

void WorkspacePage::updateRecentItems()
{
    m_recentItemsStale = true;
}

void WorkspacePage::updateCompactBrowser()
{
    const std::optional<bool> compact = m_preferencesFade->compactSetting();
    if (!compact)
        return;
    const bool isCompact = *compact;
    m_preferencesFade->setCompact(isCompact);
    m_edit->setVisible(!isCompact);
    m_startFinish->setVisible(!isCompact);
    m_bottomBox->setVisible(!isCompact);
}

void WorkspacePage::buildMenus()
{
    m_actionMenu = new QMenu(this);
    m_actionMenu->setObjectName(QStringLiteral("actionMenu"));
    m_startItem = addItem(m_actionMenu, tr("Open"), QStringLiteral("startMenuItem"));
    m_startSeparator = addSeparator(m_actionMenu, QStringLiteral("startMenuSeparatorMenuItem"));
    QAction *edit = addItem(m_actionMenu, tr("Edit in Quillary"), QStringLiteral("editElementMenuItem"));
    m_editActionItem = addItem(m_actionMenu, tr("Edit Configuration in Plug-in"), QStringLiteral("editActionMenuItem"));
    m_editShortcutItem = addItem(m_actionMenu, tr("Edit Shortcut"), QStringLiteral("editShortcutMenuItem"));
    m_actionMenu->addSeparator();
    m_launchManuallyItem = addItem(m_actionMenu, tr("Run by Hand"), QStringLiteral("launchManuallyItem"));
    m_launchOnStartItem = addItem(m_actionMenu, tr("Run on START"), QStringLiteral("launchOnStartItem"));
    m_launchOnFinishItem = addItem(m_actionMenu, tr("Run on FINISH"), QStringLiteral("launchOnFinishItem"));
    for (QAction *item : {m_launchManuallyItem, m_launchOnStartItem, m_launchOnFinishItem})
        item->setCheckable(true);
    m_showInFinderSeparator = addSeparator(m_actionMenu, QStringLiteral("showInFinderSeparatorMenuItem"));
    m_showInFinderItem = addItem(m_actionMenu, tr("Show in File Manager"), QStringLiteral("showInFinderMenuItem"));
    m_copyURLItem = addItem(m_actionMenu, tr("Copy Start Address"), QStringLiteral("copyURLMenuItem"));

    m_separatorMenu = new QMenu(this);
    m_separatorMenu->setObjectName(QStringLiteral("separatorMenu"));
    QAction *editSeparator = addItem(m_separatorMenu, tr("Edit in Quillary"), QStringLiteral("editSeparatorMenuItem"));

    const auto onClicked = [this](QAction *item, auto act) {
        connect(item, &QAction::triggered, this, [this, act] { act(m_controller, m_clickedRow); });
    };
    onClicked(m_startItem, [](WorkspacePageController *page, int row) { page->runRow(row); });
    onClicked(edit, [](WorkspacePageController *page, int row) { page->editElement(row); });
    onClicked(editSeparator, [](WorkspacePageController *page, int row) { page->editElement(row); });
    onClicked(m_editActionItem, [](WorkspacePageController *page, int row) { page->editPluginConfiguration(row); });
    onClicked(m_editShortcutItem, [](WorkspacePageController *page, int row) { page->editShortcut(row); });
    onClicked(m_launchManuallyItem,
        [](WorkspacePageController *page, int row) { page->setLaunch(row, Action::Launch::manually); });
    onClicked(m_launchOnStartItem,
        [](WorkspacePageController *page, int row) { page->setLaunch(row, Action::Launch::onStart); });
    onClicked(m_launchOnFinishItem,
        [](WorkspacePageController *page, int row) { page->setLaunch(row, Action::Launch::onFinish); });
    onClicked(m_showInFinderItem, [](WorkspacePageController *page, int row) { page->showInFileManager(row); });
    onClicked(m_copyURLItem, [](WorkspacePageController *page, int row) { page->copyStartAddress(row); });
}

QMenu *WorkspacePage::menuForRow(int row)
{
    if (row < 0 || row >= m_controller->rows().rowCount())
        return nullptr;
    m_clickedRow = row;
    const WorkspacePageController::RowMenu menu = m_controller->rowMenu(row);
    if (!menu.isResourceMenu)
        return m_separatorMenu;
    m_launchManuallyItem->setChecked(menu.markedLaunch == Action::Launch::manually);
    m_launchOnStartItem->setChecked(menu.markedLaunch == Action::Launch::onStart);
    m_launchOnFinishItem->setChecked(menu.markedLaunch == Action::Launch::onFinish);
    const auto apply = [](QAction *item, WorkspacePageController::MenuItemState state) {
        item->setVisible(state.visible);
        item->setEnabled(state.enabled);
    };
    apply(m_startItem, menu.start);
    m_startSeparator->setVisible(menu.start.visible);
    apply(m_editActionItem, menu.editAction);
    apply(m_editShortcutItem, menu.editShortcut);
    apply(m_showInFinderItem, menu.showInFileManager);
    m_showInFinderSeparator->setVisible(menu.showInFileManager.visible);
    apply(m_copyURLItem, menu.copyURL);
    return m_actionMenu;
}

WorkspacePage::~WorkspacePage()
{
    // A page that goes while the desktop shows one of its files takes the preview with it.
    closeDesktopPreview();
    // Its base class still moves the focus as it goes, which the row delegate reports as keys
    // released and the controller as a change of the view: none of it may reach this page,
    // which is no longer one by then.
    QObject::disconnect(m_controller, nullptr, this, nullptr);
}

const WorkspacePointer &WorkspacePage::workspace() const
{
    return m_controller->workspace();
}

void WorkspacePage::setWorkspace(const WorkspacePointer &workspace)
{
    m_controller->setWorkspace(workspace);
}

bool WorkspacePage::noteIsVisible() const
{
    return m_controller->noteIsVisible();
}

int WorkspacePage::notePaneWidth() const
{
    return noteWidth;
}

QSize WorkspacePage::sizeHint() const
{
    return {listWidth + (noteIsVisible() ? noteWidth : 0), pageHeight};
}

void WorkspacePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    selectFirstResourceWhenNone();
    shownView()->setFocus(Qt::OtherFocusReason);
}

void WorkspacePage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    hideQuickLook();
    // Alt released while the page was away is never heard.
    m_controller->setAlternativeView(false);
}

void WorkspacePage::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the note or goes back; other keys that reach the page itself do nothing.
    if (event->key() == Qt::Key_Escape)
        m_controller->hideNoteOrGoBack();
    event->accept();
}

bool WorkspacePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        m_preferencesFade->pointerMoved();
    // A click on a separator selects nothing and keeps the selection there is.
    if ((watched == m_list->viewport() || watched == m_grid->viewport())
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto *view = watched == m_grid->viewport() ? m_grid : m_list;
        const QModelIndex index = view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index.isValid() && !(index.flags() & Qt::ItemIsSelectable)
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            return true;
    }
    if (watched == m_startFinish) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const QColor ring = event->type() == QEvent::FocusIn ? QColor(255, 255, 255, 160) : QColor(Qt::transparent);
            m_startFinish->setBorderColor(ring);
            m_startFinish->setActiveBorderColor(ring);
        }
        // A click takes the focus from the list, whose keys the Alt view follows: what the
        // click does goes by the keys held with it.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            m_controller->setModifiers(static_cast<QMouseEvent *>(event)->modifiers());
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // An open Quick Look closes first, then the note, then the page goes back.
            if (m_quickLook->isVisible() || desktopPreviewIsShown())
                hideQuickLook();
            else
                m_controller->hideNoteOrGoBack();
            return true;
        }
        if ((watched == m_list || watched == m_grid) && handleListKey(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool WorkspacePage::handleListKey(const QKeyEvent *key)
{
    // The keys of the list that are no actions; the page's commands are its actions
    // (buildActions).
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Space:
        // Quick Look's window may hold the keyboard while it shows (a session that activates
        // every window it shows makes it the active one), and a shortcut of the list acts only
        // while the list's window is active: the key is taken where it arrives.
        if (modifiers != Qt::NoModifier)
            return false;
        toggleQuickLook();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Alt with these is the selected resource's editor (the action "editResource"). Without
        // a resource, when that is off, the editor only comes forward and the key goes on to move
        // the list: a command that must reach the list too.
        if (modifiers & Qt::AltModifier)
            m_controller->edit(currentRow());
        return false;
    default:
        return false;
    }
}

void WorkspacePage::buildActions()
{
    // The keys act where the list or the grid has the keyboard: the note and the buttons keep
    // their own.
    m_actions = new ActionCollection(m_list);
    // The buttons trigger the same actions; their enabled state is the action's.
    const auto triggeredBy = [this](QAbstractButton *button, QAction *action) {
        connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    };

    QList<QKeySequence> backKeys = ActionCollection::withAnyModifiers(Qt::Key_Up, Qt::ControlModifier);
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Backtab})
        backKeys.append(ActionCollection::withAnyModifiers(key));
    triggeredBy(m_back,
        m_actions->addAction(QStringLiteral("back"), tr("Back"), backKeys, m_controller, &WorkspacePageController::goBack));

    // Alt held with Ctrl+R still starts or finishes, as the button does with Alt held.
    QAction *startOrFinish = m_actions->addAction(QStringLiteral("startOrFinish"), tr("Start"),
        ActionCollection::withAnyModifiers(Qt::Key_R, Qt::ControlModifier), m_controller,
        &WorkspacePageController::startOrFinish);
    triggeredBy(m_startFinish, startOrFinish);

    // Ctrl+E opens the editor; with Meta it is the plug-in's editing, with Alt the resource's
    // own editor.
    triggeredBy(m_edit,
        m_actions->addAction(QStringLiteral("edit"), tr("Edit"),
            {QKeySequence(Qt::CTRL | Qt::Key_E), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}, this,
            [this] { m_controller->edit(currentRow()); }));
    // The resource's own editor: its plug-in's, or its shortcut in the shortcuts program;
    // nothing for other kinds, and the key is used either way.
    m_actions->addAction(QStringLiteral("editInOwnEditor"), tr("Edit in Its Own Program"),
        ActionCollection::withAnyModifiers(Qt::Key_E, Qt::AltModifier), this, [this] {
            const int row = currentRow();
            m_controller->editPluginConfiguration(row);
            m_controller->editShortcut(row);
        });
    // The plug-in's editing of the selected element: off without one, so the key goes on.
    m_actions->addAction(QStringLiteral("editPluginConfiguration"), tr("Edit Plug-in Configuration"),
        {QKeySequence(Qt::CTRL | Qt::META | Qt::Key_E), QKeySequence(Qt::CTRL | Qt::META | Qt::SHIFT | Qt::Key_E)}, this,
        [this] { m_controller->editPluginConfiguration(currentRow()); });

    // Ctrl with a digit runs the n-th enabled resource, Shift or Meta held too; off where the
    // workspace has fewer, so the key goes on.
    for (int position = 1; position <= 9; ++position) {
        const auto digit = Qt::Key(Qt::Key_0 + position);
        QList<QKeySequence> keys;
        for (const Qt::KeyboardModifiers others :
            {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::MetaModifier),
                Qt::ShiftModifier | Qt::MetaModifier})
            keys.append(QKeySequence(QKeyCombination(Qt::ControlModifier | others, digit)));
        m_actions->addAction(QStringLiteral("runResource%1").arg(position), tr("Run Resource %1").arg(position), keys,
            m_controller, [this, position] { m_controller->runEnabledResource(position); });
    }

    // Return (or the keypad's Enter) without Alt, and Ctrl+Down, run the selected resource; off
    // without a selection, when the keys go on to the list.
    const Qt::KeyboardModifiers shiftOrMeta = Qt::ShiftModifier | Qt::MetaModifier;
    QList<QKeySequence> runKeys = ActionCollection::withModifiers(Qt::Key_Return, {}, shiftOrMeta | Qt::ControlModifier);
    runKeys.append(ActionCollection::withModifiers(Qt::Key_Enter, {}, shiftOrMeta | Qt::ControlModifier));
    runKeys.append(ActionCollection::withModifiers(Qt::Key_Down, Qt::ControlModifier, shiftOrMeta));
    m_actions->addAction(QStringLiteral("runSelected"), tr("Run"), runKeys, this,
        [this] { m_controller->runRow(currentRow()); });
    // With nothing selected, Ctrl+Return starts or finishes: on exactly while "runSelected" is
    // off, so that the two never share a key that is on.
    QList<QKeySequence> startKeys = ActionCollection::withModifiers(Qt::Key_Return, Qt::ControlModifier, shiftOrMeta);
    startKeys.append(ActionCollection::withModifiers(Qt::Key_Enter, Qt::ControlModifier, shiftOrMeta));
    m_actions->addAction(QStringLiteral("startOrFinishWithoutSelection"), startOrFinish->text(), startKeys,
        startOrFinish, &QAction::trigger);

    // Alt with Return or Down opens the selected resource in the editor; without one the key
    // goes on (see handleListKey).
    QList<QKeySequence> editorKeys = ActionCollection::withAnyModifiers(Qt::Key_Return, Qt::AltModifier);
    editorKeys.append(ActionCollection::withAnyModifiers(Qt::Key_Enter, Qt::AltModifier));
    editorKeys.append(ActionCollection::withAnyModifiers(Qt::Key_Down, Qt::AltModifier));
    m_actions->addAction(QStringLiteral("editResource"), tr("Edit Resource"), editorKeys, this,
        [this] { m_controller->edit(currentRow()); });

    // The grid is the same list in another form: the same keys.
    m_grid->addActions(m_actions->actions());

    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &WorkspacePage::updateActions);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &WorkspacePage::updateActions);
    connect(&m_controller->rows(), &QAbstractItemModel::rowsInserted, this, &WorkspacePage::updateActions);
    connect(&m_controller->rows(), &QAbstractItemModel::rowsRemoved, this, &WorkspacePage::updateActions);
    connect(&m_controller->rows(), &QAbstractItemModel::modelReset, this, &WorkspacePage::updateActions);
    connect(m_controller, &WorkspacePageController::workspaceChanged, this, &WorkspacePage::updateActions);
    updateActions();
}

void WorkspacePage::updateActions()
{
    const int row = currentRow();
    m_actions->action(QStringLiteral("editPluginConfiguration"))->setEnabled(m_controller->rows().element(row) != nullptr);
    m_actions->action(QStringLiteral("editResource"))->setEnabled(m_controller->rows().resource(row) != nullptr);
    const bool runs = row >= 0 && m_controller->workspace();
    m_actions->action(QStringLiteral("runSelected"))->setEnabled(runs);
    m_actions->action(QStringLiteral("startOrFinishWithoutSelection"))->setEnabled(!runs);
    const WorkspacePointer &shown = m_controller->workspace();
    const qsizetype enabled = shown ? shown->enabledActions().size() : 0;
    for (int position = 1; position <= 9; ++position)
        m_actions->action(QStringLiteral("runResource%1").arg(position))->setEnabled(position <= enabled);
}

void WorkspacePage::updateDetails()
{
    const QString name = m_controller->workspaceName();
    m_name->setText(name);
    m_name->setAccessibleName(name);
    // A hidden note is not loaded: it can be long, and most pages are passed without it.
    const QString note = m_controller->noteIsVisible() ? m_controller->note() : QString();
    if (m_note && m_note->toPlainText() != note)
        m_note->setPlainText(note);
    m_toggleNote->setEnabled(m_controller->workspace() != nullptr);
}

void WorkspacePage::updateButton()
{
    const bool finish = m_controller->buttonKind() == WorkspacePageController::ButtonKind::finish;
    m_startFinish->setKind(finish ? StartButton::Kind::finish : StartButton::Kind::start);
    m_startFinish->updateAppearance();
    if (m_actions) {
        for (const QString &name : {QStringLiteral("startOrFinish"), QStringLiteral("startOrFinishWithoutSelection")})
            m_actions->action(name)->setText(finish ? tr("Finish") : tr("Start"));
    }
}

void WorkspacePage::updateNotePane(bool visible)
{
    m_toggleNote->setOn(visible);
    m_toggleNote->setAccessibleName(visible ? tr("Hide Notes") : tr("Show Notes"));
    m_toggleNote->setToolTip(visible ? tr("Hide Notes") : tr("Show Notes"));
    if (m_noteView->isVisibleTo(this) == visible)
        return;
    // Loaded as it shows; hiding keeps what was loaded.
    if (visible) {
        if (m_noteEditor)
            m_noteEditor->setWorkspace(shownNoteWorkspace());
        else
            updateDetails();
    }
    m_noteView->setVisible(visible);
    if (visible)
        m_split->setSizes({listWidth, noteWidth});
    // The focus follows the pane: into the note when it opens, back to the list when it closes.
    if (visible)
        noteWidget()->setFocus(Qt::OtherFocusReason);
    else
        shownView()->setFocus(Qt::OtherFocusReason);
    updateGeometry();
    Q_EMIT noteVisibilityChanged(visible);
}

WorkspacePointer WorkspacePage::shownNoteWorkspace() const
{
    return m_controller->noteIsVisible() ? m_controller->workspace() : nullptr;
}

QWidget *WorkspacePage::noteWidget() const
{
    if (m_noteEditor)
        return m_noteEditor;
    return m_note;
}

void WorkspacePage::setNoteEditor(WorkspaceNoteEditor *editor)
{
    if (editor == m_noteEditor)
        return;
    const QWidget *focus = QApplication::focusWidget();
    const bool hadFocus = focus && noteWidget() && (focus == noteWidget() || noteWidget()->isAncestorOf(focus));
    // The read-only view, or the pane set before, leaves the page.
    delete m_note;
    m_note = nullptr;
    delete m_noteEditor;
    m_noteEditor = editor;
    if (!editor) {
        // Back to showing the note read-only.
        m_note = makeReadOnlyNote();
        m_noteView->layout()->addWidget(m_note);
        updateDetails();
    } else {
        editor->setParent(m_noteView);
        m_noteView->layout()->addWidget(editor);
        editor->setWorkspace(shownNoteWorkspace());
        connect(editor, &WorkspaceNoteEditor::hideRequested, m_controller,
            [this] { m_controller->setNoteVisible(false); });
        editor->show();
    }
    if (hadFocus)
        noteWidget()->setFocus(Qt::OtherFocusReason);
}

void WorkspacePage::selectFirstResourceWhenNone()
{
    if (m_list->selectionModel()->hasSelection())
        return;
    const int row = m_controller->rows().firstResourceRow();
    if (row < 0)
        return;
    const QModelIndex index = m_controller->rows().index(row, 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

int WorkspacePage::currentRow() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void WorkspacePage::toggleQuickLook()
{
    if (m_quickLook->isVisible() || desktopPreviewIsShown()) {
        hideQuickLook();
        return;
    }
    if (const ActionPointer resource = m_controller->rows().resource(currentRow()))
        previewResource(resource);
}

void WorkspacePage::previewResource(const ActionPointer &resource)
{
    const ActionTypePointer &kind = resource->type();
    const QUrl file = kind ? kind->previewItemURL() : QUrl();
    const quint64 request = ++m_previewRequest;
    if (!file.isLocalFile()) {
        closeDesktopPreview();
        showOwnQuickLook(resource);
        return;
    }
    // A file goes to the desktop's previewer where there is one; our own window shows it
    // otherwise. The window stays as it is until the desktop answered. A previewer already up
    // turns to the new file at once, so that closing it names what it shows.
    if (desktopPreviewIsShown())
        m_desktopPreviewFile = file;
    m_filePreviewer->showFile(file, previewWindowId(), false,
        platform::whileAlive(this, [this, request, resource, file](bool shown) {
            if (m_previewRequest != request)
                return;
            if (shown) {
                m_quickLook->hide();
                m_desktopPreviewFile = file;
            } else {
                m_desktopPreviewFile.clear();
                showOwnQuickLook(resource);
            }
        }));
}

void WorkspacePage::showOwnQuickLook(const ActionPointer &resource)
{
    if (m_quickLook->isVisible()) {
        if (resource != m_quickLook->resource()) {
            m_quickLook->setResource(resource);
            m_quickLook->adjustSize();
        }
        return;
    }
    m_quickLook->setResource(resource);
    m_quickLook->adjustSize();
    m_quickLook->showBeside(*window());
}

void WorkspacePage::hideQuickLook()
{
    // An answer still on its way shows nothing any more.
    ++m_previewRequest;
    m_quickLook->hide();
    closeDesktopPreview();
}

void WorkspacePage::closeDesktopPreview()
{
    if (m_desktopPreviewFile.isEmpty())
        return;
    // Asked to show the file it shows, with closing wished, the previewer closes.
    m_filePreviewer->closeFile(m_desktopPreviewFile, previewWindowId());
    m_desktopPreviewFile.clear();
}

quint32 WorkspacePage::previewWindowId() const
{
    // The previewer places itself over an X11 window; elsewhere it has none to go by.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window()->windowHandle())
        return 0;
    return quint32(window()->winId());
}

void WorkspacePage::quickLookFollowSelection()
{
    if (!m_quickLook->isVisible() && !desktopPreviewIsShown())
        return;
    // A separator or no row has nothing to show.
    const ActionPointer resource = m_controller->rows().resource(currentRow());
    if (!resource) {
        hideQuickLook();
        return;
    }
    if (m_quickLook->isVisible() && resource == m_quickLook->resource())
        return;
    const QUrl file = resource->type() ? resource->type()->previewItemURL() : QUrl();
    if (desktopPreviewIsShown() && file == m_desktopPreviewFile)
        return;
    previewResource(resource);
}
