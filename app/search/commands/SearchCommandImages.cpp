#include "app/search/commands/SearchCommandImages.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <array>
#include <utility>

namespace SearchCommandImages {

namespace {

// Names of the freedesktop icon naming scheme (or, where it has none, of the common themes).
constexpr std::array themeNames {
    std::pair {"quit", "application-exit"},
    std::pair {"edit", "document-properties"},
    std::pair {"preferences", "preferences-system"},
    std::pair {"new", "document-new"},
    std::pair {"help", "help-contents"},
    std::pair {"about", "help-about"},
    std::pair {"newspaper", "software-update-available"},
    std::pair {"start", "media-playback-start"},
    std::pair {"finish", "media-playback-stop"},
    std::pair {"sort", "view-sort-ascending"},
    std::pair {"archive", "package-x-generic"},
    std::pair {"unarchive", "document-open"},
};

// A ring with the name's initial, in the text colour: the icon where the theme has none.
QIcon drawn(const QString &name)
{
    QIcon icon;
    const QColor colour = QGuiApplication::palette().color(QPalette::WindowText);
    for (int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(colour);
        pen.setWidthF(size / 16.0);
        painter.setPen(pen);
        const qreal inset = pen.widthF();
        painter.drawEllipse(QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
        QFont font = painter.font();
        font.setPixelSize(size / 2);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name.left(1).toUpper());
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QString themeName(const QString &name)
{
    for (const auto &[imageName, theme] : themeNames) {
        if (name == QLatin1String(imageName))
            return QString::fromLatin1(theme);
    }
    return {};
}

QIcon image(const QString &name)
{
    const QString theme = themeName(name);
    QIcon icon = theme.isEmpty() ? QIcon() : QIcon::fromTheme(theme);
    if (icon.isNull())
        icon = drawn(name);
    return icon;
}

} // namespace SearchCommandImages
