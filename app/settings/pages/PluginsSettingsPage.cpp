#include "app/settings/pages/PluginsSettingsPage.h"

#include "app/core/App.h"
#include "app/resources/AppIcons.h"
#include "app/settings/Logging.h"
#include "app/settings/pages/PluginsSettingsModel.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QStyle>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

PluginsListModel::PluginsListModel(PluginsSettingsModel &model, QObject *parent)
    : QAbstractListModel(parent)
    , m_model(&model)
    , m_applications(model.applications())
{
    connect(m_model, &PluginsSettingsModel::changed, this, &PluginsListModel::reload);
}

void PluginsListModel::reload()
{
    const QList<Application> now = m_model->applications();
    const auto samePaths = [](const QList<Application> &a, const QList<Application> &b) {
        return std::ranges::equal(a, b, [](const Application &x, const Application &y) { return x.path() == y.path(); });
    };
    if (!samePaths(now, m_applications)) {
        // The list of plug-ins was read again as a whole: it is a handful of rows.
        beginResetModel();
        m_applications = now;
        endResetModel();
        return;
    }
    m_applications = now;
    if (!m_applications.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_applications.size()) - 1));
}

int PluginsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_applications.size());
}

QVariant PluginsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_applications.size())
        return {};
    const Application &plugin = m_applications.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return plugin.name();
    case Qt::DecorationRole:
        return plugin.icon();
    case PathRole:
        return plugin.path();
    case KindsRole: {
        QStringList kinds;
        if (plugin.isQuillaryAction())
            kinds.append(tr("Action"));
        if (plugin.isQuillaryCommand())
            kinds.append(tr("Command"));
        return kinds;
    }
    case TrailingKindRole: {
        if (m_model->updatingApplicationPaths().contains(plugin.path()))
            return QVariant::fromValue(Trailing::updating);
        if (m_model->availableUpdateVersions().contains(plugin.path()))
            return QVariant::fromValue(Trailing::update);
        return QVariant::fromValue(m_model->currentVersion(plugin) ? Trailing::version : Trailing::nothing);
    }
    case TrailingRole:
        switch (data(index, TrailingKindRole).value<Trailing>()) {
        case Trailing::updating:
            return tr("Updating…");
        case Trailing::update:
            return tr("Update available");
        case Trailing::version:
            return m_model->currentVersion(plugin).value_or(QString());
        case Trailing::nothing:
            return QString();
        }
        return QString();
    case Qt::AccessibleTextRole: {
        QStringList parts {plugin.name()};
        parts.append(data(index, KindsRole).toStringList());
        if (const QString trailing = data(index, TrailingRole).toString(); !trailing.isEmpty())
            parts.append(trailing);
        return parts.join(QStringLiteral(", "));
    }
    case Qt::ToolTipRole:
        if (const auto version = m_model->availableUpdateVersions().value(plugin.path()); !version.isEmpty())
            return tr("Version %1 is available online.").arg(version);
        if (const auto installed = m_model->currentVersion(plugin))
            return tr("Installed version %1.").arg(*installed);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags PluginsListModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
}

QStringList PluginsListModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

bool PluginsListModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    return m_model->canManagePlugins() && data && data->hasUrls()
        && std::ranges::any_of(data->urls(), [](const QUrl &url) { return url.isLocalFile(); });
}

bool PluginsListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
    const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    return m_model->handleDrop(data->urls());
}

Qt::DropActions PluginsListModel::supportedDropActions() const
{
    return Qt::CopyAction;
}

namespace {

// The room the page's Update button or progress indicator takes at a row's trailing end.
constexpr int trailingControlRoom = 96;

} // namespace

void PluginRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    const QStringList kinds = index.data(PluginsListModel::KindsRole).toStringList();
    const auto trailingKind = index.data(PluginsListModel::TrailingKindRole).value<PluginsListModel::Trailing>();
    const QString version = trailingKind == PluginsListModel::Trailing::version
        ? index.data(PluginsListModel::TrailingRole).toString()
        : QString();
    QFont small = option.font;
    small.setPointSizeF(small.pointSizeF() * 0.85);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics metrics(option.font);
    int trailingWidth = 0;
    if (!version.isEmpty())
        trailingWidth = smallMetrics.horizontalAdvance(version) + 24;
    else if (trailingKind == PluginsListModel::Trailing::update || trailingKind == PluginsListModel::Trailing::updating)
        trailingWidth = trailingControlRoom;
    int badgesWidth = 0;
    for (const QString &kind : kinds)
        badgesWidth += smallMetrics.horizontalAdvance(kind) + 24;
    // The style draws the background, icon and name; the badges follow the name.
    base.text = metrics.elidedText(base.text, Qt::ElideRight,
        qMax(0, option.rect.width() - option.decorationSize.width() - badgesWidth - trailingWidth - 24));
    QStyle *style = base.widget ? base.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, base.widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(small);
    int x = option.rect.left() + option.decorationSize.width() + 16 + metrics.horizontalAdvance(base.text);
    const int height = smallMetrics.height() + 4;
    const int top = option.rect.center().y() - height / 2;
    // On the selected row the background is the highlight itself: badges drawn in it would
    // vanish, so they take the highlight's text colour there.
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group = option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const QColor accent = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Highlight);
    for (const QString &kind : kinds) {
        const QRect pill(x, top, smallMetrics.horizontalAdvance(kind) + 16, height);
        QColor fill = accent;
        fill.setAlphaF(selected ? 0.22f : 0.14f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(pill, height / 2.0, height / 2.0);
        painter->setPen(accent);
        painter->drawText(pill, Qt::AlignCenter, kind);
        x = pill.right() + 8;
    }
    if (!version.isEmpty()) {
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
    size.setHeight(qMax(size.height(), 40));
    return size;
}

PluginsSettingsPage::PluginsSettingsPage(PluginsSettingsModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_listModel(new PluginsListModel(*model, this))
    , m_list(new PluginsListView(this))
    , m_add(new QToolButton(this))
    , m_remove(new QToolButton(this))
    , m_more(new QToolButton(this))
    , m_updateAll(new QPushButton(tr("Update All"), this))
{
    setObjectName(QStringLiteral("PluginsSettingsTabView"));
    m_model->setParent(this);
    m_model->setWindow(this);

    auto *info = new QLabel(tr("Plugins allow you to perform additional operations like running shell scripts, closing "
                               "apps, etc. To get plugins click Get Plugins button.",
                                "Plugins settings info text."),
        this);
    info->setObjectName(QStringLiteral("PluginInfoSectionView"));
    info->setWordWrap(true);
    info->setForegroundRole(QPalette::PlaceholderText);

    m_list->setObjectName(QStringLiteral("PluginsListSectionView"));
    m_list->setAccessibleName(tr("Installed plugins"));
    m_list->setModel(m_listModel);
    m_list->setItemDelegate(new PluginRowDelegate(m_list));
    m_list->setIconSize(QSize(28, 28));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAcceptDrops(true);
    m_list->setDropIndicatorShown(true);
    m_list->setDragDropMode(QAbstractItemView::DropOnly);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection, not the current row: a screen reader's action on a row selects it without
    // making it current, and it must do what a click does.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PluginsSettingsPage::followViewSelection);
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &position) {
        const QModelIndex row = m_list->indexAt(position);
        if (!row.isValid())
            return;
        QMenu *menu = makeMenu(m_listModel->applications().at(row.row()), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(position));
    });

    m_add->setObjectName(QStringLiteral("addPlugin"));
    m_add->setIcon(AppIcons::themed(QStringLiteral("list-add"), QStringLiteral("button-add")));
    m_add->setToolTip(tr("Add Plugin", "Plugins add button help."));
    m_add->setAccessibleName(m_add->toolTip());
    m_add->setAutoRaise(true);
    connect(m_add, &QToolButton::clicked, m_model, &PluginsSettingsModel::addPluginFromOpenPanel);
    m_remove->setObjectName(QStringLiteral("removePlugin"));
    m_remove->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    // Without the theme's picture, the sign itself.
    m_remove->setText(QStringLiteral("\u2212"));
    m_remove->setToolButtonStyle(m_remove->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    m_remove->setToolTip(tr("Delete Plugin", "Plugins delete button help."));
    m_remove->setAccessibleName(m_remove->toolTip());
    m_remove->setAutoRaise(true);
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (const auto selected = m_model->selectedApplication())
            m_model->remove(*selected);
    });
    m_more->setObjectName(QStringLiteral("moreActions"));
    m_more->setIcon(QIcon::fromTheme(QStringLiteral("view-more"), QIcon::fromTheme(QStringLiteral("open-menu"))));
    m_more->setText(QStringLiteral("\u2026"));
    m_more->setToolButtonStyle(m_more->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    m_more->setToolTip(tr("More Actions", "Plugins more actions button help."));
    m_more->setAccessibleName(m_more->toolTip());
    m_more->setAutoRaise(true);
    m_more->setPopupMode(QToolButton::InstantPopup);
    connect(m_more, &QToolButton::pressed, this, [this] {
        // Built when opened, for the selection as it is then.
        delete m_more->menu();
        m_more->setMenu(makeMenu(std::nullopt, m_more));
    });
    auto *getPlugins = new QPushButton(tr("Get Plugins"), this);
    getPlugins->setObjectName(QStringLiteral("getPlugins"));
    connect(getPlugins, &QPushButton::clicked, this, [] {
        if (const Result<void> opened = platform::UrlOpener::open(QUrl(rawValue(App::URLs::actions))); !opened)
            qCWarning(lcSettings).noquote() << "Could not open the plug-ins page:" << opened.error().localizedDescription();
    });
    m_updateAll->setObjectName(QStringLiteral("updateAll"));
    connect(m_updateAll, &QPushButton::clicked, m_model, &PluginsSettingsModel::updateAll);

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
    layout->addWidget(m_list, 1);
    layout->addLayout(bar);

    connect(m_model, &PluginsSettingsModel::changed, this, &PluginsSettingsPage::updateActions);
    connect(m_model, &PluginsSettingsModel::changed, this, &PluginsSettingsPage::showModelSelection);
    connect(m_model, &PluginsSettingsModel::changed, this, &PluginsSettingsPage::updateTrailingControls);
    connect(m_list, &PluginsListView::rowsPlaced, this, &PluginsSettingsPage::placeTrailingControls);
    m_list->installEventFilter(this);
    updateActions();
    showModelSelection();
    updateTrailingControls();
}

