// A program that shows one plain window until it is ended: what the launch tests start
// when they need another application's window on the X server. With
// QUILLARY_TEST_WINDOW_WITHOUT_ACTIVATING set, the window asks not to be activated when it is
// shown (a user time of 0), as a program that opens behind the one in use.
#include <QGuiApplication>
#include <QRasterWindow>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QRasterWindow window;
    window.setTitle(QStringLiteral("Quillary test window"));
    window.resize(200, 120);
    if (qEnvironmentVariableIsSet("QUILLARY_TEST_WINDOW_WITHOUT_ACTIVATING"))
        window.setProperty("_q_showWithoutActivating", true);
    window.show();
    return app.exec();
}
