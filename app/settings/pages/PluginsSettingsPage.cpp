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
#include <QPushButton>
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
    case TrailingRole:
        if (m_model->updatingApplicationPaths().contains(plugin.path()))
            return tr("Updating…");
        if (m_model->availableUpdateVersions().contains(plugin.path()))
            return tr("Update");
        return m_model->currentVersion(plugin).value_or(QString());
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

void PluginRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    const QStringList kinds = index.data(PluginsListModel::KindsRole).toStringList();
    const QString trailing = index.data(PluginsListModel::TrailingRole).toString();
    QFont small = option.font;
    small.setPointSizeF(small.pointSizeF() * 0.85);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics metrics(option.font);
    const int trailingWidth = trailing.isEmpty() ? 0 : smallMetrics.horizontalAdvance(trailing) + 24;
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
    const QColor accent = option.palette.color(QPalette::Highlight);
    for (const QString &kind : kinds) {
        const QRect pill(x, top, smallMetrics.horizontalAdvance(kind) + 16, height);
        QColor fill = accent;
        fill.setAlphaF(0.14f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(pill, height / 2.0, height / 2.0);
        painter->setPen(accent);
        painter->drawText(pill, Qt::AlignCenter, kind);
        x = pill.right() + 8;
    }
    if (!trailing.isEmpty()) {
        const QRect pill(option.rect.right() - trailingWidth - 4, top, trailingWidth - 8, height);
        QColor fill = option.palette.color(QPalette::WindowText);
        fill.setAlphaF(0.10f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(pill, height / 2.0, height / 2.0);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(pill, Qt::AlignCenter, trailing);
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
    , m_list(new QListView(this))
    , m_add(new QToolButton(this))
    , m_remove(new QToolButton(this))
    , m_more(new QToolButton(this))
    , m_updateAll(new QPushButton(tr("Update All"), this))
{
    setObjectName(QStringLiteral("PluginsSettingsTabView"));
    m_model->setParent(this);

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
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        m_model->setSelectedApplicationPath(
            current.isValid() ? std::optional<QString>(current.data(PluginsListModel::PathRole).toString()) : std::nullopt);
    });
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
    updateActions();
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
    m_updateAll->setVisible(m_model->availableUpdateVersions().size() >= 2);
    m_updateAll->setEnabled(m_model->updatingApplicationPaths().isEmpty());
}
