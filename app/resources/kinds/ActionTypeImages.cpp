#include "app/resources/kinds/ActionTypeImages.h"

#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QThread>

namespace ActionTypeImages {

namespace {
constexpr int iconSide = 128;
}

QImage named(const QString &assetName)
{
    static QMutex mutex;
    static QHash<QString, QImage> images;
    QMutexLocker lock(&mutex);
    const auto found = images.constFind(assetName);
    if (found != images.constEnd())
        return *found;
    QImage image(QStringLiteral(":/resource-icons/%1.png").arg(assetName));
    if (image.isNull()) {
        image = QImage(iconSide, iconSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    images.insert(assetName, image);
    return image;
}

QImage fromIcon(const QIcon &icon, const QSizeF &size)
{
    const QSize side = size.isEmpty() ? QSize(iconSide, iconSide) : size.toSize();
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    return icon.pixmap(side).toImage();
}

} // namespace ActionTypeImages
