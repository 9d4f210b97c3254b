#include "app/resources/kinds/ActionTypeImages.h"

#include "app/resources/AppIcons.h"

#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QThread>

#include <array>
#include <utility>

namespace ActionTypeImages {

namespace {

constexpr int iconSide = 128;

struct Names
{
    const char *asset;
    const char *theme; // the freedesktop name that says the same
    const char *own; // our tile in data/icons/ui/
};

constexpr std::array names {
    Names {"resource-icon-file", "text-x-generic", "kind-file"},
    Names {"resource-icon-folder", "folder", "kind-folder"},
    Names {"resource-icon-application", "application-x-executable", "kind-application"},
    Names {"resource-icon-website", "text-html", "kind-website"},
    Names {"resource-icon-email", "internet-mail", "kind-email"},
    Names {"resource-icon-url", "insert-link", "kind-url"},
    Names {"resource-icon-terminal", "utilities-terminal", "kind-terminal"},
    Names {"resource-icon-shortcut", "system-run", "kind-shortcut"},
    Names {"resource-icon-action", "application-x-addon", "kind-action"},
    Names {"no-resource", "dialog-question", "kind-none"},
};

const Names *namesOf(const QString &assetName)
{
    for (const Names &entry : names) {
        if (assetName == QLatin1String(entry.asset))
            return &entry;
    }
    return nullptr;
}

bool onMainThread()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QImage make(const QString &assetName, bool themed)
{
    QImage image;
    if (const Names *entry = namesOf(assetName)) {
        const QString own = QString::fromLatin1(entry->own);
        // The theme is read through QIcon, which lives on the main thread; elsewhere ours.
        image = themed ? AppIcons::themed(QString::fromLatin1(entry->theme), own).pixmap(iconSide).toImage()
                       : AppIcons::image(own, iconSide);
    }
    if (image.isNull()) {
        image = QImage(iconSide, iconSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    return image;
}

} // namespace

QImage named(const QString &assetName)
{
    static QMutex mutex;
    static QHash<QString, QImage> images;
    const bool themed = onMainThread();
    const QString key = themed ? assetName : assetName + QStringLiteral("\n(own)");
    QMutexLocker lock(&mutex);
    const auto found = images.constFind(key);
    if (found != images.constEnd())
        return *found;
    const QImage image = make(assetName, themed);
    images.insert(key, image);
    return image;
}

QImage fromIcon(const QIcon &icon, const QSizeF &size)
{
    const QSize side = size.isEmpty() ? QSize(iconSide, iconSide) : size.toSize();
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    return icon.pixmap(side).toImage();
}

} // namespace ActionTypeImages
