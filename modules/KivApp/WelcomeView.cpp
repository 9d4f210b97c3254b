/*
 * Implements the welcome window: application details and host actions on the left, recent
 * documents on the right. The URLs come from a source function into RecentFilesModel,
 * RecentFileDelegate paints them as two-line rows, and RecentFileList passes a chosen one to the
 * host before closing the surrounding window. Icons arrive later than the rows: the first request
 * for one queues a look-up, whose result is cached and announced through dataChanged.
 */
#include "modules/KivApp/WelcomeView.h"

#include "modules/KivApp/AppInfo.h"
#include "modules/KivApp/KivButtonStyle.h"
#include "modules/KivApp/StandardActions.h"
#include "modules/KivApp/WindowHelpers.h"
#include "platform/RecentDocuments.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace KivApp {

namespace {

constexpr int rowIconSize = 20;

// Fixes the format to plain text, because QLabel otherwise guesses, and a name containing
// something like <b> would be read as markup.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// One source for the dimmed colour, so the version label and the paths in the list match.
QColor secondaryColor(const QPalette &palette)
{
    return palette.color(QPalette::PlaceholderText);
}

// A row: the icon, then the file's name over its path (cut at its beginning), on the
// selection colour when selected.
class RecentFileDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.85);
        return {option.rect.width(), 4 + 4 + option.fontMetrics.height() + 2 + QFontMetrics(small).height() + 4 + 4};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Pen, brush, font and render hint all change below; restore() at the end keeps them from
        // leaking into the next row.
        painter->save();
        const QRect row = option.rect.adjusted(8, 4, -8, -4);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        if (selected) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(option.palette.color(QPalette::Highlight));
            // The highlight is 4 wider than the row on both sides, so it stays 4 inside the item's
            // edges while the text keeps its distance from the rounded corners.
            painter->drawRoundedRect(row.adjusted(-4, 0, 4, 0), 6, 6);
        }
        const QRect content = row.adjusted(0, 4, 0, -4);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        // The space for the icon is reserved even while the icon is still null, so the text does
        // not jump sideways when the look-up finishes.
        const QRect iconRect(content.left(), content.center().y() - rowIconSize / 2, rowIconSize, rowIconSize);
        if (!icon.isNull())
            icon.paint(painter, iconRect);
        // QRect::right() is the last pixel inside, hence the + 1. In an item starting at x = 0 the
        // icon covers 8 to 27, and the text starts at 27 + 1 + 4 + 6 = 38.
        const int textLeft = iconRect.right() + 1 + 4 + 6;
        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.85);
        const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QRect nameRect(textLeft, content.top(), content.right() - textLeft, option.fontMetrics.height());
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nameRect.width()));
        // bottom() is also the last pixel inside, so + 1 steps past the name line and + 2 is the
        // gap counted in sizeHint().
        const QRect pathRect(textLeft, nameRect.bottom() + 1 + 2, nameRect.width(), QFontMetrics(small).height());
        painter->setFont(small);
        painter->setPen(selected ? text : secondaryColor(option.palette));
        painter->drawText(pathRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(small).elidedText(index.data(RecentFilesModel::PathRole).toString(), Qt::ElideLeft,
                pathRect.width()));
        painter->restore();
    }
};

// The background placed behind the content: the panel colour reaching every edge.
void fill(QWidget *widget, const QColor &color)
{
    // A default-constructed QColor is invalid, so a host that sets no panel colour keeps the
    // inherited background.
    if (!color.isValid())
        return;
    QPalette palette = widget->palette();
    // Children inherit this palette. Window is the role a plain widget is filled with, Base the
    // one item views use, so both get the colour.
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    // A child widget does not paint its Window colour unless this is switched on.
    widget->setAutoFillBackground(true);
}

} // namespace

AppInfoView::AppInfoView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appInfoView"));
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setFixedSize(128, 128);
    // Without an application icon the label stays empty but keeps its 128 x 128, so the name and
    // version do not move up.
    if (const QIcon image = AppInfo::icon(); !image.isNull())
        icon->setPixmap(image.pixmap(128, 128));
    icon->setAccessibleName(QCoreApplication::translate("KivApp", "Application icon"));
    m_name = plainLabel(AppInfo::name(), this);
    m_name->setObjectName(QStringLiteral("appName"));
    QFont nameFont = m_name->font();
    nameFont.setPixelSize(32);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    m_version = plainLabel(QCoreApplication::translate("KivApp", "Version: %1").arg(AppInfo::version()), this);
    m_version->setObjectName(QStringLiteral("appVersion"));
    QPalette versionPalette = m_version->palette();
    // QLabel draws its text in the WindowText role, so that is the role to replace.
    versionPalette.setColor(QPalette::WindowText, secondaryColor(versionPalette));
    m_version->setPalette(versionPalette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_name, 0, Qt::AlignHCenter);
    layout->addWidget(m_version, 0, Qt::AlignHCenter);
}

