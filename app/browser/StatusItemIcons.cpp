#include "app/browser/StatusItemIcons.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

QIcon StatusItemIcons::icon(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    const qint64 size = file.size();
    const auto found = m_entries.constFind(path);
    if (found != m_entries.cend() && found->modified == modified && found->size == size)
        return found->icon;

    // Decoded here, once: an icon made from the path would read the file again for each
    // icon object and each size asked for.
    ++m_decodeCount;
    QImageReader reader(path);
    const QImage image = reader.read();
    const QIcon made = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    m_entries.insert(path, Entry {modified, size, made});
    return made;
}
