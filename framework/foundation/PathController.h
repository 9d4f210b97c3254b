#pragma once

#include "framework/foundation/StringEnum.h"

#include <QString>

// The names of the files and folders under a base folder: an enumeration whose raw values
// are paths relative to the base, one component ("workspaces.json") or several joined by
// slashes ("Favicons/favicons.json"). See StringEnum.h for how it declares them.
template<typename T>
concept PathDefinition = StringEnum<T>;

// The base path joined with the component by the usual path rules: exactly one slash
// between the two, no trailing slash, the base itself for an empty component. The disk is
// not consulted.
QString appendingPathComponent(const QString &base, const QString &component);

// Joins a base folder with the relative paths of one fixed set of named entries, so that
// the rest of the program asks for a named entry instead of building strings.
template<PathDefinition T>
class PathController
{
public:
    explicit PathController(QString basePath)
        : m_basePath(std::move(basePath))
    { }

    const QString &basePath() const { return m_basePath; }
    void setBasePath(const QString &basePath) { m_basePath = basePath; }

    QString path(T definition) const { return appendingPathComponent(m_basePath, rawValue(definition)); }
    QString operator[](T definition) const { return path(definition); }

private:
    QString m_basePath;
};
