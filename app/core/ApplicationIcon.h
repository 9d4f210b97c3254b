#pragma once

#include <QIcon>

#include <functional>

// The program's own icon. The desktop's icon theme answers first (an installed copy, or a
// theme that draws its own); the copy compiled into the program stands in where no theme has
// it, so windows and the tray never show a blank or a stand-in picture.
namespace ApplicationIcon {

// The full-colour icon of windows, the About window and the desktop entry. It is looked up
// when a window first draws or asks about it, not when it is made: the first look-up in the
// icon theme reads the theme's folders, which a start that opens no window yet (a request's
// launches go first) need not wait for.
QIcon application();
// The one-colour variant for the tray, where panels expect symbolic pictures.
QIcon statusItem();

// An icon that `make` makes the first time it is drawn or asked about (its sizes, its name,
// whether it is null), and that then answers as that icon does.
QIcon deferred(std::function<QIcon()> make);

} // namespace ApplicationIcon
