#pragma once

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QString>

// The images of the status item's workspace rows, each read from its file once and kept
// while the file stays the same (same modification time and size): a thousand workspaces
// that show the same image share one decoded picture, and opening the menu again decodes
// nothing. Main thread only.
class StatusItemIcons
{
public:
    // The icon of the image file; a null icon when it does not read.
    QIcon icon(const QString &path);
    // How many times an image was read and decoded so far.
    int decodeCount() const { return m_decodeCount; }

private:
    struct Entry
    {
        QDateTime modified;
        qint64 size = -1;
        QIcon icon;
    };
    QHash<QString, Entry> m_entries;
    int m_decodeCount = 0;
};
