// A program that shows one plain window until it is ended: what the launch tests start
// when they need another application's window on the X server.
#include <QGuiApplication>
#include <QRasterWindow>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QRasterWindow window;
    window.setTitle(QStringLiteral("Quillary test window"));
    window.resize(200, 120);
    window.show();
    return app.exec();
}
