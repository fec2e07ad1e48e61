// Where the desktop says its web browser is.
#pragma once

#include <QString>

// The command line of the desktop's default handler for http addresses, as the desktop
// stores it (it may carry arguments and field codes such as %u). Without one: the
// BROWSER environment variable, else "x-www-browser".
QString DefaultBrowserCommandLine();
