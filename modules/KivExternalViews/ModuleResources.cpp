/*
 * Supplies the module's colours and modifier names. Colours come from a JSON resource that is
 * parsed on first use and then kept, while the choice between light and dark is made anew on each
 * call.
 */
#include "modules/KivExternalViews/ModuleResources.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>

namespace KivExternalViews {

namespace {

const QJsonObject &colorTable()
{
    static const QJsonObject table = [] {
        QFile file(QStringLiteral(":/KivExternalViews/Colors.json"));
        // Without its resource the module cannot draw, so a failed open ends the program.
        if (!file.open(QIODevice::ReadOnly))
            qFatal("unable to find the resources of KivExternalViews");
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return table;
}

} // namespace

QColor namedColor(const QString &name)
{
    const QJsonObject entry = colorTable().value(name).toObject();
    // Lightness runs from 0 to 255, so a window colour of 127 counts as dark and 128 as light. A
    // name absent from the table yields an invalid colour.
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return QColor::fromString(entry.value(dark ? QLatin1String("dark") : QLatin1String("light")).toString());
}

// This mapping must agree with flagOfModifierKey() in the recorder, which turns the Ctrl key into
// the Command flag, or caps would name other keys than those pressed.
std::optional<QString> modifierKeyName(const QString &symbol)
{
    if (symbol == QStringView(u"\u2303"))
        return QCoreApplication::translate("KivExternalViews", "Super", "Modifier key name: Control");
    if (symbol == QStringView(u"\u2325"))
        return QCoreApplication::translate("KivExternalViews", "Alt", "Modifier key name: Option");
    if (symbol == QStringView(u"\u2318"))
        return QCoreApplication::translate("KivExternalViews", "Ctrl", "Modifier key name: Command");
    if (symbol == QStringView(u"\u21E7"))
        return QCoreApplication::translate("KivExternalViews", "Shift", "Modifier key name: Shift");
    if (symbol == QLatin1String("fn"))
        return QCoreApplication::translate("KivExternalViews", "Fn", "Modifier key name: Function");
    return std::nullopt;
}

} // namespace KivExternalViews
