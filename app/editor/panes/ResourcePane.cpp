/*
 * Holds what the editor panes share: a base pane that keeps the edited action, asks for its image
 * and builds the common rows, and the small widgets used in them. Fades keep their state in the
 * widget's opacity effect, where a missing effect means opaque, and a new value or fade first
 * stops the one under way. Images come from the environment's loadPreview through requestImage()
 * to a PaneImageView, which scales them to its own size. The text widgets report clicks and ended
 * edits as signals and leave the consequences to the receiver.
 */
#include "app/editor/panes/ResourcePane.h"

#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/resources/previews/PreviewGenerator.h"
#include "framework/controls/DraggableImageView.h"
#include "platform/Async.h"

#include <QAction>
#include <QChildEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Smaller previews are placeholders, not pictures of the item.
constexpr int minimumPreviewSide = 32;
} // namespace

namespace PaneAlpha {

namespace {
// Null when the widget is null, has no effect or has one of another type.
QGraphicsOpacityEffect *effectOf(const QWidget *widget)
{
    return widget ? qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect()) : nullptr;
}

QGraphicsOpacityEffect *ensureEffect(QWidget *widget)
{
    QGraphicsOpacityEffect *effect = effectOf(widget);
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        // A new opacity effect starts at 0.7 in Qt, so without this the widget would turn pale at
        // once.
        effect->setOpacity(1.0);
        widget->setGraphicsEffect(effect);
    }
    return effect;
}
} // namespace

double alpha(const QWidget *widget)
{
    const QGraphicsOpacityEffect *effect = effectOf(widget);
    return effect ? effect->opacity() : 1.0;
}

// Stops the fades of the effect; they leave it at once (they delete themselves later), so the
// effect counts as still.
void stopFades(QGraphicsOpacityEffect *effect)
{
    for (auto *running : effect->findChildren<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly)) {
        running->setParent(nullptr);
        // Stopping a fade before its end does not emit finished(), so the completion of an
        // interrupted fade is never called.
        running->stop();
    }
}

