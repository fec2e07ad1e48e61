#include "platform/DefaultBrowser.h"

#include <QLibrary>

namespace {

// GIO is loaded when a page is first opened, not at start: the program needs it only
// then, and linking it would load it and the libraries it pulls in at every start.
struct Gio {
    using GetDefault = void* (*)(const char* scheme);
    using GetCommandLine = const char* (*)(void* appInfo);
    using Unref = void (*)(void* object);
    GetDefault getDefaultForUriScheme = nullptr;
    GetCommandLine getCommandLine = nullptr;
    Unref unref = nullptr;
};

const Gio& LoadGio() {
    static const Gio gio = [] {
        Gio loaded;
        QLibrary library(QStringLiteral("gio-2.0"), 0);
        if (!library.load()) return loaded;  // kept loaded for the rest of the run
        loaded.getDefaultForUriScheme = reinterpret_cast<Gio::GetDefault>(
            library.resolve("g_app_info_get_default_for_uri_scheme"));
        loaded.getCommandLine =
            reinterpret_cast<Gio::GetCommandLine>(library.resolve("g_app_info_get_commandline"));
        loaded.unref = reinterpret_cast<Gio::Unref>(library.resolve("g_object_unref"));
        if (!loaded.getDefaultForUriScheme || !loaded.getCommandLine || !loaded.unref) return Gio{};
        return loaded;
    }();
    return gio;
}

QString DesktopHttpHandlerCommandLine() {
    const Gio& gio = LoadGio();
    if (!gio.getDefaultForUriScheme) return {};
    void* info = gio.getDefaultForUriScheme("http");
    if (info == nullptr) {
        return {};
    }
    QString commandLine;
    if (const char* text = gio.getCommandLine(info)) {
        commandLine = QString::fromLocal8Bit(text);
    }
    gio.unref(info);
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
