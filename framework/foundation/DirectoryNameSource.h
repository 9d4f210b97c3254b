#pragma once

#include "framework/foundation/NameSource.h"

// A folder on disk: a name is free when nothing (no file, no folder, not even a dangling
// symbolic link) exists at the folder's path joined with the name. The disk is asked anew
// each time, so the answer follows the folder's current state.
class DirectoryNameSource : public NameSource
{
public:
    explicit DirectoryNameSource(QString path);

    const QString &path() const { return m_path; }
    bool isNameAvailable(const QString &name) const override;

private:
    QString m_path;
};
