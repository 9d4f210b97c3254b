/*
 * Stores the names in composed form (NFC) and brings each name asked about into the same form, so
 * a plain set lookup is enough.
 */
#include "framework/foundation/NameSource.h"

StringListNameSource::StringListNameSource(const QStringList &names)
{
    for (const QString &name : names)
        m_normalisedNames.insert(name.normalized(QString::NormalizationForm_C));
}

StringListNameSource::StringListNameSource(const QList<QStringView> &names)
{
    // The views are copied, so their text need only last through construction.
    for (QStringView name : names)
        m_normalisedNames.insert(name.toString().normalized(QString::NormalizationForm_C));
}

bool StringListNameSource::isNameAvailable(const QString &name) const
{
    return !m_normalisedNames.contains(name.normalized(QString::NormalizationForm_C));
}
