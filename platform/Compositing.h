#pragma once

namespace platform {

// Whether the display blends translucent windows with what is behind them. On X11 a
// compositing manager owns the selection _NET_WM_CM_S<screen> of the application's screen;
// Wayland always composites; other platforms (offscreen, framebuffers) do not. Without one,
// the transparent parts of a translucent window show black. Asked anew at each call: a
// compositing manager can start or stop while the program runs.
bool hasCompositor();

} // namespace platform
