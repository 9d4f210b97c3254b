#include "framework/foundation/DirectoryNameSource.h"

#include "framework/foundation/PathController.h"

#include <QFileInfo>

DirectoryNameSource::DirectoryNameSource(QString path)
    : m_path(std::move(path))
{ }

bool DirectoryNameSource::isNameAvailable(const QString &name) const
{
    const QFileInfo entry(appendingPathComponent(m_path, name));
    // A dangling link still occupies the name: writing there would follow it.
    return !entry.exists() && !entry.isSymLink();
}
