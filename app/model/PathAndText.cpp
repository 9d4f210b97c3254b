/*
 * Turns typed paths and web addresses into the form the program uses, and hashes text, keeping no
 * state between calls.
 */
#include "app/model/PathAndText.h"

#include "app/model/UrlAllowedCharacters.h"
#include "framework/foundation/StringExtensions.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

QString expandTilde(const QString &path)
{
    if (path.isEmpty() || path.front() != QLatin1Char('~'))
        return path;
    // The real home folder, whatever the account name: on Linux homes do not live under
    // a fixed folder.
    return QDir::homePath() + path.mid(1);
}

bool pathExists(const QString &path)
{
    const QString expanded = expandTilde(path);
    // The empty text passes through expandTilde() unchanged and is answered here, before the file
    // system is asked.
    if (expanded.isEmpty())
        return false;
    return QFileInfo::exists(expanded);
}

QString urlStringFromUserText(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QString encoded = urlAllowedCharacters().addingPercentEncoding(trimmed).value_or(text);
    if (trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://")))
        return encoded;
    return QStringLiteral("http://") + encoded;
}

QString sha1Hex(const QString &text)
{
    return StringExtensions::sha1(text);
}
