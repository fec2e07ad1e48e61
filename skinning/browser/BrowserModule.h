// Finds and loads the web engine module the first time a browser window needs it. The
// module stays loaded for the rest of the process: the engine cannot be unloaded safely.
#pragma once

#include <QString>
#include <memory>

#include "skinning/browser/BrowserEngine.h"

// A new engine inside host, or null when the module cannot be loaded or the engine cannot
// start. Nothing is reported: the browser then stays empty.
std::unique_ptr<IBrowserEngine> CreateBrowserEngine(QWidget* host, IBrowserEngineEvents* events);

// The module's file: "../<libdir>/fitscout/" from the program's folder, both where the
// program is installed and in the build tree.
QString BrowserModuleFile();

// Whether browsers get an engine (true at start). The skin checker builds windows without
// one: it reads the browser elements and needs no page. Gives the setting it replaces.
bool SetBrowserEngineAllowed(bool allowed);

// Tests: load the module from another file (empty: the usual one) from now on.
void SetBrowserModuleFileForTest(const QString& file);
