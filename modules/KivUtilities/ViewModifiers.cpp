/*
 * Configures widgets from outside, partly through event filters that watch show, press and resize
 * events, with timers where the reaction has to wait. The helpers work independently and share no
 * state. Their filters let events through, so the watched widget still handles them itself.
 * Filters and badges are children of the content widget and are destroyed with it.
 */
#include "modules/KivUtilities/ViewModifiers.h"

#include "platform/Compositing.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

namespace KivUtilities {

DisableAnimationOnFirstAppear::DisableAnimationOnFirstAppear(QWidget *content, std::chrono::milliseconds timeout)
    : QObject(content)
    , m_content(content)
    , m_timeout(timeout)
{
    content->installEventFilter(this);
    // Applied at once, before any showing. It reaches the tree views that exist now, so the
    // content should be filled with its views first.
    setAnimated(false);
}

void DisableAnimationOnFirstAppear::setAnimated(bool animated)
{
    // The search covers descendants and leaves out the widget itself, which may be a tree view
    // too.
    QList<QTreeView *> views = m_content->findChildren<QTreeView *>();
    if (auto *self = qobject_cast<QTreeView *>(m_content))
        views.append(self);
    for (QTreeView *view : views)
        view->setAnimated(animated);
}

bool DisableAnimationOnFirstAppear::eventFilter(QObject *watched, QEvent *event)
{
    // The flag is set at the first showing and stays set, so hiding and showing again starts no
    // second timer.
    if (watched == m_content && event->type() == QEvent::Show && !m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(m_timeout, this, [this] {
            m_didAppear = true;
            setAnimated(true);
        });
    }
    return QObject::eventFilter(watched, event);
}

SingleAndDoubleClickHandler::SingleAndDoubleClickHandler(QWidget *content, std::function<void()> singleAction,
    std::function<void()> doubleAction, std::chrono::milliseconds interval)
    : QObject(content)
    , m_singleAction(std::move(singleAction))
    , m_doubleAction(std::move(doubleAction))
    , m_interval(interval)
{
    content->installEventFilter(this);
}

bool SingleAndDoubleClickHandler::eventFilter(QObject *watched, QEvent *event)
{
    // Presses only: the second press of a double click also comes as a double-click event.
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            ++m_clickCount;
            if (m_singleAction)
                m_singleAction();
            // Each press starts its own timer, and the first to fire settles the count and clears
            // it. With 300 ms and presses at 0 and 200, the timer at 300 sees 2 and runs the
            // double action; the one at 500 sees 0 and does nothing.
            QTimer::singleShot(m_interval, this, [this] {
                if (m_clickCount == 2 && m_doubleAction)
                    m_doubleAction();
                m_clickCount = 0;
            });
            // Not consumed, so a button or list under the filter still reacts to the press.
            return false;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString cleanedText(const QString &text, TextCleanings operations)
{
    QString result = text;
    if (operations.testFlag(TextCleaning::RemoveWhitespaces)) {
        // Line breaks are not in this category and stop the trimming: " a \n" becomes "a \n".
        // Other space separators, such as the no-break space, do count.
        const auto isBlank = [](QChar c) { return c.category() == QChar::Separator_Space || c == u'\t'; };
        qsizetype first = 0;
        qsizetype last = result.size();
        while (first < last && isBlank(result[first]))
            ++first;
        while (last > first && isBlank(result[last - 1]))
            --last;
        result = result.mid(first, last - first);
    }
    if (operations.testFlag(TextCleaning::RemoveWhitespacesAndNewLines))
        result = result.trimmed();
    // Runs after the trimming, so with both steps " a\nb\n" becomes "a b"; on its own this step
    // would give " a b " with the outer blanks kept.
    if (operations.testFlag(TextCleaning::ReplaceNewLineCharacterBySpace))
        result.replace(u'\n', u' ');
    return result;
}

void cleanTextOnSubmit(QLineEdit *field, TextCleanings operations)
{
    QObject::connect(field, &QLineEdit::returnPressed, field, [field, operations] {
        const QString cleaned = cleanedText(field->text(), operations);
        // Setting the text, even to the same value, would reset the cursor and the undo history,
        // so text that is already in shape is left alone.
        if (cleaned != field->text())
            field->setText(cleaned);
    });
}

QGradientStops edgeFadeStops(double width, double edgeWidth)
{
    // Keeps the two fades from crossing. Width 100 with edge 20 puts the opaque stops at 0.2 and
    // 0.8; width 30 limits the edge to 15, and both stops meet at 0.5.
    const double edge = std::min(edgeWidth, width * 0.5);
    // The lower bound of 1 avoids dividing by zero for an empty width.
    const double location = edge / std::max(width, 1.0);
    return {{0.0, Qt::transparent}, {location, Qt::black}, {1.0 - location, Qt::black}, {1.0, Qt::transparent}};
}

EdgeFadeEffect::EdgeFadeEffect(double edgeWidth, QObject *parent)
    : QGraphicsEffect(parent)
    , m_edgeWidth(edgeWidth)
{ }

void EdgeFadeEffect::draw(QPainter *painter)
{
    QPoint offset;
    QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (pixmap.isNull())
        return;
    // The gradient is laid out in logical units: a pixmap 400 pixels wide at ratio 2 has width 200
    // here.
    const double width = pixmap.width() / pixmap.devicePixelRatio();
    {
        // The inner block ends this painter before the pixmap is drawn; a pixmap should not be
        // drawn while it is still being painted on.
        QPainter mask(&pixmap);
        QLinearGradient gradient(0, 0, width, 0);
        gradient.setStops(edgeFadeStops(width, m_edgeWidth));
        // Keeps the pixmap's own colours and scales their opacity by the gradient's alpha, so the
        // black of the stops never shows.
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.fillRect(QRectF(0, 0, width, pixmap.height() / pixmap.devicePixelRatio()), gradient);
    }
    painter->drawPixmap(offset, pixmap);
}

NumericBadge::NumericBadge(QWidget *content, int number)
    : QWidget(content)
{
    setObjectName(QStringLiteral("numericBadge"));
    // Clicks on the badge go to the content beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    content->installEventFilter(this);
    setNumber(number);
}

void NumericBadge::setNumber(int number)
{
    // Stored first, because the placing and the painting below read it.
    m_number = number;
    setAccessibleName(number >= 1 ? QString::number(number) : QString());
    setVisible(number >= 1);
    place();
    update();
}

bool NumericBadge::isCircle() const
{
    return QString::number(m_number).size() == 1;
}

void NumericBadge::place()
{
    QFont font = this->font();
    font.setBold(true);
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.8));
    setFont(font);
    const QFontMetrics metrics(font);
    const QString text = QString::number(m_number);
    const int horizontal = isCircle() ? 5 : 6;
    int height = metrics.height() + 4;
    // At least as wide as high, so a narrow digit still gets a full circle. With a font height of
    // 14 the badge is 18 high; a text 14 wide, such as two digits, gives 14 + 12 = 26.
    int width = std::max(height, metrics.horizontalAdvance(text) + 2 * horizontal);
    if (isCircle())
        height = width;
    const QWidget *content = parentWidget();
    // Beyond the top right corner by 6 points.
    move(content->width() - width + 6, -6);
    resize(width, height);
    // The widget cannot draw outside its parent: keep it inside where the parent ends.
    if (x() + width > content->width())
        move(content->width() - width, 0);
    // Children added to the content later would otherwise lie over the badge.
    raise();
}