// The title is a runtime string, so it is passed to translate() as UTF-8 and serves as its own
// fallback when no translation exists. An empty action gives a button that does nothing when
// clicked.
WelcomeActionButton::WelcomeActionButton(
    const QString &iconName, const QString &title, std::function<void()> action, QWidget *parent)
    : QWidget(parent)
    , m_button(new KivStyledButton(QCoreApplication::translate("KivApp", title.toUtf8().constData()),
          KivButtonStyle(KivButtonStyle::ColorStyle::semiTransparent), this))
{
    m_button->setIcon(QIcon::fromTheme(iconName));
    m_button->setIconSize(QSize(18, 18));
    m_button->setContentAlignment(Qt::AlignLeft);
    m_button->setFixedWidth(300);
    connect(m_button, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
}

// Reads the source once right away, so the rows are there before a view is attached.
RecentFilesModel::RecentFilesModel(std::function<QList<QUrl>()> source, QObject *parent)
    : QAbstractListModel(parent)
    , m_source(std::move(source))
{
    reload();
}

// The reset tells attached views to drop their indexes and selection, so m_urls may only be
// replaced between the two calls. The icon caches are keyed by URL rather than row and therefore
// stay valid. An empty source function gives an empty list.
void RecentFilesModel::reload()
{
    beginResetModel();
    m_urls = m_source ? m_source() : QList<QUrl>();
    endResetModel();
}

// A row outside the list gives an empty URL. That includes -1, the row of an invalid index, which
// openRow() relies on.
QUrl RecentFilesModel::url(int row) const
{
    return row >= 0 && row < m_urls.size() ? m_urls.at(row) : QUrl();
}

// The list is flat: only the invalid root index has children, so a valid parent reports none.
int RecentFilesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_urls.size());
}

QVariant RecentFilesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_urls.size())
        return {};
    const QUrl &url = m_urls.at(index.row());
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::PrettyDecoded);
    switch (role) {
    case Qt::DisplayRole:
        return url.fileName(QUrl::FullyDecoded);
    case PathRole:
    case Qt::ToolTipRole:
        return path;
    case Qt::AccessibleTextRole:
        // The outer QString makes a real string of the concatenation, which can be a
        // QStringBuilder expression that QVariant does not accept.
        return QString(url.fileName(QUrl::FullyDecoded) + QStringLiteral(", ") + path);
    case UrlRole:
        return url;
    case Qt::DecorationRole:
        // Answers from the cache, else queues the look-up and returns a null icon, which the
        // delegate skips. The dataChanged sent later makes the view ask again and then find the
        // entry.
        if (const auto found = m_icons.constFind(url); found != m_icons.cend())
            return *found;
        loadIcon(url);
        return QIcon();
    default:
        return {};
    }
}

// The row first shows no icon; its type's icon follows on the next turn of the event loop,
// so a long list never waits for icon look-ups before it shows.
void RecentFilesModel::loadIcon(const QUrl &url) const
{
    // data() may ask again on every repaint before the icon is there; remembering the request
    // keeps one URL from being queued repeatedly.
    if (m_iconRequested.contains(url))
        return;
    m_iconRequested.insert(url);
    // data() is const, but the queued call needs a non-const receiver and has to emit a signal.
    // With the model as receiver, the call is dropped if the model is destroyed first.
    auto *self = const_cast<RecentFilesModel *>(this);
    QMetaObject::invokeMethod(
        self,
        [self, url] {
            const QMimeType type = url.isLocalFile() ? QMimeDatabase().mimeTypeForFile(url.toLocalFile())
                                                      : QMimeDatabase().mimeTypeForUrl(url);
            // The icon of the exact type comes first, then that of its general class, for themes
            // that lack the specific one.
            QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
            // Without an icon theme, the style's picture of a file.
            if (icon.isNull())
                icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
            self->m_icons.insert(url, icon);
            // The row is searched for now because reload() may have run since the request. If the
            // URL is gone the result is -1 and nobody is notified, but the icon stays cached.
            const int row = int(self->m_urls.indexOf(url));
            if (row >= 0)
                Q_EMIT self->dataChanged(self->index(row), self->index(row), {Qt::DecorationRole});
        },
        Qt::QueuedConnection);
}

QHash<int, QByteArray> RecentFilesModel::roleNames() const
{
    // Starts from the base class's names so that the standard roles remain reachable by name.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(UrlRole, "url");
    names.insert(PathRole, "path");
    return names;
}

