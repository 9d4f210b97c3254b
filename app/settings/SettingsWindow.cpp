#include "app/settings/SettingsWindow.h"

#include "app/settings/SettingsSidebarModel.h"
#include "app/settings/SettingsWindowController.h"
#include "app/settings/SettingsWindowState.h"
#include "app/core/WindowFrameManager.h"
#include "framework/controls/ActionCollection.h"
#include "framework/foundation/StringEnum.h"
#include "framework/foundation/UserDefaultsValue.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr QSize contentSize {760, 620};
constexpr QSize minimumContentSize {720, 560};
constexpr int sidebarWidth = 190;

// The scroll area that holds a page (a page sits in its viewport).
QWidget *container(QWidget *page)
{
    QWidget *viewport = page ? page->parentWidget() : nullptr;
    return viewport ? viewport->parentWidget() : nullptr;
}

} // namespace

void SettingsSidebarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant badge = index.data(SettingsSidebarModel::BadgeRole);
    if (!badge.isValid())
        return;
    const QString text = QString::number(badge.toInt());
    QFont font = option.font;
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int height = metrics.height() + 2;
    const int width = qMax(height, metrics.horizontalAdvance(text) + 12);
    const QRect pill(option.rect.right() - width - 8, option.rect.center().y() - height / 2, width, height);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option.palette.color(QPalette::Highlight));
    painter->drawRoundedRect(pill, height / 2.0, height / 2.0);
    painter->setPen(option.palette.color(QPalette::HighlightedText));
    painter->setFont(font);
    painter->drawText(pill, Qt::AlignCenter, text);
    painter->restore();
}

QSize SettingsSidebarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(qMax(size.height(), 30));
    return size;
}

