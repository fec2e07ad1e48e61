// What a top-level window needs from the window system beyond what Qt offers in common:
// whether translucent pixels are blended with what lies behind, a shape that only takes
// input, and the kind of window a window manager is told it is. X11 and Wayland each do
// these their own way; other platforms (offscreen) ignore them.
#pragma once

#include <QRegion>

class QWidget;

// Whether the program runs on Wayland.
bool IsWaylandSession();

// Whether the desktop blends a window's translucent pixels with what lies behind it: on
// Wayland always; on X11 while a compositing manager runs.
bool DesktopComposites();

// Limits where `window` (a top-level widget whose native window exists) takes the pointer
// to `shape`, leaving what it shows alone. False when the window system cannot: the
// caller then shapes the window as a whole.
bool SetInputShape(QWidget* window, const QRegion& shape);
// Lifts the input limit again.
void ClearInputShape(QWidget* window);

// Tells the window manager that `window` (created, not yet shown) is a dialog.
void MarkAsDialog(QWidget* window);
