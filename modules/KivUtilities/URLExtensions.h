#pragma once

// The addresses of an enumeration of web pages (pure address, campaign items, opening)
// are the framework's URLStore.
#include "framework/foundation/URLStore.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

namespace KivUtilities {

using QueryItems = QList<std::pair<QString, QString>>;

// The name under which campaign items name this application: the bundle's name in lower
// case with every space made "-", or "app" without a name.
QString campaignSourceName();

// The address with "utm_source" (campaignSourceName()) and "utm_medium" = "app" after its
// own query items, which stay as written (also earlier campaign items). The result always
// has a query. An address that is not valid comes back unchanged.
QUrl addingUTM(const QUrl &url);
// The address with one query item per entry, in the given order, after its own; no
// entries give the address unchanged. Names and values are percent-encoded, so a value
// cannot add items of its own.
QUrl addingQueryParams(const QUrl &url, const QueryItems &params);

} // namespace KivUtilities
