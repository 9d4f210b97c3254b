/*
 * Shows the installed plug-ins as a list with badges, versions and per-row update controls, above
 * a bar of buttons for adding, removing and updating. The delegate paints what a row merely
 * displays; the Update buttons and progress bars are real widgets of the page, laid over the list
 * in room the delegate leaves free. Commands are named actions shared by buttons, menu and
 * shortcuts, and updateActions() sets what they offer from the model's state. The selection is
 * kept by both view and model: followViewSelection() carries it to the model, showModelSelection()
 * carries it back, and a flag keeps the second from setting off the first. Row changes rebuild the
 * controls, while scrolling, resizing and new layouts move the ones there are.
 */
#include "app/settings/pages/PluginsSettingsPage.h"

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/plugins/PluginsManagementModel.h"
#include "app/resources/AppIcons.h"
#include "app/settings/Logging.h"
#include "framework/controls/ActionCollection.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

// The room the page's Update button or progress indicator takes at a row's trailing end.
constexpr int trailingControlRoom = 96;

} // namespace

void PluginRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Worked on as a copy, since the option is const and the text is shortened below.
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    const QStringList kinds = index.data(PluginsManagementModel::KindsRole).toStringList();
    // The trailing kind decides who fills the row's end: a version is painted here as a pill,
    // while for an update or a running one room is left for the page's widget.
    const auto trailingKind = index.data(PluginsManagementModel::TrailingKindRole).value<PluginsManagementModel::Trailing>();
    const QString version = trailingKind == PluginsManagementModel::Trailing::version
        ? index.data(PluginsManagementModel::TrailingRole).toString()
        : QString();
    QFont small = option.font;
    small.setPointSizeF(small.pointSizeF() * 0.85);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics metrics(option.font);
    int trailingWidth = 0;
    // The 24 covers 16 of padding inside the pill and 8 of space beside it.
    if (!version.isEmpty())
        trailingWidth = smallMetrics.horizontalAdvance(version) + 24;
    else if (trailingKind == PluginsManagementModel::Trailing::update || trailingKind == PluginsManagementModel::Trailing::updating)
        trailingWidth = trailingControlRoom;
    int badgesWidth = 0;
    // The same 24 for each badge: 16 of padding and 8 of gap. The drawing loop below uses these
    // numbers too, so change them together.
    for (const QString &kind : kinds)
        badgesWidth += smallMetrics.horizontalAdvance(kind) + 24;
    // The style draws the background, icon and name; the badges follow the name.
    base.text = metrics.elidedText(base.text, Qt::ElideRight,
        qMax(0, option.rect.width() - option.decorationSize.width() - badgesWidth - trailingWidth - 24));
    // The widget's own style comes first, so that a style set on the list is respected; the
    // application's serves when the option names no widget.
    QStyle *style = base.widget ? base.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, base.widget);
    // The view uses the same painter for the other rows, so the font, pen, brush and hint set from
    // here on are undone at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(small);
    // Measured from the shortened text, so the badges follow the name as it is drawn. In a row 400
    // wide with a 28 icon, one badge whose text measures 40 and an Update button, the name gets
    // 400 - 28 - 64 - 96 - 24 = 188, and a longer one is cut with an ellipsis.
    int x = option.rect.left() + option.decorationSize.width() + 16 + metrics.horizontalAdvance(base.text);
    const int height = smallMetrics.height() + 4;
    const int top = option.rect.center().y() - height / 2;
    // On the selected row the background is the highlight itself: badges drawn in it would
    // vanish, so they take the highlight's text colour there.
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // In a window without focus the highlight has other colours, and the badges must match the
    // background the style drew.
    const QPalette::ColorGroup group = option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const QColor accent = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Highlight);
    for (const QString &kind : kinds) {
        const QRect pill(x, top, smallMetrics.horizontalAdvance(kind) + 16, height);
        QColor fill = accent;
        // The fill is the text's own colour made faint, a little stronger on the selected row.
        fill.setAlphaF(selected ? 0.22f : 0.14f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(pill, height / 2.0, height / 2.0);
        painter->setPen(accent);
        painter->drawText(pill, Qt::AlignCenter, kind);
        // The next badge starts after the gap, within the width reserved for it above.
        x = pill.right() + 8;
    }
    if (!version.isEmpty()) {
        // For a version whose text measures 30, the room is 54 and the pill 46 wide, starting 58
        // before the row's right edge and so keeping clear of it.
        const QRect pill(option.rect.right() - trailingWidth - 4, top, trailingWidth - 8, height);
        QColor fill = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::WindowText);
        fill.setAlphaF(selected ? 0.22f : 0.10f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(pill, height / 2.0, height / 2.0);
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->drawText(pill, Qt::AlignCenter, version);
    }
    painter->restore();
}

