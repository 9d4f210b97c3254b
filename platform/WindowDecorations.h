#pragma once

class QWindow;

namespace platform {

// What the window manager draws around a window, where it reads that from the window (X11:
// _MOTIF_WM_HINTS, which Qt's window flags cannot set to "no buttons": without a button flag
// Qt leaves every function allowed, and window managers draw a button for each).
//
// Elsewhere (Wayland, offscreen) the decorations are the compositor's or Qt's own: nothing is
// set, and one line in the log says so.
namespace WindowDecorations {

// A border only: no title bar, so no menu, minimise, maximise or close button on any window
// manager (some, openbox among them, draw every button as long as there is a title bar); the
// window can be moved, not resized, minimised, maximised or closed by the window manager (the
// window closes itself, by its own button or Escape). The window is created when it is not
// yet; call it before the window is shown, and again after each change of its flags.
void showWithoutTitleBar(QWindow &window);

} // namespace WindowDecorations

} // namespace platform
