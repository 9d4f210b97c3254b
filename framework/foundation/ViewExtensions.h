#pragma once

#include <QEasingCurve>

class QWidget;

// Fades a widget in or out over the duration, then sets its hidden state; with a duration
// that is not positive it switches at once. A widget already in the requested state, or
// fading to it, is left alone; one fading to the other state turns round from its current
// opacity. Top-level windows fade through their window opacity, other widgets through an
// opacity effect (one that has another graphics effect switches at once). Main thread.
void animateHidden(QWidget *view, bool isHidden, double duration,
    const QEasingCurve &timingFunction = QEasingCurve(QEasingCurve::InOutQuad));