QSize PluginRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows are at least 40 high: a hint of 32 is raised to 40, one of 48 stays.
    size.setHeight(qMax(size.height(), 40));
    return size;
}

PluginsSettingsPage::PluginsSettingsPage(PluginsManagementModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_list(new PluginsListView(this))
    , m_actions(new ActionCollection(m_list))
    , m_menu(new QMenu(this))
    , m_add(new QToolButton(this))
    , m_remove(new QToolButton(this))
    , m_more(new QToolButton(this))
    , m_updateAll(new QToolButton(this))
{
    setObjectName(QStringLiteral("PluginsSettingsTabView"));
    // From here the page owns the model and deletes it with its other children.
    m_model->setParent(this);
    m_model->setAlertPresenter(std::make_unique<WindowAlertPresenter>(this));

    auto *info = new QLabel(tr("Plugins allow you to perform additional operations like running shell scripts, closing "
                               "apps, etc. To get plugins click Get Plugins button.",
                                "Plugins settings info text."),
        this);
    info->setObjectName(QStringLiteral("PluginInfoSectionView"));
    info->setWordWrap(true);
    info->setForegroundRole(QPalette::PlaceholderText);

    m_list->setObjectName(QStringLiteral("PluginsListSectionView"));
    m_list->setAccessibleName(tr("Installed plugins"));
    // Set before the selection is connected below: setModel() gives the view a new selection
    // model, and a connection made to an earlier one would not carry over.
    m_list->setModel(m_model);
    // A view does not take ownership of its delegate, so the list is made its parent.
    m_list->setItemDelegate(new PluginRowDelegate(m_list));
    // This size reaches the delegate as the option's decorationSize, from which it works out where
    // the badges start.
    m_list->setIconSize(QSize(28, 28));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAcceptDrops(true);
    m_list->setDropIndicatorShown(true);
    // Rows cannot be dragged out; the view only takes drops, and hands them to the model.
    m_list->setDragDropMode(QAbstractItemView::DropOnly);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection, not the current row: a screen reader's action on a row selects it without
    // making it current, and it must do what a click does.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PluginsSettingsPage::followViewSelection);

    // Must come before the showAction() calls below, which look the actions up by name.
    makeActions();
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &position) {
        const QModelIndex row = m_list->indexAt(position);
        if (!row.isValid())
            return;
        // The row's menu is the selection's: the row clicked is selected first.
        m_model->setSelectedApplicationPath(row.data(PluginsManagementModel::PathRole).toString());
        // The position is in the viewport's coordinates, not the list's, so it is mapped from
        // there. The menu opens without a loop of its own.
        m_menu->popup(m_list->viewport()->mapToGlobal(position));
    });

    // Ties a button to a named action: text, icon, tooltip and enabled state come through
    // setDefaultAction(), while visibility has to be passed on by hand, once now and then on each
    // change.
    const auto showAction = [this](QToolButton *button, const QString &name, const char *objectName) {
        QAction *action = m_actions->action(name);
        button->setObjectName(QLatin1String(objectName));
        button->setDefaultAction(action);
        button->setAccessibleName(action->toolTip());
        // A button shows its action's state but not whether it is offered.
        button->setVisible(action->isVisible());
        connect(action, &QAction::visibleChanged, button, [button, action] { button->setVisible(action->isVisible()); });
    };
    showAction(m_add, QStringLiteral("addPluginAction"), "addPlugin");
    m_add->setAutoRaise(true);
    showAction(m_remove, QStringLiteral("removePluginAction"), "removePlugin");
    // Asked after showAction(), which has given the button the action's icon. Where the theme has
    // none, the button shows the action's icon text.
    m_remove->setToolButtonStyle(m_remove->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    m_remove->setAutoRaise(true);
    m_more->setObjectName(QStringLiteral("moreActions"));
    // Two theme names are tried in turn; where neither gives a picture, the ellipsis set as text
    // is shown instead.
    m_more->setIcon(QIcon::fromTheme(QStringLiteral("view-more"), QIcon::fromTheme(QStringLiteral("open-menu"))));
    m_more->setText(QStringLiteral("\u2026"));
    m_more->setToolButtonStyle(m_more->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    m_more->setToolTip(tr("More Actions", "Plugins more actions button help."));
    m_more->setAccessibleName(m_more->toolTip());
    m_more->setAutoRaise(true);
    // A click opens the menu directly, as the button has no action of its own.
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setMenu(m_menu);
    auto *getPlugins = new QToolButton(this);
    showAction(getPlugins, QStringLiteral("getPluginsAction"), "getPlugins");
    getPlugins->setToolButtonStyle(Qt::ToolButtonTextOnly);
    showAction(m_updateAll, QStringLiteral("updateAllAction"), "updateAll");
    m_updateAll->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(16);
    bar->addWidget(m_add);
    bar->addWidget(m_remove);
    bar->addWidget(m_more);
    bar->addStretch(1);
    bar->addWidget(getPlugins);
    bar->addWidget(m_updateAll);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(info);
    // The stretch gives the list the spare height; the text and the bar keep theirs.
    layout->addWidget(m_list, 1);
    layout->addLayout(bar);

    // What the actions offer follows the selection, the known updates, the updates running and
    // what the rows say of their plug-ins; the rows' controls follow the rows.
    connect(m_model, &PluginsManagementModel::selectionChanged, this, &PluginsSettingsPage::updateActions);
    connect(m_model, &PluginsManagementModel::selectionChanged, this, &PluginsSettingsPage::showModelSelection);
    connect(m_model, &PluginsManagementModel::availableUpdateVersionsChanged, this, &PluginsSettingsPage::updateActions);
    connect(m_model, &PluginsManagementModel::updatingApplicationPathsChanged, this, &PluginsSettingsPage::updateActions);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &PluginsSettingsPage::updateActions);
    // These two signals have the same type and can share a loop; rowsMoved has other parameters
    // and is connected by itself.
    for (auto rowsCameOrWent : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, rowsCameOrWent, this, &PluginsSettingsPage::updateTrailingControls);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, &PluginsSettingsPage::updateTrailingControls);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &PluginsSettingsPage::updateTrailingControls);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PluginsSettingsPage::updateTrailingControls);
    connect(m_list, &PluginsListView::rowsPlaced, this, &PluginsSettingsPage::placeTrailingControls);
    m_list->installEventFilter(this);
    // The signals report later changes only, so the state the model already has is brought in once
    // by hand. This needs the actions, the list and the layout to be there.
    updateActions();
    showModelSelection();
    updateTrailingControls();
}

