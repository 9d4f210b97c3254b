/*
 * Tries candidates one after another against the source until one is free.
 */
#include "framework/foundation/NameGenerator.h"

#include <limits>

NameGenerator::NameGenerator(const QStringList &namesInUse, QString separator)
    : NameGenerator(StringListNameSource(namesInUse), std::move(separator))
{ }

std::optional<QString> NameGenerator::findAvailableName(const QString &name, const QString &suffix) const
{
    const QString first = name + suffix;
    if (m_source->isNameAvailable(first))
        return first;
    // With a space as separator, "Note.txt" and "Note 1.txt" taken, the name "Note" and the suffix
    // ".txt" give "Note 2.txt".
    for (qint64 n = 1; n < std::numeric_limits<qint64>::max(); ++n) {
        const QString candidate = name + m_separator + QString::number(n) + suffix;
        if (m_source->isNameAvailable(candidate))
            return candidate;
    }
    return std::nullopt;
}
