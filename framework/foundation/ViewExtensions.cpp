#include "framework/foundation/ViewExtensions.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {

const char *const fadeName = "kiv-fade";
// On the fade's animation: whether the view is hidden when it ends.
const char *const fadeHidesName = "kiv-fade-hides";
const char *const alphaName = "kiv-alpha";

// The object and property that carry the widget's alpha; none when it has a graphics
// effect of another kind, which an opacity effect would replace.
std::pair<QObject *, QByteArray> alphaOf(QWidget *view)
{
    if (view->isWindow())
        return {view, QByteArrayLiteral("windowOpacity")};
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect && view->graphicsEffect())
        return {nullptr, {}};
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    return {effect, QByteArrayLiteral("opacity")};
}

} // namespace

void animateHidden(QWidget *view, bool isHidden, double duration, const QEasingCurve &timingFunction)
{
    if (!view)
        return;
    // A running fade decides the state the view is in: asking for the state it fades to
    // lets it run, asking for the other turns it round from where it is.
    auto *running = view->findChild<QPropertyAnimation *>(QLatin1String(fadeName), Qt::FindDirectChildrenOnly);
    const bool hiddenWhenDone = running ? running->property(fadeHidesName).toBool() : view->isHidden();
    if (hiddenWhenDone == isHidden)
        return;
    const auto [target, property] = alphaOf(view);
    double from = isHidden ? 1.0 : 0.0;
    if (running) {
        if (target)
            from = target->property(property.constData()).toDouble();
        running->stop();
        delete running;
    }
    const double to = isHidden ? 0.0 : 1.0;
    if (target)
        target->setProperty(property.constData(), from);
    view->setVisible(true);
    if (duration <= 0 || !target) {
        if (target)
            target->setProperty(property.constData(), to);
        view->setHidden(isHidden);
        return;
    }
    auto *animation = new QPropertyAnimation(target, property, view);
    animation->setObjectName(QLatin1String(fadeName));
    animation->setProperty(fadeHidesName, isHidden);
    animation->setDuration(int(std::lround(duration * 1000.0)));
    animation->setEasingCurve(timingFunction);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QPropertyAnimation::finished, view, [view, isHidden] { view->setHidden(isHidden); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void animateAlpha(QWidget *view, double alpha, double duration, std::function<void()> completion,
    const QEasingCurve &timingFunction)
{
    // The completion always runs, later, on the main loop, and once: the animation calls it
    // when it goes (ended, taken over, or gone with its widget).
    const auto complete = [completion = std::move(completion)] {
        if (completion)
            QTimer::singleShot(0, qApp, completion);
    };
    if (!view) {
        complete();
        return;
    }
    const auto [target, property] = alphaOf(view);
    if (!target) {
        complete();
        return;
    }
    auto *running = target->findChild<QPropertyAnimation *>(QLatin1String(alphaName), Qt::FindDirectChildrenOnly);
    if (running) {
        running->stop();
        delete running;
    }
    const double to = std::clamp(alpha, 0.0, 1.0);
    if (duration <= 0) {
        target->setProperty(property.constData(), to);
        complete();
        return;
    }
    auto *animation = new QPropertyAnimation(target, property, target);
    animation->setObjectName(QLatin1String(alphaName));
    animation->setDuration(int(std::lround(duration * 1000.0)));
    animation->setEasingCurve(timingFunction);
    animation->setStartValue(target->property(property.constData()).toDouble());
    animation->setEndValue(to);
    QObject::connect(animation, &QObject::destroyed, animation, complete);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

double alphaValue(const QWidget *view)
{
    if (!view)
        return 1;
    if (view->isWindow())
        return view->windowOpacity();
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()))
        return effect->opacity();
    return 1;
}
