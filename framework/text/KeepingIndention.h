#pragma once

#include <QString>

#include <optional>

// A rule that continues a line's prefix (indentation, a list marker) on the next line.
class KeepingIndention
{
public:
    virtual ~KeepingIndention() = default;
    // The text the next line starts with after `lastLine`, or none when the rule does not apply.
    virtual std::optional<QString> indention(const QString &lastLine) const = 0;
};