// A fully opaque widget keeps no effect: effects nested in a fading pane draw their widgets at
// the wrong place, so only what is see-through (or on its way) has one.
void dropEffectWhenOpaque(QWidget *widget)
{
    QGraphicsOpacityEffect *effect = effectOf(widget);
    if (!effect || effect->opacity() < 1.0)
        return;
    // The value alone does not tell that the widget is at rest: a fade from 1.0 to 0.0 that has
    // just begun still reads 1.0. Removing the effect then would delete the animation with it.
    if (!effect->findChildren<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
        return;
    widget->setGraphicsEffect(nullptr);
}

void setAlpha(QWidget *widget, double value)
{
    if (!widget)
        return;
    QGraphicsOpacityEffect *effect = effectOf(widget);
    if (!effect && value >= 1.0)
        return;
    effect = ensureEffect(widget);
    // A running fade would otherwise overwrite the value on its next step.
    stopFades(effect);
    effect->setOpacity(value);
    dropEffectWhenOpaque(widget);
}

// Fades the widget from its present alpha to the value. The completion runs when the fade reaches
// its end, or before this function returns when there is nothing to animate, so a caller must be
// ready for both. A null widget gets neither a fade nor a completion.
void animateAlpha(QWidget *widget, double value, std::chrono::milliseconds duration, std::function<void()> completion)
{
    if (!widget)
        return;
    // Without an effect the widget is already opaque, so a fade to 1.0 would only delay the
    // completion.
    if (duration.count() <= 0 || (!effectOf(widget) && value >= 1.0)) {
        setAlpha(widget, value);
        if (completion)
            completion();
        return;
    }
    QGraphicsOpacityEffect *effect = ensureEffect(widget);
    stopFades(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(int(duration.count()));
    // Starting from the present value avoids a jump: a fade-out stopped at 0.4 and turned round
    // runs from 0.4 to 1.0, over the full duration.
    animation->setStartValue(effect->opacity());
    animation->setEndValue(value);
    // The widget is the context of both calls: neither runs once it is gone.
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget, completion = std::move(completion)] {
        // The animation is still on the call stack here: the effect goes on a later pass.
        QMetaObject::invokeMethod(widget, [widget] { dropEffectWhenOpaque(widget); }, Qt::QueuedConnection);
        if (completion)
            completion();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace PaneAlpha

PaneImageView::PaneImageView(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(16, 16);
    // The layout must not follow the pixmap's size. Otherwise each scaled pixmap would ask for
    // room of its own, and a large one would keep the view from shrinking.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void PaneImageView::setImage(const QImage &image)
{
    // The image is kept unscaled, so that each resize scales from the full picture and not from an
    // already reduced one.
    m_image = image;
    showScaled();
}

void PaneImageView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showScaled();
}

void PaneImageView::showScaled()
{
    if (m_image.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Scaled in device pixels and then marked with the ratio, so it stays sharp on dense screens.
    // A 400x200 image in a 100x100 view at ratio 2 becomes 200x100 pixels and takes up 100x50 on
    // screen.
    QPixmap pixmap = QPixmap::fromImage(
        m_image.scaled(size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    setPixmap(pixmap);
}

OverlayWidget::OverlayWidget(QWidget *parent)
    : QWidget(parent)
{ }

void OverlayWidget::setSide(int side)
{
    m_side = side;
    setFixedSize(side, side);
    updateGeometry();
}

void OverlayWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void OverlayWidget::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // A widget moved in later with setParent() arrives here too, which is how the drop well of
    // addImageWell() gets its size.
    if (event->added())
        layOut();
}

// Gives each child widget the whole area, so that they lie on top of one another in the order they
// were added, the last one uppermost.
void OverlayWidget::layOut()
{
    for (QObject *child : children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            widget->setGeometry(rect());
    }
}

ClickableTextField::ClickableTextField(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
}

void ClickableTextField::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT clicked();
    QLabel::mousePressEvent(event);
}

void ClickableTextField::keyPressEvent(QKeyEvent *event)
{
    // The keyboard's way to start an edit.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // Returning without the base class leaves the event accepted, so the key does not travel
        // on to the parent widget.
        Q_EMIT clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

AddressTextField::AddressTextField(QWidget *parent)
    : QLineEdit(parent)
{ }

// Tab is caught here because QWidget::event() uses it to move the focus, usually before
// keyPressEvent() would see it.
bool AddressTextField::event(QEvent *event)
{
    // Tab and Backtab end an edit by moving on; the widget would otherwise only move the focus.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Set before the signal, because a receiver may move the focus and so run
            // focusOutEvent() while the signal is still being delivered. The flag keeps that from
            // reporting the same edit a second time.
            m_endReported = true;
            Q_EMIT editEnded(true);
        }
    }
    return QLineEdit::event(event);
}

void AddressTextField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_endReported = true;
        Q_EMIT editEnded(true);
        return;
    case Qt::Key_Escape:
        m_endReported = true;
        // The old text is back before the signal goes out, so a receiver that reads the field sees
        // the text from when it gained the focus.
        setText(m_textAtEditStart);
        Q_EMIT editCancelled();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void AddressTextField::focusInEvent(QFocusEvent *event)
{
    m_textAtEditStart = text();
    m_endReported = false;
    QLineEdit::focusInEvent(event);
}

void AddressTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Reached with the flag unset when the focus went elsewhere, such as by a click on another
    // widget; false tells the receiver that no key ended the edit.
    if (!m_endReported)
        Q_EMIT editEnded(false);
    m_endReported = false;
}

namespace PaneImages {

// Draws the drop area's picture with measures in proportion to the side. At 160 pixels the dashed
// line is 4 wide, the inset 10, the box 140 and its corner radius 16. The highlighted form turns
// blue and gets a faint fill.
QImage dropBox(bool highlighted, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = highlighted ? QColor(0x2E, 0x7D, 0xD8) : QColor(0x80, 0x80, 0x80);
    QPen pen(colour, side / 40.0, Qt::DashLine);
    painter.setPen(pen);
    if (highlighted)
        painter.setBrush(QColor(0x2E, 0x7D, 0xD8, 40));
    const qreal inset = side / 16.0;
    painter.drawRoundedRect(QRectF(inset, inset, side - 2 * inset, side - 2 * inset), side / 10.0, side / 10.0);
    // A downward arrow: something goes in here.
    QPainterPath arrow;
    const qreal cx = side / 2.0;
    arrow.moveTo(cx, side * 0.30);
    arrow.lineTo(cx, side * 0.62);
    arrow.moveTo(cx - side * 0.12, side * 0.50);
    arrow.lineTo(cx, side * 0.64);
    arrow.lineTo(cx + side * 0.12, side * 0.50);
    painter.setPen(QPen(colour, side / 30.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow);
    return image;
}

} // namespace PaneImages

ResourcePane::ResourcePane(QWidget *parent)
    : QWidget(parent)
{ }

ResourcePane::~ResourcePane() = default;

Action *ResourcePane::action() const
{
    return m_action;
}

// Runs actionDidChange() for null and for the action already set as well, so that function must
// cope with both and can serve to refresh the pane.
void ResourcePane::setAction(Action *action)
{
    m_action = action;
    actionDidChange();
}

ActionTypePointer ResourcePane::actionKind() const
{
    return m_action ? m_action->type() : nullptr;
}

// Empty without an action, and for a kind whose identifier the store has no class for.
QString ResourcePane::kindClassName() const
{
    const ActionTypePointer kind = actionKind();
    if (!kind)
        return {};
    const ActionTypeStore::ClassPointer kindClass = ActionTypeStore().actionTypeClass(kind->identifier());
    return kindClass ? kindClass->name() : QString();
}

// An action still named like its kind's class counts as unnamed. If that class name is "Website",
// an action called "Website" takes the new name, while "Website 2" keeps its own.
void ResourcePane::renameIfDefault(const QString &name)
{
    if (!m_action)
        return;
    const QString defaultName = kindClassName();
    if (!defaultName.isEmpty() && m_action->name() == defaultName)
        m_action->setName(name);
}

// Asks for the image of the current kind and shows it when it arrives. The kind is captured with
// the request, so the fallback image belongs to the kind that was asked for. If there is no kind,
// view or loader, nothing happens and the function in then is not called.
void ResourcePane::requestImage(PaneImageView *view, const QSize &size, bool force, std::function<void()> then)
{
    const ActionTypePointer kind = actionKind();
    if (!kind || !view || !environment().loadPreview)
        return;
    // Just the pane is handed to whileAlive(). The view is captured as a plain pointer, so it has
    // to live as long as the pane, as a child of it does.
    environment().loadPreview(kind, this, QSizeF(size), force,
        platform::whileAlive(this, [view, kind, then = std::move(then)](std::optional<QImage> image) {
            // Nothing to show, or only the small placeholder of a resource without preview:
            // the kind's own image says more at the pane's size.
            QImage shown = image.value_or(QImage());
            // The longer side decides: a 48x16 image is shown, while a 16x16 one gives way to the
            // kind's own.
            if (shown.isNull() || isPreviewPlaceholderImage(shown)
                || std::max(shown.width(), shown.height()) < minimumPreviewSide)
                shown = kind->image();
            view->setImage(shown);
            if (then)
                then();
        }));
}

QLabel *ResourcePane::makeLabel(const QString &objectName, const QString &accessibleName, QWidget *parent)
{
    auto *label = new QLabel(parent ? parent : this);
    label->setObjectName(objectName);
    label->setAccessibleName(accessibleName);
    // Names and paths come from outside: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QFrame *ResourcePane::makeInvalidBox(QLabel **textField)
{
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("invalidActionBox"));
    box->setAccessibleName(tr("Warning"));
    box->setFrameShape(QFrame::StyledPanel);
    // The selector uses the object name because QLabel is a QFrame too: a rule for the class would
    // draw a second border round the text. Renaming the box means changing the selector with it.
    box->setStyleSheet(QStringLiteral("#invalidActionBox { border: 1px solid #d08c00; border-radius: 6px;"
                                      " background: rgba(240, 180, 0, 40); }"));
    auto *layout = new QVBoxLayout(box);
    QLabel *label = makeLabel(QStringLiteral("invalidActionTextField"), tr("Warning text"), box);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    *textField = label;
    return box;
}

DraggableImageView *ResourcePane::makeDropWell(const QString &objectName)
{
    // Made without a parent, so the caller has to give it one, as addImageWell() does.
    auto *well = new DraggableImageView(PaneImages::dropBox(false));
    well->setObjectName(objectName);
    well->setAccessibleName(tr("Drop area"));
    well->setAccessibleDescription(tr("Drop an item here, or click to choose one"));
    well->setAcceptableDropImage(PaneImages::dropBox(true));
    well->setCursor(Qt::PointingHandCursor);
    return well;
}

QPushButton *ResourcePane::makeAdvancedButton(std::function<void()> show, std::function<void()> hide)
{
    auto *button = new QPushButton(advancedButtonTitle(), this);
    button->setObjectName(QStringLiteral("advancedButton"));
    button->setAccessibleName(advancedButtonTitle());
    button->setCheckable(true);
    button->setFlat(true);
    setOptionsFont(button, false);
    // Both functions are called unchecked and must not be empty. toggled() also comes when code
    // changes the checked state, so setChecked(true) opens the options just as a click does.
    connect(button, &QPushButton::toggled, this, [show = std::move(show), hide = std::move(hide)](bool on) {
        if (on)
            show();
        else
            hide();
    });
    return button;
}

QProgressBar *ResourcePane::makeRefreshIndicator()
{
    auto *indicator = new QProgressBar(this);
    indicator->setObjectName(QStringLiteral("refreshIndicator"));
    indicator->setAccessibleName(tr("Loading image"));
    // A range from 0 to 0 makes the bar show a busy movement instead of a share done.
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setMaximumHeight(4);
    indicator->setMaximumWidth(80);
    indicator->hide();
    return indicator;
}

// The pane owns the action and the returned pointer is for the caller's use, for instance to
// disable the entry while there is nothing to reveal.
QAction *ResourcePane::addRevealMenuRow(QBoxLayout *layout, std::function<void()> reveal)
{
    auto *item = new QAction(tr("Show in File Manager"), this);
    item->setObjectName(QStringLiteral("revealInFinderMenuItem"));
    connect(item, &QAction::triggered, this, std::move(reveal));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(makeMenuButton(item));
    layout->addLayout(row);
    return item;
}

ResourcePane::ImageWell ResourcePane::addImageWell(QBoxLayout *layout, const QString &viewName,
    const QString &viewAccessibleName, DraggableImageViewDelegate *dropDelegate, const QString &dropWellName)
{
    ImageWell well;
    well.area = new OverlayWidget(this);
    well.area->setSide(125);
    well.view = new PaneImageView(well.area);
    well.view->setObjectName(viewName);
    well.view->setAccessibleName(viewAccessibleName);
    if (dropDelegate) {
        // Made after the view, so that it lies over it.
        well.dropWell = makeDropWell(dropWellName);
        // The new parent gets a child event for this and stretches the well over the view.
        well.dropWell->setParent(well.area);
        well.dropWell->setDelegate(dropDelegate);
    }
    layout->addWidget(well.area, 0, Qt::AlignHCenter);
    return well;
}

ResourcePane::OpenWithRow ResourcePane::addOpenWithRow(
    QBoxLayout *layout, const QString &labelName, ApplicationMenuDelegate *delegate)
{
    OpenWithRow row;
    row.label = makeLabel(labelName, tr("Open with"), this);
    row.label->setText(tr("Open with:"));
    row.label->setWordWrap(false);
    row.menu = new ApplicationMenu(this);
    row.menu->setApplicationDelegate(delegate);
    row.button = new ApplicationPopupButton(this);
    row.button->setApplicationMenu(row.menu);
    row.button->setMinimumWidth(180);
    auto *line = new QHBoxLayout;
    line->addStretch(1);
    line->addWidget(row.label);
    line->addWidget(row.button);
    line->addStretch(1);
    layout->addLayout(line);
    // The options start hidden.
    PaneAlpha::setAlpha(row.label, 0.0);
    PaneAlpha::setAlpha(row.button, 0.0);
    row.button->hide();
    row.button->setEnabled(false);
    return row;
}

void ResourcePane::setOpenWithShown(const OpenWithRow &row, bool shown)
{
    if (!row.button)
        return;
    // The button was hidden outright, so it must become visible before its fade-in can be seen. A
    // row without a button was never built and is left alone above.
    row.button->setVisible(shown);
    row.button->setEnabled(shown);
    const double alpha = shown ? 1.0 : 0.0;
    PaneAlpha::animateAlpha(row.label, alpha, environment().optionsAnimationDuration);
    PaneAlpha::animateAlpha(row.button, alpha, environment().optionsAnimationDuration);
}

QToolButton *ResourcePane::makeMenuButton(QAction *item)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("paneMenuButton"));
    button->setAccessibleName(tr("More"));
    button->setText(QStringLiteral("\u22EF"));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    // setMenu() does not take ownership, so the button is made the menu's parent. The action stays
    // with its own owner and is merely listed here.
    auto *menu = new QMenu(button);
    menu->setAccessibleName(tr("More"));
    menu->addAction(item);
    button->setMenu(menu);
    return button;
}

QString ResourcePane::advancedButtonTitle()
{
    return tr("Options");
}

// Also sets the title again, so a button whose text was changed returns to the standard one. The
// font starts as a copy of the button's own, which keeps its family.
void ResourcePane::setOptionsFont(QPushButton *button, bool bold)
{
    if (!button)
        return;
    QFont font = button->font();
    font.setPointSize(13);
    font.setBold(bold);
    button->setFont(font);
    button->setText(advancedButtonTitle());
}

void ResourcePane::setPointSize(QWidget *widget, int size)
{
    if (!widget)
        return;
    QFont font = widget->font();
    font.setPointSize(size);
    widget->setFont(font);
}

// The format needs a %1 for the path. Trimming matters when the path is empty: "%1 is missing."
// would otherwise start with a space, and gives "is missing." instead.
QString unavailableMessage(const QString &format, const QString &path)
{
    return format.arg(path).trimmed();
}
