/*
 * Looks up colours in a JSON table compiled into the program and loads the logo from the same
 * resources.
 */
#include "modules/KivApp/ModuleResources.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>

namespace KivApp {

namespace {

// Parsed on the first call and kept. Content that is not a JSON object gives an empty table, so
// the lookup in namedColor() then stops the program.
const QJsonObject &colorTable()
{
    static const QJsonObject table = [] {
        QFile file(QStringLiteral(":/KivApp/Colors.json"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("unable to find bundle named KivApp_KivApp");
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return table;
}

} // namespace

QColor namedColor(const QString &name)
{
    const QJsonValue entry = colorTable().value(name);
    if (!entry.isObject())
        qFatal("KivApp has no colour named %s", qPrintable(name));
    // Read on each call, so a later palette counts; lightness 127 is dark, 128 light.
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    // Written #AARRGGBB where the colour is translucent.
    return QColor::fromString(entry.toObject().value(dark ? QLatin1String("dark") : QLatin1String("light")).toString());
}

QIcon logoImage()
{
    return QIcon(QStringLiteral(":/KivApp/KivoraLogo.svg"));
}

} // namespace KivApp
