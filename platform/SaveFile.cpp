/*
 * Commits an open QSaveFile only once its buffer has flushed successfully.
 */
#include "platform/SaveFile.h"

#include <QSaveFile>

namespace platform {

bool commitWhole(QSaveFile &file)
{
    if (!file.isOpen() || !file.flush())
        return false;
    return file.commit();
}

} // namespace platform
