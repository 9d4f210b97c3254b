/*
 * Makes a file name out of free text in a fixed order of passes: line breaks and tabs become
 * spaces, unwanted scalars go, runs of spaces shrink, the ends are trimmed, and the length is cut
 * last. Each pass works on what the one before left, so their order matters.
 */
#include "modules/KivUtilities/FileNameNormalizer.h"

#include <QList>

#include <QTextBoundaryFinder>

namespace KivUtilities {

namespace {

bool isRemoved(char32_t scalar)
{
    switch (scalar) {
    case U'/':
    case U'\\':
    case U':':
    case U'*':
    case U'?':
    case U'"':
    case U'<':
    case U'>':
    case U'|':
        return true;
    default:
        break;
    }
    // Format characters include the zero-width joiner, so a joined emoji falls apart into its
    // members here, before characters are counted.
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

QString fromScalars(const uint *scalars, qsizetype count)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars), count);
}

bool isTrimmed(char32_t scalar)
{
    return scalar == U'.' || QChar::isSpace(scalar);
}

// The longest prefix of whole user-perceived characters within both limits.
QString cut(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    qsizetype bytes = 0;
    qsizetype end = 0;
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype boundary = finder.position();
        const qsizetype characterBytes = QStringView(text).mid(start, boundary - start).toUtf8().size();
        // Both limits are tested before a character is taken, so end stays on a boundary: 90
        // characters of three bytes each stop after 85, since 85 * 3 = 255.
        if (characters + 1 > FileNameNormalizer::maximumCharacters
            || bytes + characterBytes > FileNameNormalizer::maximumUtf8Bytes)
            break;
        ++characters;
        bytes += characterBytes;
        end = boundary;
        start = boundary;
    }
    return text.left(end);
}

} // namespace

QString FileNameNormalizer::normalize(const QString &text)
{
    QString name = text;
    // These are control characters, which the filter below would drop: without this step "a\nb"
    // would become "ab" instead of "a b".
    name.replace(u'\n', u' ');
    name.replace(u'\r', u' ');
    name.replace(u'\t', u' ');

    QList<uint> kept;
    for (const uint scalar : name.toUcs4()) {
        if (!isRemoved(scalar))
            kept.append(scalar);
    }
    name = fromScalars(kept.constData(), kept.size());

    // One pass only shortens a run (five spaces give three, then two, then one), hence the loop.
    // It follows the filter because "a / b" leaves two spaces.
    while (name.contains(QLatin1String("  ")))
        name.replace(QLatin1String("  "), QLatin1String(" "));

    // Trimming by scalar: the blanks and the dot are all single code units or whole pairs.
    const QList<uint> scalarsOfName = name.toUcs4();
    qsizetype first = 0;
    qsizetype last = scalarsOfName.size();
    while (first < last && isTrimmed(scalarsOfName[first]))
        ++first;
    while (last > first && isTrimmed(scalarsOfName[last - 1]))
        --last;
    name = fromScalars(scalarsOfName.constData() + first, last - first);

    if (name.isEmpty())
        return QStringLiteral("Untitled");

    name = cut(name);
    // Only a single user-perceived character longer than the byte limit leaves nothing.
    if (name.isEmpty())
        return QStringLiteral("Untitled");
    return name;
}

} // namespace KivUtilities
