#pragma once

#include <QString>

#include <optional>

// The characters that stay as they are when user text is percent-encoded before it becomes
// a URL: letters, marks and digits of every script, and the ASCII characters
// ! # $ % & ' ( ) * + , - . / : ; = ? @ [ ] _ ~ (the characters "!*'();:@&=+$,/?%#[]" and
// those allowed in URL hosts, fragments, queries, paths, passwords and user names).
// Everything else (space, the double quote, < > \ ^ { | }, the grave accent, control
// characters, symbols) is percent-encoded as UTF-8. "%" and "#" stay, so text that is already
// percent-encoded keeps its escapes.
//
// The one definition of the set: the model normalises typed web addresses with it
// (urlStringFromUserText) and the launch layer and the kinds above it use the same object.
class UrlAllowedCharacters
{
public:
    bool contains(char32_t character) const;
    // The text with every character outside the set percent-encoded as UTF-8 (upper-case
    // hexadecimal digits); none when the text has no UTF-8 form (an unpaired surrogate).
    std::optional<QString> addingPercentEncoding(const QString &text) const;
};

// The one shared set, made on first use and never changed.
const UrlAllowedCharacters &urlAllowedCharacters();
