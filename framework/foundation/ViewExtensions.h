#pragma once

#include <QEasingCurve>

#include <functional>

class QWidget;

// Fades a widget in or out over the duration, then sets its hidden state; with a duration
// that is not positive it switches at once. A widget already in the requested state, or
// fading to it, is left alone; one fading to the other state turns round from its current
// opacity. Top-level windows fade through their window opacity, other widgets through an
// opacity effect (one that has another graphics effect switches at once). Main thread.
void animateHidden(QWidget *view, bool isHidden, double duration,
    const QEasingCurve &timingFunction = QEasingCurve(QEasingCurve::InOutQuad));

// Animates a widget's opacity to alpha (0 to 1) over the duration, then runs the completion,
// when given, on the main loop: also when the widget went away meanwhile, when the duration is
// not positive (the opacity is set at once) and when a later call took over the animation.
// Returns at once. Opacity is carried as by animateHidden; a widget with a graphics effect of
// another kind keeps its opacity. Main thread.
void animateAlpha(QWidget *view, double alpha, double duration, std::function<void()> completion = {},
    const QEasingCurve &timingFunction = QEasingCurve(QEasingCurve::InOutQuad));
// The widget's opacity as animateAlpha and animateHidden carry it (1 when none was set).
double alphaValue(const QWidget *view);
