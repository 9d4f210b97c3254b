/*
 * GoogleTest finds these overloads through the argument's type, so they sit in the global
 * namespace beside Qt's classes.
 */
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <ostream>

// Readable failure messages for Qt's values.
inline void PrintTo(const QString &string, std::ostream *out)
{
    *out << '"' << string.toStdString() << '"';
}

// Entries are not quoted: one entry "a, b" prints like the two entries "a" and "b".
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '(' << list.join(QStringLiteral(", ")).toStdString() << ')';
}

inline void PrintTo(const QUrl &url, std::ostream *out)
{
    *out << '<' << url.toString().toStdString() << '>';
}

inline void PrintTo(const QJsonObject &object, std::ostream *out)
{
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
