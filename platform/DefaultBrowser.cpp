#include "platform/DefaultBrowser.h"

// GLib names a struct member "signals", which Qt defines as a keyword macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

QString DesktopHttpHandlerCommandLine() {
    GAppInfo* info = g_app_info_get_default_for_uri_scheme("http");
    if (info == nullptr) {
        return {};
    }
    QString commandLine;
    if (const char* text = g_app_info_get_commandline(info)) {
        commandLine = QString::fromLocal8Bit(text);
    }
    g_object_unref(info);
    return commandLine;
}

}  // namespace

QString DefaultBrowserCommandLine() {
    QString commandLine = DesktopHttpHandlerCommandLine();
    if (commandLine.isEmpty()) {
        commandLine = qEnvironmentVariable("BROWSER");
    }
    if (commandLine.isEmpty()) {
        commandLine = QStringLiteral("x-www-browser");
    }
    return commandLine;
}
