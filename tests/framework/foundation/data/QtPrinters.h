/*
 * Defines PrintTo() for QString and QStringList in their own global namespace, where GoogleTest
 * finds it by argument-dependent lookup.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString &string, std::ostream *out)
{
    *out << '"' << string.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '(' << list.join(QStringLiteral(", ")).toStdString() << ')';
}