void PluginsSettingsPage::makeActions()
{
    // On the selection, as the Delete key and the row's menu act.
    const auto onSelected = [model = m_model](void (PluginsManagementModel::*operation)(const Application &)) {
        return [model, operation] {
            if (const auto selected = model->selectedApplication())
                (model->*operation)(*selected);
        };
    };
    QAction *add = m_actions->addAction(
        QStringLiteral("addPluginAction"), tr("Add Plugin", "Plugins add button help."), {}, this, [this] {
            addPluginFromOpenPanel();
        });
    add->setIcon(AppIcons::themed(QStringLiteral("list-add"), QStringLiteral("button-add")));
    QAction *settings = m_actions->addAction(QStringLiteral("pluginSettingsAction"), tr("Settings"), {}, m_model,
        onSelected(&PluginsManagementModel::openPluginSettings));
    QAction *website = m_actions->addAction(QStringLiteral("visitWebsiteAction"), tr("Visit Website"), {}, m_model,
        [this] {
            if (m_model->selectedApplication())
                m_model->openWebsite(*m_model->selectedApplication());
        });
    QAction *show = m_actions->addAction(QStringLiteral("showInFileManagerAction"), tr("Show in File Manager"), {},
        m_model, onSelected(&PluginsManagementModel::showInFileManager));
    // Delete and Backspace both trigger it. updateActions() disables the action without a
    // selection, which silences the keys along with the button and the menu entry.
    QAction *remove = m_actions->addAction(QStringLiteral("removePluginAction"), tr("Delete"),
        {QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)}, m_model,
        onSelected(&PluginsManagementModel::remove));
    remove->setToolTip(tr("Delete Plugin", "Plugins delete button help."));
    remove->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    // Without the theme's picture, the button shows the sign itself.
    remove->setIconText(QStringLiteral("\u2212"));
    m_actions->addAction(QStringLiteral("getPluginsAction"), tr("Get Plugins"), {}, this, [] {
        // A page that cannot be opened is logged; the user sees no message.
        if (const Result<void> opened = platform::UrlOpener::open(QUrl(rawValue(App::URLs::actions))); !opened)
            qCWarning(lcSettings).noquote() << "Could not open the plug-ins page:" << opened.error().localizedDescription();
    });
    m_actions->addAction(
        QStringLiteral("updateAllAction"), tr("Update All"), {}, m_model, &PluginsManagementModel::updateAll);

    m_menu->setObjectName(QStringLiteral("moreActionsMenu"));
    // The menu holds the very actions the buttons and shortcuts use, so one change of state in
    // updateActions() reaches them together.
    m_menu->addAction(settings);
    m_menu->addAction(website);
    m_menu->addAction(show);
    m_menu->addSeparator();
    m_menu->addAction(remove);
}

