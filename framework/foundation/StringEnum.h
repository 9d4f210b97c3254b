#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

// An enumeration whose cases carry text raw values: the keys of the settings, the names of
// data files, settings stored as text. The enumeration declares its table once, next to
// itself, as a function found by argument-dependent lookup (its argument is only a tag):
//
//     enum class Path { Workspaces, Plugins };
//     constexpr auto rawValueTable(Path)
//     {
//         return std::array{std::pair{Path::Workspaces, "workspaces.json"}, std::pair{Path::Plugins, "Plugins"}};
//     }
//
// and then rawValue(Path::Plugins), fromRawValue<Path>(text) and allCases<Path>() work.
// Texts are UTF-8; every case appears once, in the order in which allCases lists them.
template<typename E>
concept StringEnum = std::is_enum_v<E> && requires(E e)
{
    {
        rawValueTable(e).begin()->first
        } -> std::convertible_to<E>;
    {
        QString::fromUtf8(rawValueTable(e).begin()->second)
        } -> std::same_as<QString>;
};

template<StringEnum E>
QString rawValue(E value)
{
    for (const auto &entry : rawValueTable(E {})) {
        if (entry.first == value)
            return QString::fromUtf8(entry.second);
    }
    return {};
}

// The case whose raw value equals the text exactly (case-sensitive), or nothing.
template<StringEnum E>
std::optional<E> fromRawValue(QStringView text)
{
    for (const auto &entry : rawValueTable(E {})) {
        if (QString::fromUtf8(entry.second) == text)
            return entry.first;
    }
    return std::nullopt;
}

template<StringEnum E>
QList<E> allCases()
{
    QList<E> cases;
    for (const auto &entry : rawValueTable(E {}))
        cases.append(entry.first);
    return cases;
}
