#pragma once

#include <QHash>
#include <QString>

class QUrl;

// The parameters of a URL's query, name to value.
//
// The query is split at "&" and each piece at "=", empty parts dropped: a piece of one part
// is a name with the empty value, a piece of two parts a name and its value, anything else
// is ignored. Values lose their percent-encoding (a plus sign stays a plus sign); a value
// that is not valid percent-encoded UTF-8 removes the name. Names are taken as written. A
// later piece with the same name wins.
QHash<QString, QString> queryParams(const QUrl &url);
