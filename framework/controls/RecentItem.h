#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// An entry of a recent-items menu: the text it shows and, when it has one, its date.
class RecentItem
{
public:
    virtual ~RecentItem() = default;
    virtual QString recentItemTitle() const = 0;
    virtual std::optional<QDateTime> recentItemDate() const = 0;
};
