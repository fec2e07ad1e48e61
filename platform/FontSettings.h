// What outside the program decides how the installed fonts are found and drawn, told
// without loading a single font: the font configuration's files and folders (by their
// modification times, as the font configuration tells its own caches from stale ones),
// the environment it reads, the window system, and the display's font settings (the
// "Xft." resources of an X display).
#pragma once

#include <QByteArray>

// Made once per run. The same between two runs exactly when none of the above changed.
QByteArray FontSettingsStamp();