RecentFileList::RecentFileList(
    std::function<QList<QUrl>()> source, std::function<void(const QUrl &)> openFileAction, QWidget *parent)
    : QListView(parent)
    , m_model(new RecentFilesModel(std::move(source), this))
    , m_openFileAction(std::move(openFileAction))
{
    setObjectName(QStringLiteral("recentFileList"));
    setAccessibleName(QCoreApplication::translate("KivApp", "Recent Files"));
    setModel(m_model);
    setItemDelegate(new RecentFileDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the list fills itself, so the panel's colour shows through behind
    // the rows.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    connect(this, &QAbstractItemView::doubleClicked, this, &RecentFileList::openRow);
    auto *open = new QAction(QCoreApplication::translate("KivApp", "Open"), this);
    // Return and Enter on the keypad are different keys in Qt. The widget context limits both to
    // the time the list itself has the focus.
    open->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    open->setShortcutContext(Qt::WidgetShortcut);
    connect(open, &QAction::triggered, this, [this] { openRow(currentIndex()); });
    addAction(open);
}

// Double click and keyboard both end here. The URL is a copy taken before the host's callback
// runs, so a reload in there cannot change it. An invalid index or empty URL neither calls the
// host nor closes anything, and a list that is itself the top-level window stays open.
void RecentFileList::openRow(const QModelIndex &index)
{
    const QUrl url = m_model->url(index.row());
    if (!index.isValid() || url.isEmpty())
        return;
    if (m_openFileAction)
        m_openFileAction(url);
    // Whatever the host did with the document, the welcome window's work is done.
    if (QWidget *top = window(); top && top != this)
        top->close();
}

void RecentFileList::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    // Selects the row under the pointer, so it is visible which document the menu is about.
    setCurrentIndex(index);
    auto *menu = new QMenu(this);
    // popup() returns at once, so the menu cannot live on the stack. It deletes itself when closed
    // and takes its child action along.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(makeShowInFileManagerAction(m_model->url(index.row()), menu));
    menu->popup(event->globalPos());
}

WelcomeView::WelcomeView(Config config, QWidget *parent)
    : QWidget(parent)
    , m_background(config.background)
    , m_appInfo(new AppInfoView(this))
    , m_rightPanel(new QWidget(this))
{
    setObjectName(QStringLiteral("welcomeView"));
    setFixedSize(fixedSize);
    if (m_background) {
        // The background is no part of the layout: it is placed below its siblings here and sized
        // in resizeEvent().
        m_background->setParent(this);
        m_background->lower();
    }
    std::function<QList<QUrl>()> recent = config.recentDocuments;
    // Only a missing function selects the desktop's list; a function that returns no documents
    // leaves the panel empty.
    if (!recent)
        recent = [] { return platform::RecentDocuments::urls(QCoreApplication::applicationName()); };
    m_recentFiles = new RecentFileList(std::move(recent), std::move(config.openFileAction), m_rightPanel);

    auto *centre = new QVBoxLayout;
    centre->setSpacing(32);
    centre->setContentsMargins(0, 40, 0, 0);
    centre->addWidget(m_appInfo, 0, Qt::AlignHCenter);
    if (config.actionListView) {
        // The centre layout has no parent widget yet, so the view takes ownership explicitly here.
        config.actionListView->setParent(this);
        centre->addWidget(config.actionListView, 0, Qt::AlignHCenter);
    }
    centre->addStretch();

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);

    m_rightPanel->setObjectName(QStringLiteral("rightPanel"));
    m_rightPanel->setFixedWidth(rightPanelWidth);
    fill(m_rightPanel, config.rightPanelBackground);
    auto *panel = new QVBoxLayout(m_rightPanel);
    panel->setContentsMargins(0, 8, 0, 8);
    panel->addWidget(m_recentFiles);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Equal stretches on both sides centre the column in the space beside the panel. Of 740, the
    // panel takes 280 and leaves 460 less the divider, so a 300-wide column has just under 80 on
    // either side.
    layout->addStretch();
    layout->addLayout(centre);
    layout->addStretch();
    layout->addWidget(divider);
    layout->addWidget(m_rightPanel);
}

void WelcomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The QPointer turns null if the background is destroyed elsewhere, and the view then carries
    // on without one.
    if (m_background)
        m_background->setGeometry(rect());
}

WelcomeWindow::WelcomeWindow(WelcomeView::Config config, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
    , m_view(new WelcomeView(std::move(config), this))
{
    setObjectName(identifier());
    setWindowTitle(QCoreApplication::translate("KivApp", "Welcome to %1").arg(AppInfo::name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Holds the window to its layout's size hint. As the margins are 0 and the view has a fixed
    // size, that is 740 x 430.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    new MoveWindowByBackground(this);
}

// Also works for a window that is already open: show() then changes nothing, while the other two
// calls bring it forward and ask for the focus.
void WelcomeWindow::showInFront()
{
    show();
    raise();
    activateWindow();
}

} // namespace KivApp
