/*
 * Builds the browser page, a bar of buttons above the workspace view, around one controller and
 * one actions object. The form buttons and the sort menu write to the controller, and its state
 * comes back to them through formChanged and the menu's aboutToShow, so a form switched through
 * the setting shows on the buttons too. Back and Edit run as commands that a key or their button
 * triggers. The controller is a child of the page while the actions are held by a smart pointer,
 * so the destructor has to part the two in the right order.
 */
#include "app/browser/workspaces/WorkspaceBrowserPage.h"

#include "app/browser/workspaces/WorkspaceBrowserController.h"
#include "app/browser/workspaces/WorkspaceBrowserPageActions.h"
#include "app/browser/workspaces/WorkspaceBrowserView.h"
#include "app/core/App.h"
#include "app/resources/AppIcons.h"
#include "app/search/window/SearchBrowserPage.h"
#include "framework/controls/ActionCollection.h"
#include "framework/controls/FlatButton.h"
#include "framework/controls/ToolbarLikeButton.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *formButton(
    QWidget *parent, const QString &name, const QString &title, const QString &iconName, const QString &ownIcon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(title);
    // Only the icon is drawn, so the title has to reach the user through the tool tip and
    // assistive technology through this name.
    button->setAccessibleName(title);
    button->setToolTip(title);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIcon(AppIcons::themed(iconName, ownIcon));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

} // namespace

