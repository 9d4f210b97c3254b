#pragma once

#include <QString>
#include <QUrl>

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

} // namespace LocalItems
