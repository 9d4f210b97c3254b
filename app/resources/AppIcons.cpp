#include "app/resources/AppIcons.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

namespace AppIcons {

namespace {

bool isSymbol(const QString &name)
{
    return !name.startsWith(u"kind-");
}

} // namespace

QString path(const QString &name)
{
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

bool has(const QString &name)
{
    return !name.isEmpty() && QFile::exists(path(name));
}

QImage image(const QString &name, int side)
{
    if (!has(name) || side <= 0)
        return {};
    QSvgRenderer renderer(path(name));
    if (!renderer.isValid())
        return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
    return image;
}

QIcon symbol(const QString &name, const QColor &color)
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128}) {
        QImage drawn = image(name, side);
        if (drawn.isNull())
            return {};
        // The black lines take the colour; what is transparent stays so.
        QPainter painter(&drawn);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(drawn.rect(), color);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(drawn));
    }
    return icon;
}

QIcon own(const QString &name)
{
    if (!has(name))
        return {};
    if (isSymbol(name))
        return symbol(name, QGuiApplication::palette().color(QPalette::WindowText));
    // A tile scales from its vector source at every size.
    return QIcon(path(name));
}

QIcon themed(const QString &themeName, const QString &ownName)
{
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return own(ownName);
}

} // namespace AppIcons
