#pragma once

#include "tests/framework/foundation/data/QtPrinters.h"

#include <QUrl>

#include <optional>
#include <ostream>

inline void PrintTo(const QUrl &url, std::ostream *out)
{
    *out << '<' << url.toString().toStdString() << '>';
}
