/*
 * Starts a colour animation as a named child of the animated object, so that a later call for the
 * same property can find it and replace it.
 */
#include "framework/foundation/LayerExtensions.h"

#include <QColor>
#include <QPropertyAnimation>
#include <QVariant>

#include <cmath>

QPropertyAnimation *animateColor(QObject *layer, const QColor &color, const QByteArray &keyPath, double duration)
{
    if (!layer || keyPath.isEmpty())
        return nullptr;
    const QVariant present = layer->property(keyPath.constData());
    if (present.canConvert<QColor>() && present.value<QColor>() == color)
        return nullptr;
    const QString key = QStringLiteral("kiv-color:") + QString::fromLatin1(keyPath);
    // Done before the immediate set below too, or the old animation would overwrite the new
    // colour.
    if (auto *running = layer->findChild<QPropertyAnimation *>(key, Qt::FindDirectChildrenOnly)) {
        running->stop();
        // stop() alone only schedules the deletion of an animation started with DeleteWhenStopped.
        delete running;
    }
    if (duration <= 0) {
        layer->setProperty(keyPath.constData(), color);
        return nullptr;
    }
    auto *animation = new QPropertyAnimation(layer, keyPath, layer);
    animation->setObjectName(key);
    animation->setDuration(int(std::lround(duration * 1000.0)));
    if (present.canConvert<QColor>())
        animation->setStartValue(present.value<QColor>());
    animation->setEndValue(color);
    // The animation deletes itself at its end, so callers must not keep the returned pointer
    // beyond that.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}
