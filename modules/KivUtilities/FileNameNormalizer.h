#pragma once

#include <QString>

namespace KivUtilities {

// Turns any text (a typed title, a web page's title, a pasted line) into a name the file
// system takes: one line; none of / \ : * ? " < > | nor any control or format character;
// runs of spaces made one; no blanks or dots at either end; "Untitled" when nothing is
// left; at most 100 user-perceived characters and at most 255 bytes in UTF-8 (the file
// systems' limit on a name), cut only between user-perceived characters.
class FileNameNormalizer
{
public:
    FileNameNormalizer() = delete;

    static QString normalize(const QString &text);

    static constexpr qsizetype maximumCharacters = 100;
    static constexpr qsizetype maximumUtf8Bytes = 255;
};

} // namespace KivUtilities
