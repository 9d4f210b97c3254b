/*
 * Shows the workspace icons in a grid with a details box under it, and puts both into a popover.
 * The controller owns the list model and the selection, which the grid uses directly, so a click
 * reaches the controller through the shared selection and comes back as iconDetailsChanged(). A
 * double click or Return in the grid leads to the controller's choose(), whose dismissRequested()
 * closes the popover.
 */
#include "app/editor/iconchooser/ChooseWorkspaceIconView.h"

#include "app/editor/iconchooser/ChooseWorkspaceIconController.h"
#include "app/editor/iconchooser/WorkspaceIconListModel.h"
#include "framework/controls/Popover.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr QSize itemSize(84, 84);
constexpr int imageSide = 40;

// Paints one icon: the image as the workspace lists show it, the name under it, and the
// selection as a light border on a darker wash.
class IconItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Equal to the grid size set on the list, whatever the item, as setUniformItemSizes()
    // requires.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return itemSize; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view uses one painter for many items, so the pen and render hint set here must be
        // undone by restore() at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The inset leaves room for the border, whose pen of width 2 reaches 1 beyond the path. In
        // an 84 by 84 item at the origin the frame runs from 3 to 81 both ways.
        const QRectF frame = QRectF(option.rect).adjusted(3, 3, -3, -3);
        if (option.state.testFlag(QStyle::State_Selected)) {
            QPainterPath rounded;
            rounded.addRoundedRect(frame, 5, 5);
            painter->fillPath(rounded, QColor(0, 0, 0, 51));
            painter->setPen(QPen(QColor(255, 255, 255, 128), 2));
            painter->drawPath(rounded);
        }
        const QColor ink = option.palette.color(QPalette::WindowText);
        const QImage image = index.data(WorkspaceIconListModel::ImageRole).value<QImage>();
        if (!image.isNull()) {
            // Centred across the frame: with the centre at 42 the image spans 22 to 62, and from
            // top to bottom 11 to 51. It is scaled to this square whatever its own size.
            const QRectF target(frame.center().x() - imageSide / 2.0, frame.top() + 8, imageSide, imageSide);
            painter->drawImage(target, image);
        }
        const QString name = index.data(Qt::DisplayRole).toString();
        if (!name.isEmpty()) {
            painter->setPen(ink);
            // Starts 4 below the image. In the same item that is 3 + 8 + 40 + 4 = 55, leaving a
            // height of 26 and a width of 74 for the name.
            const QRectF textRect(frame.left() + 2, frame.top() + 8 + imageSide + 4, frame.width() - 4,
                frame.bottom() - (frame.top() + 8 + imageSide + 4));
            // Shortened with an ellipsis to the width of the text area, because a single line does
            // not wrap.
            const QString shown = option.fontMetrics.elidedText(name, Qt::ElideRight, int(textRect.width()));
            painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
        }
        painter->restore();
    }
};

} // namespace

