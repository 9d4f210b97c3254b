#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QMimeData;

// Path text and local items as the resource kinds see them.
namespace LocalItems {

// The last component of the path ("/tmp/Notes.final.md" -> "Notes.final.md"); trailing
// slashes do not count.
QString lastPathComponent(const QString &path);
// What follows the last dot of the last component ("md"); empty when the component has no
// dot, begins with its only dot (".profile") or ends with one.
QString pathExtension(const QString &path);
// The last component without its extension ("Notes.final").
QString lastPathComponentWithoutExtension(const QString &path);

// The local path a URL stands for: a file URL's local file, else the URL's path.
QString pathOf(const QUrl &url);

// A folder that is shown and opened as one item: a bundle, that is a folder with an extension
// ("Editor.app", "Filter.bundle") holding "Contents/Info.plist".
bool isFilePackage(const QString &path);
// An existing folder that is not a file package.
bool isPlainDirectory(const QString &path);

// What the local kinds (file, folder) preview: the item's file URL; none without a path.
std::optional<QUrl> previewURL(const QString &path);
// The drag form of a local item: its file URL and its path as text. Without a path there is
// nothing to drag: nothing is written and the answer is false.
bool writeToMimeData(const QString &path, QMimeData &mimeData);

} // namespace LocalItems
