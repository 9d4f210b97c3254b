// quillary-render-icon SOURCE.svg SIZE OUTPUT.png: draws an SVG icon into a square PNG of
// SIZE pixels. The build uses it to give the icon theme the bitmap sizes it looks for, so the
// picture is drawn once, in the SVG, and never kept twice by hand.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Drawing needs no display: the offscreen platform keeps the build free of one.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    bool sizeIsNumber = false;
    const int size = arguments.size() == 4 ? arguments.at(2).toInt(&sizeIsNumber) : 0;
    if (!sizeIsNumber || size <= 0 || size > 4096) {
        std::fputs("usage: quillary-render-icon SOURCE.svg SIZE OUTPUT.png\n", stderr);
        return 64;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "quillary-render-icon: %s is not an SVG image it can draw\n", qPrintable(arguments.at(1)));
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    if (!image.save(arguments.at(3), "PNG")) {
        std::fprintf(stderr, "quillary-render-icon: cannot write %s\n", qPrintable(arguments.at(3)));
        return 1;
    }
    return 0;
}
