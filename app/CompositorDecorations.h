// On a Wayland desktop whose compositor draws the windows' title bars and frames itself, the
// toolkit draws none of its own; but only asking whether it could, when it makes the first window,
// loads the graphics driver (EGL): on sway about 50 ms of start-up, for a window that paints
// without it. Where the compositor offers to draw the decorations (the xdg-decoration protocol),
// leaveToTheCompositor() tells the toolkit to do without its own, unless the user has said
// otherwise (QT_WAYLAND_DISABLE_WINDOWDECORATION). Where it offers none (GNOME), the toolkit still
// draws them.
//
// Called first thing in main(), before any other thread runs (it may set a variable of the
// environment) and before the application object. One file per platform, chosen by the build:
// where the toolkit has no Wayland client (Windows), it does nothing.
#pragma once

namespace compositorDecorations {

void leaveToTheCompositor();

} // namespace compositorDecorations
