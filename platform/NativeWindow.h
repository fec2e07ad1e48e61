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

// Shapes are regions in the window's coordinates multiplied by `ratio` (see
// CWnd::SetWindowRgn); the window system gets them in its own pixels.

// Limits where `window` (a top-level widget whose native window exists) takes the pointer
// to `shape`, leaving what it shows alone. False when the window system cannot: the
// caller then shapes the window as a whole.
bool SetInputShape(QWidget* window, const QRegion& shape, qreal ratio);
// Lifts the input limit again.
void ClearInputShape(QWidget* window);

// Cuts `window` (top-level, its native window made) to `shape`, in what it shows and where
// it takes the pointer, in the screen's own pixels. False where the window system cannot
// (then the caller uses Qt's mask, in the window's units).
bool SetBoundingShape(QWidget* window, const QRegion& shape, qreal ratio);
void ClearBoundingShape(QWidget* window);

// A region of `ratio` in the window's own units: every unit it touches.
QRegion RegionInUnits(const QRegion& region, qreal ratio);

// Tells the window manager that `window` (created, not yet shown) is a dialog.
void MarkAsDialog(QWidget* window);

// Sends what the program has asked of the window system so far (a frame drawn, say) on its
// way now, before work that keeps the program from returning to its event loop.
void FlushWindowSystemRequests();
