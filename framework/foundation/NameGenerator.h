#pragma once

#include "framework/foundation/NameSource.h"

#include <QString>

#include <concepts>
#include <memory>
#include <optional>

// Finds the first free name of the form "name", "name 1", "name 2" ... against a source.
// The source is held by value (shared, never changed), and asked anew on every call.
class NameGenerator
{
public:
    template<std::derived_from<NameSource> Source>
    NameGenerator(Source source, QString separator)
        : m_source(std::make_shared<const Source>(std::move(source)))
        , m_separator(std::move(separator))
    { }
    // A list of names already in use.
    NameGenerator(const QStringList &namesInUse, QString separator);

    const NameSource &source() const { return *m_source; }
    const QString &separator() const { return m_separator; }

    // The first candidate is name + suffix; then name + separator + n + suffix for
    // n = 1, 2, 3 ... in decimal. The suffix (a file extension, say) always stays last.
    // Nothing when every candidate is taken.
    std::optional<QString> findAvailableName(const QString &name, const QString &suffix = {}) const;

private:
    std::shared_ptr<const NameSource> m_source;
    QString m_separator;
};
