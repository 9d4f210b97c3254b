#include "app/core/ApplicationIcon.h"

#include "platform/Bundle.h"

namespace ApplicationIcon {

namespace {

QIcon themedOr(const QString &name, const QString &resource)
{
    return QIcon::fromTheme(name, QIcon(resource));
}

} // namespace

QIcon application()
{
    const QString name = platform::Bundle::main().identifier;
    return themedOr(name, QStringLiteral(":/app-icons/%1.svg").arg(name));
}

QIcon statusItem()
{
    const QString name = platform::Bundle::main().identifier + QStringLiteral("-symbolic");
    return themedOr(name, QStringLiteral(":/app-icons/%1.svg").arg(name));
}

} // namespace ApplicationIcon
