/*
 * Passes the membership test and the encoding on to shared text functions; with no state of its
 * own, one constant instance suffices.
 */
#include "app/resources/UrlAllowedCharacters.h"

#include "app/model/PathAndText.h"

bool UrlAllowedCharacters::contains(char32_t character) const
{
    return isURLAllowedCharacter(character);
}

std::optional<QString> UrlAllowedCharacters::addingPercentEncoding(const QString &text) const
{
    return percentEncodedURLText(text);
}

const UrlAllowedCharacters &urlAllowedCharacters()
{
    static const UrlAllowedCharacters set;
    return set;
}
