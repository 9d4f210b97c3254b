#pragma once

#include <QByteArray>

class QColor;
class QObject;
class QPropertyAnimation;

// Animates a colour property of an object (a widget's or a painted item's colour) from its
// present value to the colour over the duration; the property holds the colour when the
// animation ends, which replaces one running for the same property. Nothing happens when
// the property already holds the colour; a duration that is not positive sets it at once.
// Answers the animation started, or null. Main thread.
QPropertyAnimation *animateColor(QObject *layer, const QColor &color, const QByteArray &keyPath, double duration);
