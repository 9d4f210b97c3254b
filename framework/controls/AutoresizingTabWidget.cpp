#include "framework/controls/AutoresizingTabWidget.h"

#include <QPropertyAnimation>
#include <QShowEvent>
#include <QStackedWidget>

namespace {

// A tab's label marks its mnemonic with '&' ("&&" for an ampersand); a title has none.
QString withoutMnemonic(const QString &label)
{
    QString title;
    title.reserve(label.size());
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label.at(i) == QLatin1Char('&') && i + 1 < label.size())
            ++i;
        title.append(label.at(i));
    }
    return title;
}

} // namespace

AutoresizingTabWidget::AutoresizingTabWidget(QWidget *parent)
    : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        cache(widget(index));
        updateCurrentTab(true);
    });
}

std::optional<QSize> AutoresizingTabWidget::recordedSize(const QWidget *page) const
{
    // A page deleted since reads as null here, so a new page at its address has no size yet.
    for (const auto &[recorded, size] : m_sizes) {
        if (recorded && recorded == page)
            return size;
    }
    return std::nullopt;
}

void AutoresizingTabWidget::showEvent(QShowEvent *event)
{
    QTabWidget::showEvent(event);
    if (event->spontaneous())
        return;
    cache(currentWidget());
    // A window that is only appearing takes its size at once.
    updateCurrentTab(false);
}

void AutoresizingTabWidget::cache(QWidget *page)
{
    if (!page || recordedSize(page))
        return;
    // A page of the stack already has the stack's size; what it was designed for is its hint.
    const QSize size = page->sizeHint().isValid() ? page->sizeHint() : page->size();
    m_sizes.removeIf([](const auto &entry) { return entry.first.isNull(); });
    m_sizes.append({page, size});
}

void AutoresizingTabWidget::updateCurrentTab(bool animate)
{
    const int index = currentIndex();
    if (index < 0)
        return;
    window()->setWindowTitle(withoutMnemonic(tabText(index)));
    resizeWindowToFit(widget(index), animate);
}

void AutoresizingTabWidget::resizeWindowToFit(QWidget *page, bool animate)
{
    const std::optional<QSize> size = recordedSize(page);
    QWidget *top = window();
    if (!size || !top)
        return;
    // The pages' area grows or shrinks by the difference and the window with it, keeping its
    // top-left corner and so its top edge.
    const auto *stack = findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
    const QSize change = *size - (stack ? stack->size() : page->size());
    if (change.isNull() && !m_animation)
        return;
    // A resize still under way gives way: the new target is measured from where it left the window.
    if (m_animation)
        m_animation->stop();
    const QRect target(top->geometry().topLeft(), top->size() + change);
    if (!animate || animationDuration <= 0 || !top->isVisible()) {
        top->setGeometry(target);
        return;
    }
    m_animation = new QPropertyAnimation(top, "geometry", this);
    m_animation->setDuration(animationDuration);
    m_animation->setEndValue(target);
    m_animation->start(QAbstractAnimation::DeleteWhenStopped);
}
