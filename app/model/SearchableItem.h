#pragma once

#include <QList>
#include <QString>

// A text the fuzzy search looks at, with its weight.
struct SearchableText
{
    QString text;
    double weight = 1.0;
};

// An item the fuzzy search finds by its texts, in order.
class SearchableItem
{
public:
    virtual ~SearchableItem() = default;
    virtual QList<SearchableText> searchableTexts() const = 0;
};
