#pragma once

#include <QIcon>

// The program's own icon. The desktop's icon theme answers first (an installed copy, or a
// theme that draws its own); the copy compiled into the program stands in where no theme has
// it, so windows and the tray never show a blank or a stand-in picture.
namespace ApplicationIcon {

// The full-colour icon of windows, the About window and the desktop entry.
QIcon application();
// The one-colour variant for the tray, where panels expect symbolic pictures.
QIcon statusItem();

} // namespace ApplicationIcon
