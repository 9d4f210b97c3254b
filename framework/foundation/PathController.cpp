/*
 * Joins two paths as plain text, trimming slashes where they meet and at the end.
 */
#include "framework/foundation/PathController.h"

namespace {

QString withoutTrailingSlashes(QString path)
{
    // The last character is kept, so "///" becomes "/" and the root is not lost.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString appendingPathComponent(const QString &base, const QString &component)
{
    qsizetype start = 0;
    while (start < component.size() && component.at(start) == QLatin1Char('/'))
        ++start;
    const QString tail = withoutTrailingSlashes(component.mid(start));
    const QString head = withoutTrailingSlashes(base);
    if (tail.isEmpty())
        return head;
    if (head.isEmpty())
        return tail;
    // The root already ends in the slash; adding another would make "//a" of "/" and "a".
    if (head == QLatin1String("/"))
        return head + tail;
    return head + QLatin1Char('/') + tail;
}
