#include "app/resources/kinds/ActionTypeProtocols.h"

std::optional<QUrl> BookmarkAccessible::firstPathURL() const
{
    const QStringList all = paths();
    if (all.isEmpty() || all.first().isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(all.first());
}
