#include "app/resources/AppIcons.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <iterator>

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

namespace {

// The sizes a symbol is offered at: what menus, rows and toolbars ask for.
constexpr int symbolSides[] = {16, 22, 24, 32, 48, 64, 128};

QImage colouredSymbol(const QString &name, int side, const QColor &color)
{
    QImage drawn = image(name, side);
    if (drawn.isNull())
        return drawn;
    // The black lines take the colour; what is transparent stays so.
    QPainter painter(&drawn);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(drawn.rect(), color);
    painter.end();
    return drawn;
}

// A symbol drawn from its vector source at the size it is asked for, when it is asked for:
// drawn ahead at every offered size, the program's few dozen symbols held about 4 MB of
// pixmaps from start-up on, most of them at sizes nothing shows. The other modes are made
// from the normal picture as an icon of pixmaps makes them.
class SymbolIconEngine final : public QIconEngine
{
public:
    SymbolIconEngine(const QString &name, const QColor &color)
        : m_name(name)
        , m_color(color)
    { }

    QIconEngine *clone() const override { return new SymbolIconEngine(m_name, m_color); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : symbolSides)
            sizes.append(QSize(side, side));
        return sizes;
    }
    // Never larger than the largest offered size, as an icon of pixmaps answers.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min({size.width(), size.height(), symbolSides[std::size(symbolSides) - 1]});
        return side > 0 ? QSize(side, side) : QSize();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty())
            return {};
        QPixmap &normal = m_drawn[actual.width()];
        if (normal.isNull())
            normal = QPixmap::fromImage(colouredSymbol(m_name, actual.width(), m_color));
        if (mode == QIcon::Normal || mode == QIcon::Active || normal.isNull())
            return normal;
        return QIcon(normal).pixmap(normal.size(), mode, state);
    }
    // The size comes in device pixels already.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return pixmap(size, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = std::max(painter->device() ? painter->device()->devicePixelRatioF() : 1.0, 1.0);
        QPixmap drawn = pixmap(rect.size() * scale, mode, state);
        if (drawn.isNull())
            return;
        drawn.setDevicePixelRatio(scale);
        const QSize shown = (QSizeF(drawn.size()) / scale).toSize();
        painter->drawPixmap(QRect(rect.x() + (rect.width() - shown.width()) / 2,
                                rect.y() + (rect.height() - shown.height()) / 2, shown.width(), shown.height()),
            drawn);
    }

private:
    const QString m_name;
    const QColor m_color;
    // Only the sizes asked for, in device pixels.
    QHash<int, QPixmap> m_drawn;
};

} // namespace

QIcon symbol(const QString &name, const QColor &color)
{
    // Only whether the source is there: drawing it here to find out did the engine's work once
    // more for every symbol made at start-up.
    if (!has(name))
        return {};
    return QIcon(new SymbolIconEngine(name, color));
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
