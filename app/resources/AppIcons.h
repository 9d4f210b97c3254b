#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

class QColor;

// The program's own pictures: SVG files compiled in under :/icons/ (from data/icons/ui/). The
// resource kinds have coloured tiles ("kind-file", "kind-folder", ...); the colon commands
// ("command-quit", ...), the windows' buttons ("button-back", ...) and the editor's toolbar
// ("toolbar-start", ...) have black line symbols that are drawn in the text colour. The
// desktop's icon theme comes first wherever a freedesktop name says the same; ours stand in
// where the theme lacks the name, so that a minimal desktop shows the same pictures.
namespace AppIcons {

// The resource path of our picture of the name.
QString path(const QString &name);
// Whether we have a picture of the name.
bool has(const QString &name);
// Our picture drawn on transparency at the side (pixels, square); null for a name we do not
// have. Any thread.
QImage image(const QString &name, int side);
// Our symbol drawn in the colour, at the sizes menus, rows and toolbars ask for. Main thread.
QIcon symbol(const QString &name, const QColor &color);
// Our picture as an icon: a symbol in the application palette's text colour, a tile as it
// is. Main thread.
QIcon own(const QString &name);
// The theme's icon of the freedesktop name, else ours. Main thread.
QIcon themed(const QString &themeName, const QString &ownName);

} // namespace AppIcons
