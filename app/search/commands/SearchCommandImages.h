#pragma once

#include <QIcon>
#include <QString>

// The icons of the built-in colon commands, by name ("quit", "edit", "preferences", "new",
// "help", "about", "newspaper", "start", "finish", "sort", "archive", "unarchive"): the
// desktop theme's icon for the purpose, or our own symbol ("command-<name>", AppIcons.h) where
// the theme has none; the plain command symbol for a name not listed. The commands take theirs once, when they are
// made. Main thread only.
namespace SearchCommandImages {

QIcon image(const QString &name);
// The theme icon name used for the image name; empty for a name not listed above.
QString themeName(const QString &name);

} // namespace SearchCommandImages