ChooseWorkspaceIconView::ChooseWorkspaceIconView(ChooseWorkspaceIconController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(&controller)
{
    setObjectName(QStringLiteral("chooseWorkspaceIconView"));
    setAccessibleName(tr("Choose Icon"));

    m_collection = new QListView(this);
    m_collection->setObjectName(QStringLiteral("collectionView"));
    m_collection->setAccessibleName(tr("Workspace icons"));
    m_collection->setViewMode(QListView::IconMode);
    m_collection->setMovement(QListView::Static);
    m_collection->setResizeMode(QListView::Adjust);
    m_collection->setWrapping(true);
    m_collection->setUniformItemSizes(true);
    m_collection->setGridSize(itemSize);
    m_collection->setSelectionMode(QAbstractItemView::SingleSelection);
    m_collection->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_collection->setFrameShape(QFrame::NoFrame);
    m_collection->setItemDelegate(new IconItemDelegate(m_collection));
    m_collection->setModel(&controller.model());
    // Has to follow setModel(), which gives the view a selection model of its own. Without this
    // step clicks would change that one and the controller would not hear of them.
    m_collection->setSelectionModel(&controller.selectionModel());
    m_collection->installEventFilter(this);
    connect(m_collection, &QAbstractItemView::doubleClicked, this, &ChooseWorkspaceIconView::itemDoubleClicked);

    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("box"));
    m_box->setFrameShape(QFrame::StyledPanel);
    auto *boxLayout = new QHBoxLayout(m_box);
    m_nameField = new QLineEdit(m_box);
    m_nameField->setObjectName(QStringLiteral("iconNameTextField"));
    m_nameField->setAccessibleName(tr("Icon name"));
    m_nameField->installEventFilter(this);
    // Moving the focus to the grid also sends the name field a FocusOut, which restores the grid's
    // click focus in eventFilter(). A following Return then chooses the icon.
    connect(m_nameField, &QLineEdit::returnPressed, m_collection, [this] { m_collection->setFocus(); });
    m_warningImage = new QLabel(m_box);
    m_warningImage->setObjectName(QStringLiteral("filenameExistWarningImageView"));
    m_warningImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    m_warningImage->setAccessibleName(tr("Warning"));
    m_warningLabel = new QLabel(tr("An icon with this name already exists."), m_box);
    m_warningLabel->setObjectName(QStringLiteral("filenameExistWarningLabel"));
    m_warningLabel->setTextFormat(Qt::PlainText);
    boxLayout->addWidget(new QLabel(tr("Name:"), m_box));
    boxLayout->addWidget(m_nameField, 1);
    boxLayout->addWidget(m_warningImage);
    boxLayout->addWidget(m_warningLabel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_collection, 1);
    layout->addWidget(m_box);
    setMinimumSize(470, 360);

    connect(&controller, &ChooseWorkspaceIconController::iconDetailsChanged, this,
        &ChooseWorkspaceIconView::updateIconDetails);
    // The signal reports later changes only, so the box needs this first call to match the
    // controller's present state.
    updateIconDetails();
}

void ChooseWorkspaceIconView::updateIconDetails()
{
    const bool shown = m_controller->areIconDetailsShown();
    // The warning is only ever hidden here: adding and naming custom icons is not offered.
    m_warningLabel->hide();
    m_warningImage->hide();
    m_nameField->setText(m_controller->iconDetailsName());
    m_box->setVisible(shown);
}

void ChooseWorkspaceIconView::itemDoubleClicked(const QModelIndex &index)
{
    // A double click can land on an item that the click did not leave selected, for example when a
    // modifier key toggled it off; such an item is not chosen.
    if (!index.isValid() || !m_controller->selectionModel().isSelected(index))
        return;
    // A double click does not end the editing of the name.
    if (m_nameField->hasFocus())
        return;
    // The icon is looked up by row and may be absent, in which case nothing is chosen and the
    // popover stays open.
    if (const std::optional<WorkspaceIcon> icon = m_controller->model().icon(index.row()))
        m_controller->choose(*icon);
}

// Watches two widgets: focus changes of the name field set how the grid takes focus, and key
// presses in the grid can choose an icon. Focus events are only observed and go on to the field.
bool ChooseWorkspaceIconView::eventFilter(QObject *watched, QEvent *event)
{
    // While the name is edited a click in the grid selects without taking the focus.
    if (watched == m_nameField && event->type() == QEvent::FocusIn)
        m_collection->setFocusPolicy(Qt::TabFocus);
    else if (watched == m_nameField && event->type() == QEvent::FocusOut)
        m_collection->setFocusPolicy(Qt::StrongFocus);
    if (watched == m_collection && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_controller->chooseSelectedIcon();
            // Stops the key here, so the list view does not handle it as well. This holds without
            // a selection too, when the key has no effect.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The controller and the view are created as children of the popover and go when it does. The
// returned pointer is valid until the popover has closed and the event loop has run its deletion,
// so a caller that keeps it must allow for that.
Popover *showWorkspaceIconChooser(QWidget *anchor, const QRect &rect, const WorkspacePointer &workspace)
{
    auto *popover = new Popover(anchor);
    popover->setObjectName(QStringLiteral("chooseWorkspaceIconPopover"));
    auto *controller = new ChooseWorkspaceIconController(WorkspaceIconStore::shared(), workspace, popover);
    popover->setContent(new ChooseWorkspaceIconView(*controller, popover));
    QObject::connect(controller, &ChooseWorkspaceIconController::dismissRequested, popover, &QWidget::close);
    // Deletion has to be deferred: closing can start inside the controller's own
    // dismissRequested(), and deleting the popover at once would destroy the controller while it
    // is still emitting.
    QObject::connect(popover, &Popover::closed, popover, &QObject::deleteLater);
    popover->show(anchor, rect, Qt::RightEdge);
    return popover;
}
