#include "app/scripting/ObjectPathLabel.h"

#include "app/scripting/ObjectPathLabelUtf8.h"

#include <QByteArray>

namespace ObjectPathLabel {

QString escape(const QString &identifier)
{
    const QByteArray bytes = identifier.toUtf8();
    const std::string label = escapeUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return QString::fromLatin1(label.data(), qsizetype(label.size()));
}

std::optional<QString> unescape(const QString &label)
{
    // A label is ASCII; other characters make it one that escape() never gives.
    for (const QChar c : label) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    const QByteArray latin = label.toLatin1();
    const std::optional<std::string> bytes = unescapeUtf8(std::string_view(latin.constData(), std::size_t(latin.size())));
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(bytes->data(), qsizetype(bytes->size()));
}

} // namespace ObjectPathLabel
