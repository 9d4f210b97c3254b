#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace KivUtilities {

// A text to be shown in the user's language: a key of the program's main string table
// together with the arguments of its placeholders (%1, %2...). Messages that must be
// translated travel in this form, so that a plain text cannot pass for one.
struct LocalizedText
{
    QString key;
    QStringList arguments;

    // The translation of the key (the key itself when there is none), placeholders filled in.
    QString text() const;
    bool operator==(const LocalizedText &) const = default;

    // The context of the main string table.
    static constexpr const char *tableContext = "Localizable";
};

} // namespace KivUtilities

Q_DECLARE_METATYPE(KivUtilities::LocalizedText)