SettingsWindow::SettingsWindow(SettingsWindowController &controller, PageFactory pages, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_controller(&controller)
    , m_pages(std::move(pages))
    , m_sidebar(new QListView(this))
    , m_title(new QLabel(this))
    , m_detail(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(tr("Settings", "Settings window title"));
    setAccessibleName(windowTitle());
    resize(contentSize);
    setMinimumSize(minimumContentSize);
    restoreFrame();

    m_sidebar->setObjectName(QStringLiteral("SettingsSidebarView"));
    m_sidebar->setAccessibleName(tr("Settings sections"));
    m_sidebar->setModel(&controller.sidebarModel());
    m_sidebar->setItemDelegate(new SettingsSidebarDelegate(m_sidebar));
    m_sidebar->setIconSize(QSize(20, 20));
    m_sidebar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sidebar->setFixedWidth(sidebarWidth);

    m_title->setObjectName(QStringLiteral("SettingsDetailTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_detail->setObjectName(QStringLiteral("SettingsDetailView"));

    auto *detailColumn = new QVBoxLayout;
    detailColumn->setContentsMargins(12, 12, 12, 12);
    detailColumn->addWidget(makeUnsavedNotice());
    detailColumn->addWidget(m_title);
    detailColumn->addWidget(m_detail, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sidebar);
    layout->addLayout(detailColumn, 1);

    // Closing only hides the window; Escape and Ctrl+W do it from wherever the keyboard is
    // in it (a shortcut being recorded takes its keys first).
    auto *actions = new ActionCollection(this, Qt::WindowShortcut);
    actions->addAction(QStringLiteral("closeWindow"), tr("Close"),
        {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}, this, &QWidget::close);

    SettingsWindowState &state = controller.state();
    // The selection decides the tab, not the current row: a click and the keys move both, but a
    // screen reader's action on a row only selects it.
    connect(m_sidebar->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this](const QItemSelection &added) {
            if (!added.isEmpty()) {
                m_controller->state().setSelectedTab(SettingsSidebarModel::tab(added.indexes().first().row()));
                return;
            }
            if (m_sidebar->selectionModel()->hasSelection())
                return;
            // Toggling the shown row off leaves its tab shown and the row chosen. Later: a
            // screen reader's selection clears the old row first and then selects the new one.
            QMetaObject::invokeMethod(this, [this] {
                if (!m_sidebar->selectionModel()->hasSelection())
                    showTab(m_controller->state().selectedTab());
            }, Qt::QueuedConnection);
        });
    connect(&state, &SettingsWindowState::selectedTabChanged, this, &SettingsWindow::showTab);
    connect(&controller, &SettingsWindowController::windowRequested, this, &SettingsWindow::present);
    connect(&controller, &SettingsWindowController::windowLevelChanged, this, &SettingsWindow::applyLevel);
    showTab(state.selectedTab());
    applyLevel(controller.isAlwaysOnTop());
}

SettingsWindow::~SettingsWindow() = default;

QWidget *SettingsWindow::currentPage() const
{
    auto *scroll = qobject_cast<QScrollArea *>(m_detail->currentWidget());
    return scroll ? scroll->widget() : nullptr;
}

QWidget *SettingsWindow::page(SettingsTab tab) const
{
    const auto found = m_made.find(tab);
    return found == m_made.end() ? nullptr : found->second.data();
}

void SettingsWindow::showTab(SettingsTab tab)
{
    const QModelIndex row = m_controller->sidebarModel().index(SettingsSidebarModel::row(tab));
    QItemSelectionModel *selection = m_sidebar->selectionModel();
    // The keys go on from the row chosen, however it was chosen.
    if (selection->currentIndex() != row || !selection->isSelected(row))
        selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    m_title->setText(localizedTitle(tab));
    QPointer<QWidget> &made = m_made[tab];
    // The Plugins page holds a model of its own, which is made afresh each time it is shown.
    if (made && tab == SettingsTab::plugins && container(made) != m_detail->currentWidget()) {
        QWidget *scroll = container(made);
        m_detail->removeWidget(scroll);
        delete scroll;
    }
    if (!made) {
        auto *scroll = new QScrollArea(m_detail);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // Rows wrap their texts to the width; only a page taller than the window scrolls.
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setAccessibleName(localizedTitle(tab));
        made = m_pages ? m_pages(tab) : new QWidget;
        if (made->objectName().isEmpty())
            made->setObjectName(rawValue(tab));
        made->setAccessibleName(localizedTitle(tab));
        scroll->setWidget(made);
        m_detail->addWidget(scroll);
    }
    m_detail->setCurrentWidget(container(made));
}

void SettingsWindow::applyLevel(bool alwaysOnTop)
{
    if (testAttribute(Qt::WA_WState_Created) && bool(windowFlags() & Qt::WindowStaysOnTopHint) == alwaysOnTop)
        return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, alwaysOnTop);
    // Changing a flag hides a shown window; it comes back where it was.
    if (wasVisible)
        show();
}

QWidget *SettingsWindow::makeUnsavedNotice()
{
    // Drawn in the palette's text colour beside a warning icon, as KDE's message widgets are.
    m_unsavedNotice = new QWidget(this);
    m_unsavedNotice->setObjectName(QStringLiteral("unsavedSettingsNotice"));
    auto *icon = new QLabel(m_unsavedNotice);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(QSize(20, 20)));
    auto *text = new QLabel(m_unsavedNotice);
    text->setObjectName(QStringLiteral("unsavedSettingsText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    auto *layout = new QHBoxLayout(m_unsavedNotice);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    const auto show = [this, text](const QString &notice) {
        text->setText(notice);
        text->setAccessibleName(notice);
        m_unsavedNotice->setVisible(!notice.isEmpty());
    };
    show(m_controller->unsavedChangesText());
    connect(m_controller, &SettingsWindowController::unsavedChangesTextChanged, m_unsavedNotice, show);
    return m_unsavedNotice;
}

void SettingsWindow::present()
{
    applyLevel(m_controller->isAlwaysOnTop());
    QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (shown) {
        const QRect visible = shown->availableGeometry();
        const QSize frame = frameGeometry().size().isValid() && isVisible() ? frameGeometry().size() : size();
        move(visible.center().x() - frame.width() / 2, visible.center().y() - frame.height() / 2);
    }
    show();
    raise();
    activateWindow();
}

void SettingsWindow::restoreFrame()
{
    const std::optional<QRectF> stored
        = UserDefaultsConversion::rectFromDictionary(platform::UserDefaults::standard().value(frameKey()));
    if (!stored || stored->width() < 1 || stored->height() < 1)
        return;
    // A frame left on a screen that is gone keeps the default size on the screen there is.
    QScreen *onScreen = WindowFrameManager::screenContaining(*stored);
    if (!onScreen)
        return;
    const QRect visible = onScreen->availableGeometry();
    const QSize size = stored->size().toSize().expandedTo(minimumSize()).boundedTo(visible.size().expandedTo(minimumSize()));
    // The place puts the window on that screen; opening centres it there.
    setGeometry(QRect(stored->topLeft().toPoint(), size));
}

void SettingsWindow::saveFrame()
{
    if (!isVisible())
        return;
    platform::UserDefaults::standard().setValue(frameKey(), UserDefaultsConversion::dictionaryRepresentation(QRectF(geometry())));
}

void SettingsWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    saveFrame();
}

void SettingsWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    saveFrame();
}