void PluginsListView::updateGeometries()
{
    QListView::updateGeometries();
    Q_EMIT rowsPlaced();
}

void PluginsListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    Q_EMIT rowsPlaced();
}

bool PluginsSettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    // The controls over the rows are the page's: they follow the list when it moves in it.
    if (watched == m_list && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeTrailingControls();
    return QWidget::eventFilter(watched, event);
}

void PluginsSettingsPage::followViewSelection()
{
    if (m_showingModelSelection)
        return;
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    m_model->setSelectedApplicationPath(
        rows.isEmpty() ? std::nullopt : std::optional<QString>(rows.first().data(PluginsListModel::PathRole).toString()));
}

void PluginsSettingsPage::showModelSelection()
{
    // The model selects too (the plug-in it updates, removes or shows), and a list read anew
    // has lost the view's selection: the view shows the model's.
    const std::optional<QString> &path = m_model->selectedApplicationPath();
    QModelIndex row;
    for (int i = 0; path && i < m_listModel->rowCount(); ++i) {
        if (m_listModel->applications().at(i).path() == *path) {
            row = m_listModel->index(i);
            break;
        }
    }
    QItemSelectionModel *selection = m_list->selectionModel();
    const QModelIndexList shown = selection->selectedRows();
    if (row.isValid() ? (shown.size() == 1 && shown.first() == row) : shown.isEmpty())
        return;
    const QScopedValueRollback guard(m_showingModelSelection, true);
    if (row.isValid())
        selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    else
        selection->clearSelection();
}