void PluginsSettingsPage::updateActions()
{
    const bool selected = m_model->selectedApplication().has_value();
    m_actions->action(QStringLiteral("pluginSettingsAction"))->setEnabled(m_model->selectedApplicationHasSettings());
    // Hidden rather than greyed out when the plug-in has no website, unlike the settings entry
    // above, which stays in view disabled.
    m_actions->action(QStringLiteral("visitWebsiteAction"))->setVisible(m_model->selectedApplicationHasWebsite());
    m_actions->action(QStringLiteral("showInFileManagerAction"))->setEnabled(selected);
    m_actions->action(QStringLiteral("removePluginAction"))->setEnabled(selected);
    // From one update on: with one, its row's button and Update All do the same.
    QAction *updateAll = m_actions->action(QStringLiteral("updateAllAction"));
    // The button follows through the visibleChanged connection made in showAction().
    updateAll->setVisible(!m_model->availableUpdateVersions().isEmpty());
    // Held back while an update runs: with two updates known and one of them under way, Update All
    // is shown but cannot be pressed until no path is listed as updating.
    updateAll->setEnabled(m_model->updatingApplicationPaths().isEmpty());
}

void PluginsSettingsPage::addPluginFromOpenPanel()
{
    // A bundle is a folder: the chooser picks folders, starting in the home folder.
    auto *dialog = new QFileDialog(window(), tr("Choose a Plugin"), QDir::homePath());
    // Directory mode with the folders-only option leaves plain files out of the choice.
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setLabelText(QFileDialog::Accept, tr("Add Plugin"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Not from the chooser's own selection handler: an alert asked there would be the closing
    // chooser's and go with it, answered with its default.
    connect(dialog, &QFileDialog::finished, m_model, [this, dialog](int result) {
        // value(0) gives an empty string for an empty selection, so that case ends like a
        // cancelled dialog.
        const QString chosen = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        if (chosen.isEmpty())
            return;
        // Runs from the event loop once this handler has returned. Path and model pointer are
        // captured by value, because the dialog deletes itself on closing.
        QMetaObject::invokeMethod(
            m_model, [model = m_model, chosen] { model->addPluginFromChosenFile(chosen); }, Qt::QueuedConnection);
    });
    // Returns at once with the dialog open over the window; the rest happens in the finished
    // handler.
    dialog->open();
}

void PluginsListView::updateGeometries()
{
    // The base class goes first, so that whoever hears rowsPlaced reads the rows' new positions
    // from visualRect().
    QListView::updateGeometries();
    Q_EMIT rowsPlaced();
}

void PluginsListView::scrollContentsBy(int dx, int dy)
{
    // Scrolling moves the rows but not the page's widgets over them, hence the same signal once
    // the base class has shifted the contents.
    QListView::scrollContentsBy(dx, dy);
    Q_EMIT rowsPlaced();
}

void PluginsListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // Without a current row among those going, the list has no neighbour to select for it: a
    // plug-in removed (or gone from the folder) leaves nothing selected.
    const QModelIndex current = currentIndex();
    // Both ends of the range count: with rows 2 to 4 going, a current row 4 is cleared and a
    // current row 5 is left to the base class. Clear also empties the selection, which
    // followViewSelection() then passes to the model as no plug-in. It must happen before the base
    // class is called, as that is where a neighbour would be picked.
    if (current.isValid() && current.parent() == parent && current.row() >= start && current.row() <= end)
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::Clear);
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

bool PluginsSettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    // The controls over the rows are the page's: they follow the list when it moves in it.
    if (watched == m_list && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeTrailingControls();
    // The event is watched, not consumed, so the list still handles it.
    return QWidget::eventFilter(watched, event);
}

void PluginsSettingsPage::followViewSelection()
{
    // The view is being changed to match the model, so there is nothing to send back. Without
    // this, a step in between, such as a cleared selection, could overwrite the path being shown.
    if (m_showingModelSelection)
        return;
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    // An empty selection is passed on as no path, not as an empty string.
    m_model->setSelectedApplicationPath(rows.isEmpty()
            ? std::nullopt
            : std::optional<QString>(rows.first().data(PluginsManagementModel::PathRole).toString()));
}

void PluginsSettingsPage::showModelSelection()
{
    // The model selects too (the plug-in it updates, removes or shows), and a list read anew
    // has lost the view's selection: the view shows the model's.
    const std::optional<QString> &path = m_model->selectedApplicationPath();
    // A path the model does not list gives a negative row and is treated like no selection.
    const int listed = path ? m_model->rowOf(*path) : -1;
    const QModelIndex row = listed >= 0 ? m_model->index(listed) : QModelIndex();
    QItemSelectionModel *selection = m_list->selectionModel();
    const QModelIndexList shown = selection->selectedRows();
    // Stops when the view already shows the right thing: that one row, or nothing when there is no
    // row to show. A click ends here after its trip through the model, so the view is not set
    // again.
    if (row.isValid() ? (shown.size() == 1 && shown.first() == row) : shown.isEmpty())
        return;
    // Set back when the function is left, whichever branch runs.
    const QScopedValueRollback guard(m_showingModelSelection, true);
    // The row is made current as well as selected, so that the arrow keys go on from it and
    // rowsAboutToBeRemoved() knows it.
    if (row.isValid())
        selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    else
        selection->clearSelection();
}

void PluginsSettingsPage::updateTrailingControls()
{
    // Controls are matched to rows by the plug-in's path, since row numbers shift. Each row takes
    // its old control out of m_trailing and, where it still suits, puts it here; what is left in
    // m_trailing after the loop is no longer needed. Keeping a control rather than making a new
    // one preserves its focus and a press in progress.
    QHash<QString, QPointer<QWidget>> kept;
    // The last widget in the tab order so far; Tab goes from the list through the controls in row
    // order.
    QWidget *previous = m_list;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        const QModelIndex row = m_model->index(i);
        const Application &plugin = m_model->application(i);
        const auto kind = row.data(PluginsManagementModel::TrailingKindRole).value<PluginsManagementModel::Trailing>();
        // A path without a control gives a null pointer here.
        QPointer<QWidget> control = m_trailing.take(plugin.path());
        const bool wantsButton = kind == PluginsManagementModel::Trailing::update;
        const bool wantsProgress = kind == PluginsManagementModel::Trailing::updating;
        // The widget's class tells what it was made for: a tool button for an update on offer, a
        // progress bar for one running.
        const bool fits = control
            && ((wantsButton && qobject_cast<QToolButton *>(control.data()))
                || (wantsProgress && qobject_cast<QProgressBar *>(control.data())));
        if (control && !fits) {
            // Put back so that the clean-up after the loop finds it. When an update starts, the
            // plug-in's button goes back in here and a progress bar takes its place in the kept
            // ones.
            m_trailing.insert(plugin.path(), control);
            control = nullptr;
        }
        if (!control && wantsButton) {
            auto *button = new QToolButton(this);
            button->setObjectName(QStringLiteral("updatePlugin"));
            button->setText(tr("Update"));
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // The button remembers the path and not the row: rows may have moved by the time it is
            // pressed. A plug-in gone by then is not found, and the click does nothing.
            const QString path = plugin.path();
            // The row's own command: the plug-in it stands for, whatever is selected.
            connect(button, &QToolButton::clicked, m_model, [model = m_model, path] {
                if (const int listed = model->rowOf(path); listed >= 0)
                    model->update(model->application(listed));
            });
            control = button;
        } else if (!control && wantsProgress) {
            auto *progress = new QProgressBar(this);
            progress->setObjectName(QStringLiteral("updatingPlugin"));
            // Busy: the updater tells no fraction.
            progress->setRange(0, 0);
            progress->setTextVisible(false);
            progress->setFixedSize(48, 12);
            control = progress;
        }
        // A row that shows a version or nothing at its end needs no widget.
        if (!control)
            continue;
        if (auto *button = qobject_cast<QToolButton *>(control.data())) {
            // Set on kept buttons too, as the version on offer or the plug-in's name may have
            // changed since the button was made.
            const QString version = m_model->availableUpdateVersions().value(plugin.path());
            button->setAccessibleName(tr("Update %1").arg(plugin.name()));
            button->setToolTip(tr("Version %1 is available online.", "Help shown for a plugin update badge.").arg(version));
        } else {
            control->setAccessibleName(tr("Updating %1").arg(plugin.name()));
        }
        kept.insert(plugin.path(), control);
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
    // What no row needs any more goes once its own signal has returned (a pressed Update
    // button turns into progress while its click is still being delivered).
    for (const QPointer<QWidget> &gone : std::as_const(m_trailing)) {
        // A control deleted elsewhere in the meantime reads as null and is passed over.
        if (!gone)
            continue;
        // The focus is moved to the list before the control is hidden; otherwise Qt would pass it
        // to some other widget and the keyboard user would lose their place.
        if (gone->hasFocus())
            m_list->setFocus(Qt::OtherFocusReason);
        // Hidden now, because the deletion waits for the event loop and the old control would be
        // seen over the new one until then.
        gone->hide();
        gone->deleteLater();
    }
    m_trailing = std::move(kept);
    // Closes the chain: after the last row's control, Tab goes to the Add button. Without controls
    // the order is left as it was.
    if (previous != m_list)
        QWidget::setTabOrder(previous, m_add);
    // Comes after m_trailing has been replaced, as the placing looks the controls up there; new
    // ones are shown by it.
    placeTrailingControls();
}

void PluginsSettingsPage::placeTrailingControls()
{
    const QRect visible = m_list->viewport()->rect();
    for (int i = 0; i < m_model->rowCount(); ++i) {
        QWidget *control = m_trailing.value(m_model->application(i).path());
        if (!control)
            continue;
        // In the viewport's coordinates, like the visible area it is compared with.
        const QRect row = m_list->visualRect(m_model->index(i));
        // A row scrolled out of sight, even in part, takes its control with it.
        if (!row.isValid() || !visible.contains(row)) {
            control->hide();
            continue;
        }
        // At most 88 wide, which with the margin of 8 on the right makes up the 96 the delegate
        // keeps free. A button 70 wide in a row whose right edge is 399 starts at 321.
        const QSize size = control->sizeHint().boundedTo(QSize(trailingControlRoom - 8, row.height()));
        const QPoint inViewport(row.right() - size.width() - 8, row.center().y() - size.height() / 2);
        // The controls are children of the page, not of the viewport, so the point is mapped into
        // the page.
        control->setGeometry(QRect(m_list->viewport()->mapTo(this, inViewport), size));
        control->show();
        // The list is a sibling of the control, so the control has to be stacked above it to be
        // seen and clicked.
        control->raise();
    }
}
