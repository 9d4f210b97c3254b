/*
 * Looks the key up in the translation context and puts the arguments into its numbered
 * placeholders one after another.
 */
#include "modules/KivUtilities/LocalizedText.h"

#include <QCoreApplication>

namespace KivUtilities {

QString LocalizedText::text() const
{
    const QByteArray source = key.toUtf8();
    QString result = QCoreApplication::translate(tableContext, source.constData());
    for (const QString &argument : arguments)
        result = result.arg(argument);
    return result;
}

} // namespace KivUtilities