bool NumericBadge::eventFilter(QObject *watched, QEvent *event)
{
    // The position is counted from the content's width, so a resize moves the corner it belongs
    // to.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void NumericBadge::paintEvent(QPaintEvent *)
{
    if (m_number < 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE5, 0x3A, 0x35));
    const QRectF area = QRectF(rect());
    if (isCircle())
        painter.drawEllipse(area);
    else
        painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, QString::number(m_number));
}

AttributedReadOnlyTextEditor::AttributedReadOnlyTextEditor(const QTextDocument &text, QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // These margins lie around the viewport, so they stay in place while the text scrolls.
    setViewportMargins(20, 22, 20, 22);
    setAttributedText(text);
}

void AttributedReadOnlyTextEditor::setAttributedText(const QTextDocument &text)
{
    // A copy: the caller's document stays the caller's.
    QTextDocument *copy = text.clone(this);
    // The copy has the editor as parent, so it lives no longer than the editor.
    setDocument(copy);
}

bool applyGlassEffect(QWidget *window)
{
    const bool translucent = platform::hasCompositor();
    window->setAttribute(Qt::WA_TranslucentBackground, translucent);
    // Always the opposite of the attribute above: a filled background would cover the
    // translucency, and without a compositor the window needs the fill.
    window->setAutoFillBackground(!translucent);
    return translucent;
}

QHBoxLayout *glassEffectContainer(QWidget *parent, std::optional<int> spacing)
{
    auto *layout = new QHBoxLayout(parent);
    layout->setAlignment(Qt::AlignVCenter);
    // Tests for presence, not value, so a spacing of 0 is applied as given.
    if (spacing)
        layout->setSpacing(*spacing);
    return layout;
}

} // namespace KivUtilities
