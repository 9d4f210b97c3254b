#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace KivApp {

// What the module carries of its own, compiled into it: its named colours (each in a light
// and a dark form, chosen by the application palette's window colour) and the maker's logo.
// The module's texts are translated under the context "KivApp", keyed by their English wording.

// "Button Color Regular" and "Button Color Semi Transparent". A name the module does not have
// stops the program: the names are the module's own, so a wrong one is a fault of the build.
QColor namedColor(const QString &name);
// The maker's logo ("Kivora Logo"), drawn from its SVG at any size.
QIcon logoImage();

} // namespace KivApp