WorkspaceBrowserPage::WorkspaceBrowserPage(
    App &app, SearchBrowserPageHost &host, platform::UserDefaults &settings, AlertPresenter &alerts, QWidget *parent)
    : QWidget(parent)
    , m_host(&host)
    , m_controller(new WorkspaceBrowserController(app.workspaceStore(), settings, this))
    , m_actions(std::make_unique<WorkspaceBrowserPageActions>(app, host, alerts, *m_controller))
{
    setObjectName(QStringLiteral("workspaceBrowserViewController"));
    // The two refer to each other: the actions take the controller in their constructor, so the
    // controller can only be given them afterwards.
    m_controller->setActions(m_actions.get());
    m_view = new WorkspaceBrowserView(*m_controller, this);

    m_back = new ToolbarLikeButton(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setText(tr("Back"));
    m_back->setIcon(AppIcons::themed(QStringLiteral("go-previous"), QStringLiteral("button-back")));
    m_back->setAccessibleName(tr("Back"));
    m_back->setToolTip(tr("Back to the search"));

    m_title = new QLabel(tr("Workspaces"), this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);

    m_listButton = formButton(this, QStringLiteral("listButton"), tr("List"), QStringLiteral("view-list-details"),
        QStringLiteral("button-list"));
    m_gridButton = formButton(this, QStringLiteral("gridButton"), tr("Grid"), QStringLiteral("view-grid"), QStringLiteral("button-grid"));
    // One of the two is on; the one on cannot be turned off, only the other turned on.
    m_listButton->setAutoExclusive(true);
    // Qt groups auto-exclusive buttons by their parent, so both need the page as parent, and
    // another checkable auto-exclusive button placed directly on the page would join the pair.
    m_gridButton->setAutoExclusive(true);
    // On the state, not the click: assistive technology toggles a button without clicking it.
    connect(m_listButton, &QAbstractButton::toggled, this, [this](bool on) {
        // A switch toggles both buttons, one on and one off. Acting only on the one turned on
        // gives a single setForm call.
        if (on)
            m_controller->setForm(WorkspaceBrowserController::Form::list);
    });
    connect(m_gridButton, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            m_controller->setForm(WorkspaceBrowserController::Form::grid);
    });
    // This does not loop: checking a button fires toggled and calls setForm again, but the
    // controller has stored the new form before it emits formChanged, so that call returns at
    // once.
    connect(m_controller, &WorkspaceBrowserController::formChanged, this, &WorkspaceBrowserPage::updateFormButtons);

    m_sortMenu = new QMenu(this);
    m_sortMenu->setObjectName(QStringLiteral("sortMenu"));
    const struct
    {
        QString title;
        const char *name;
        WorkspaceBrowserController::Sorting sorting;
    } sorts[] = {
        {tr("Sort by Name"), "sortByNameMenuItem", WorkspaceBrowserController::Sorting::name},
        {tr("Sort by Usage"), "sortByUsageMenuItem", WorkspaceBrowserController::Sorting::numberOfRuns},
        {tr("Clear Sorting"), "clearSortingMenuItem", WorkspaceBrowserController::Sorting::none},
    };
    for (const auto &sort : sorts) {
        QAction *item = m_sortMenu->addAction(sort.title);
        item->setObjectName(QString::fromLatin1(sort.name));
        item->setCheckable(true);
        item->setData(int(sort.sorting));
        // The table is local to the constructor and gone by the time an item is triggered, so the
        // lambda captures a copy of the value.
        const WorkspaceBrowserController::Sorting sorting = sort.sorting;
        connect(item, &QAction::triggered, this, [this, sorting] { m_controller->setSorting(sorting); });
    }
    // Triggering a checkable item flips its own mark and leaves the others alone. Choosing Sort by
    // Name twice would leave it unmarked although that sort still applies, so the marks are set
    // anew each time the menu opens.
    connect(m_sortMenu, &QMenu::aboutToShow, this, &WorkspaceBrowserPage::updateSortItems);
    m_sortButton = new QToolButton(this);
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    m_sortButton->setText(tr("Sort"));
    m_sortButton->setAccessibleName(tr("Sort"));
    m_sortButton->setToolTip(tr("Sort the workspaces"));
    m_sortButton->setAutoRaise(true);
    // The button has no command of its own, so a press opens the menu at once.
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortButton->setMenu(m_sortMenu);

    const QColor accent = palette().color(QPalette::Highlight);
    QColor accentWash = accent;
    // An alpha of 40 out of 255 is about 16 percent, a tint that lets the background show through.
    accentWash.setAlpha(40);
    m_edit = new FlatButton(this);
    m_edit->setObjectName(QStringLiteral("editButton"));
    m_edit->setText(tr("Edit"));
    m_edit->setBorderWidth(0);
    m_edit->setButtonColor(Qt::transparent);
    m_edit->setBorderColor(Qt::transparent);
    m_edit->setActiveBorderColor(Qt::transparent);
    m_edit->setActiveButtonColor(accentWash);
    m_edit->setTextColor(accent);
    m_edit->setActiveTextColor(accent.darker(130));
    m_edit->setAccessibleName(tr("Edit"));
    m_edit->setToolTip(tr("Open the selected workspace in the editor (Ctrl+E)"));

    // The page's commands: one action each, its keys acting while the keyboard is anywhere on
    // the page, triggered by its button too.
    m_commands = new ActionCollection(this, Qt::WidgetWithChildrenShortcut);
    QAction *back = m_commands->addAction(QStringLiteral("back"), tr("Back"), {QKeySequence(Qt::Key_Escape)}, this,
        [this] { m_host->showResults(); });
    // The click triggers the action instead of calling the host itself, so disabling the action
    // would stop the key and the button alike.
    connect(m_back, &QAbstractButton::clicked, back, &QAction::trigger);
    QAction *edit = m_commands->addAction(QStringLiteral("edit"), tr("Edit"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
        m_controller, &WorkspaceBrowserController::editSelected);
    connect(m_edit, &QAbstractButton::clicked, edit, &QAction::trigger);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(6, 6, 10, 0);
    bar->setSpacing(4);
    bar->addWidget(m_back);
    // The stretch gives the title the spare width and pushes the buttons after it to the right
    // end.
    bar->addWidget(m_title, 1);
    bar->addWidget(m_listButton);
    bar->addWidget(m_gridButton);
    bar->addWidget(m_sortButton);
    bar->addWidget(m_edit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(6);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);
    // Focus given to the page lands on the view, so its keys work without a click into it first.
    setFocusProxy(m_view);
    // The controller read the stored form in its constructor, before the connection to formChanged
    // existed, so the buttons pick it up here.
    updateFormButtons();
}

// Members are destroyed after this body has run, and child objects such as the controller only
// after them, in the base class destructor. Without the reset the controller would hold a dangling
// actions pointer in between.
WorkspaceBrowserPage::~WorkspaceBrowserPage()
{
    // The controller's owner interface goes before the controller does.
    m_controller->setActions(nullptr);
}

void WorkspaceBrowserPage::updateFormButtons()
{
    const bool grid = m_controller->form() == WorkspaceBrowserController::Form::grid;
    // Turning one on turns the other off.
    (grid ? m_gridButton : m_listButton)->setChecked(true);
}

void WorkspaceBrowserPage::updateSortItems()
{
    // Each item carries its Sorting as an int. When the setting asks for lastOpen, which has no
    // item in this menu, none of them is checked.
    for (QAction *item : m_sortMenu->actions())
        item->setChecked(item->data().toInt() == int(m_controller->sorting()));
}