void PluginsSettingsPage::updateTrailingControls()
{
    QHash<QString, QPointer<QWidget>> kept;
    QWidget *previous = m_list;
    for (int i = 0; i < m_listModel->rowCount(); ++i) {
        const QModelIndex row = m_listModel->index(i);
        const Application &plugin = m_listModel->applications().at(i);
        const auto kind = row.data(PluginsListModel::TrailingKindRole).value<PluginsListModel::Trailing>();
        QPointer<QWidget> control = m_trailing.take(plugin.path());
        const bool wantsButton = kind == PluginsListModel::Trailing::update;
        const bool wantsProgress = kind == PluginsListModel::Trailing::updating;
        const bool fits = control
            && ((wantsButton && qobject_cast<QToolButton *>(control.data()))
                || (wantsProgress && qobject_cast<QProgressBar *>(control.data())));
        if (control && !fits) {
            m_trailing.insert(plugin.path(), control);
            control = nullptr;
        }
        if (!control && wantsButton) {
            auto *button = new QToolButton(this);
            button->setObjectName(QStringLiteral("updatePlugin"));
            button->setText(tr("Update"));
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            const QString path = plugin.path();
            connect(button, &QToolButton::clicked, this, [this, path] {
                for (const Application &listed : m_listModel->applications()) {
                    if (listed.path() == path) {
                        m_model->update(listed);
                        return;
                    }
                }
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
        if (!control)
            continue;
        if (auto *button = qobject_cast<QToolButton *>(control.data())) {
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
        if (!gone)
            continue;
        if (gone->hasFocus())
            m_list->setFocus(Qt::OtherFocusReason);
        gone->hide();
        gone->deleteLater();
    }
    m_trailing = std::move(kept);
    if (previous != m_list)
        QWidget::setTabOrder(previous, m_add);
    placeTrailingControls();
}

void PluginsSettingsPage::placeTrailingControls()
{
    const QRect visible = m_list->viewport()->rect();
    for (int i = 0; i < m_listModel->rowCount(); ++i) {
        QWidget *control = m_trailing.value(m_listModel->applications().at(i).path());
        if (!control)
            continue;
        const QRect row = m_list->visualRect(m_listModel->index(i));
        // A row scrolled out of sight, even in part, takes its control with it.
        if (!row.isValid() || !visible.contains(row)) {
            control->hide();
            continue;
        }
        const QSize size = control->sizeHint().boundedTo(QSize(trailingControlRoom - 8, row.height()));
        const QPoint inViewport(row.right() - size.width() - 8, row.center().y() - size.height() / 2);
        control->setGeometry(QRect(m_list->viewport()->mapTo(this, inViewport), size));
        control->show();
        control->raise();
    }
}

QMenu *PluginsSettingsPage::makeMenu(const std::optional<Application> &plugin, QWidget *parent)
{
    const std::optional<Application> target = plugin ? plugin : m_model->selectedApplication();
    auto *menu = new QMenu(parent);
    QPointer<PluginsSettingsModel> model(m_model);
    QAction *settings = menu->addAction(tr("Settings"), menu, [model, target] {
        if (model && target)
            model->openPluginSettings(*target);
    });
    settings->setEnabled(target && target->canEditGlobalConfiguration());
    if (target && target->websiteURL()) {
        menu->addAction(tr("Visit Website"), menu, [model, target] {
            if (model)
                model->openWebsite(*target);
        });
    }
    QAction *show = menu->addAction(tr("Show in File Manager"), menu, [model, target] {
        if (model && target)
            model->showInFileManager(*target);
    });
    show->setEnabled(target.has_value());
    menu->addSeparator();
    QAction *remove = menu->addAction(tr("Delete"), menu, [model, target] {
        if (model && target)
            model->remove(*target);
    });
    remove->setEnabled(target && m_model->canManagePlugins());
    return menu;
}

void PluginsSettingsPage::updateActions()
{
    const bool manage = m_model->canManagePlugins();
    m_add->setEnabled(manage);
    m_remove->setEnabled(manage && m_model->selectedApplication().has_value());
    // From one update on: with one, its row's button and Update All do the same.
    m_updateAll->setVisible(!m_model->availableUpdateVersions().isEmpty());
    m_updateAll->setEnabled(m_model->updatingApplicationPaths().isEmpty());
}
