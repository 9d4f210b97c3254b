#pragma once

#include <QString>

// The characters that stay as they are when user text is percent-encoded before it becomes
// a URL: letters, marks and digits of every script, and the ASCII characters
// ! # $ % & ' ( ) * + , - . / : ; = ? @ [ ] _ ~. Everything else (space, the double quote,
// < > \ ^ { | }, the grave accent, control characters, symbols) is percent-encoded as UTF-8.
// "%" and "#" stay, so text that is already percent-encoded keeps its escapes.
class UrlAllowedCharacters
{
public:
    bool contains(char32_t character) const;
    // The text with every character outside the set percent-encoded as UTF-8 (upper-case
    // hexadecimal digits).
    QString addingPercentEncoding(const QString &text) const;
};

// The one shared set, made on first use and never changed.
const UrlAllowedCharacters &urlAllowedCharacters();
