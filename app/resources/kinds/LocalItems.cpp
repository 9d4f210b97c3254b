#include "app/resources/kinds/LocalItems.h"

#include <QFileInfo>
#include <QMimeData>

namespace LocalItems {

QString lastPathComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || trimmed == QLatin1String("/"))
        return trimmed;
    return trimmed.mid(slash + 1);
}

QString pathExtension(const QString &path)
{
    const QString component = lastPathComponent(path);
    const qsizetype dot = component.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == component.size() - 1)
        return {};
    return component.mid(dot + 1);
}

QString lastPathComponentWithoutExtension(const QString &path)
{
    const QString component = lastPathComponent(path);
    const QString extension = pathExtension(component);
    return extension.isEmpty() ? component : component.left(component.size() - extension.size() - 1);
}

QString pathOf(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

bool isFilePackage(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir() || pathExtension(path).isEmpty())
        return false;
    return QFileInfo(path + QStringLiteral("/Contents/Info.plist")).isFile();
}

bool isPlainDirectory(const QString &path)
{
    return QFileInfo(path).isDir() && !isFilePackage(path);
}

std::optional<QUrl> previewURL(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

bool writeToMimeData(const QString &path, QMimeData &mimeData)
{
    if (path.isEmpty())
        return false;
    mimeData.setUrls({QUrl::fromLocalFile(path)});
    mimeData.setText(path);
    return true;
}

} // namespace LocalItems
