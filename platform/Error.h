#pragma once

#include <QString>

#include <concepts>
#include <expected>
#include <type_traits>

// An error with the user-facing text that alerts show. Each error enumeration of the
// program declares, next to itself, two functions found by argument-dependent lookup:
//
//     QString errorDomain(MyError);           // a fixed name of the enumeration
//     QString localizedDescription(MyError);  // the text, through tr()
//
// and then converts to Error implicitly, keeping its domain and case so that callers can
// still ask which error it was: `if (error.is(MyError::NotFound))`.
class Error;

namespace error_detail {
// Looked up from namespace scope: inside Error, the member functions of the same names
// would hide the enumeration's own functions from argument-dependent lookup.
template <typename E>
QString domainOf(E e)
{
    return errorDomain(e);
}
template <typename E>
QString descriptionOf(E e)
{
    return localizedDescription(e);
}
} // namespace error_detail

class Error
{
public:
    Error() = default;
    Error(QString domain, int code, QString description)
        : m_domain(std::move(domain)), m_code(code), m_description(std::move(description))
    {
    }

    template <typename E>
        requires std::is_enum_v<E> && requires(E e) {
            { errorDomain(e) } -> std::convertible_to<QString>;
            { localizedDescription(e) } -> std::convertible_to<QString>;
        }
    Error(E e)
        : m_domain(error_detail::domainOf(e)), m_code(static_cast<int>(e)), m_description(error_detail::descriptionOf(e))
    {
    }

    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }
    const QString &localizedDescription() const { return m_description; }

    template <typename E>
        requires std::is_enum_v<E>
    bool is(E e) const
    {
        return m_domain == error_detail::domainOf(e) && m_code == static_cast<int>(e);
    }

    bool operator==(const Error &) const = default;

private:
    QString m_domain;
    int m_code = 0;
    QString m_description;
};

// The result of an operation that can fail.
template <typename T = void>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> failure(Error error)
{
    return std::unexpected<Error>(std::move(error));
}
