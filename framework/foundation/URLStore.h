#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

#include <concepts>
#include <type_traits>

// Fixed web addresses kept as the cases of an enumeration (help pages, plug-in pages...).
// An adopter is an enum declaring, next to itself, a function found by argument-dependent
// lookup that answers the case's address, a valid absolute URL:
//
//     enum class HelpPage { Start, Plugins };
//     QString rawValue(HelpPage page);
//
// URLStore turns a case into a URL, adds the campaign items that name this application and
// further query items, and opens the result with the user's default handler.
template<typename E>
concept URLStoreCase = std::is_enum_v<E> && requires(E e)
{
    {
        rawValue(e)
        } -> std::convertible_to<QString>;
};

class URLStore
{
public:
    using QueryParams = QMap<QString, QString>;

    URLStore() = delete;

    static QUrl pureURL(const QString &rawValue);
    // The address with, when addUTM is set, "utm_source" (the application's name in lower
    // case) and "utm_medium" = "app", then the additional items in the order of their names.
    // Items are appended after the address's own; names and values are percent-encoded, so
    // a value cannot add items of its own. An address that does not parse comes back as it is.
    static QUrl buildURL(const QString &rawValue, bool addUTM, const QueryParams &additionalQueryParams = {});
    // Opens buildURL(...) with the default handler; a failure is logged and otherwise ignored.
    static void launch(const QString &rawValue, bool addUTM, const QueryParams &additionalQueryParams = {});

    template<URLStoreCase E>
    static QUrl pureURL(E page)
    {
        return pureURL(QString(rawValue(page)));
    }
    template<URLStoreCase E>
    static QUrl buildURL(E page, bool addUTM, const QueryParams &additionalQueryParams = {})
    {
        return buildURL(QString(rawValue(page)), addUTM, additionalQueryParams);
    }
    template<URLStoreCase E>
    static void launch(E page, bool addUTM, const QueryParams &additionalQueryParams = {})
    {
        launch(QString(rawValue(page)), addUTM, additionalQueryParams);
    }
};
