/*
 * Builds one byte string from what outside the program shapes font lookup and drawing: a file
 * stamp per font place, a NAME=value line per listed variable, the Qt platform name and the
 * display's Xft resource lines. Every entry ends in a newline, so a place that appears or vanishes
 * still changes the string. The string is made on the first call and kept for the run.
 */
#include "platform/FontSettings.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#ifdef FITSCOUT_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <memory>

#include "platform/FileStamp.h"

namespace {

// The files and folders the font configuration reads, and the folders fonts come from.
QStringList FontPlaces() {
    // The per-user entries below hang off these writable locations and the home folder, in the
    // order listed, which is also their order in the stamp.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString home = QDir::homePath();
    return {
        QStringLiteral("/etc/fonts"),
        QStringLiteral("/etc/fonts/fonts.conf"),
        QStringLiteral("/etc/fonts/conf.d"),
        QStringLiteral("/var/cache/fontconfig"),
        QStringLiteral("/usr/share/fonts"),
        QStringLiteral("/usr/local/share/fonts"),
        config + QStringLiteral("/fontconfig"),
        config + QStringLiteral("/fontconfig/fonts.conf"),
        config + QStringLiteral("/fontconfig/conf.d"),
        cache + QStringLiteral("/fontconfig"),
        data + QStringLiteral("/fonts"),
        home + QStringLiteral("/.fonts"),
        home + QStringLiteral("/.fonts.conf"),
        home + QStringLiteral("/.fonts.conf.d"),
    };
}

// An unset variable still adds a "NAME=" line, so setting it in a later run changes the stamp.
const char* const kVariables[] = {"FONTCONFIG_FILE",
                                  "FONTCONFIG_PATH",
                                  "FONTCONFIG_SYSROOT",
                                  "LANGUAGE",
                                  "LC_ALL",
                                  "LC_CTYPE",
                                  "LANG",
                                  "QT_QPA_PLATFORM",
                                  "QT_QPA_PLATFORMTHEME"};

#ifdef FITSCOUT_HAVE_XCB
// The "Xft." lines of the X resources, which the X platform takes its font rendering
// settings from.
QByteArray XftResources() {
    // Without a Qt application on the X platform there is no connection, and the stamp gets no Xft
    // lines.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return {};
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return {};
    // Asks for at most 1 << 16 32-bit units (256 KiB) of the root window's RESOURCE_MANAGER
    // string; a longer resource list is cut there.
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1u << 16);
    // xcb replies are allocated with malloc and released with free; a failed request gives a null
    // reply and so no Xft lines.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return {};
    const QByteArray all(static_cast<const char*>(xcb_get_property_value(reply.get())),
                         xcb_get_property_value_length(reply.get()));
    QByteArray xft;
    for (const QByteArray& line : all.split('\n'))
        if (line.startsWith("Xft.")) xft += line + '\n';
    return xft;
}
#else
QByteArray XftResources() {
    return {};
}
#endif

// A path with nothing at it gives an empty stamp, so its line is a bare newline and the other
// lines keep their places.
QByteArray MakeStamp() {
    QByteArray stamp;
    for (const QString& place : FontPlaces()) stamp += FileStamp(QFileInfo(place)) + '\n';
    for (const char* variable : kVariables)
        stamp += QByteArray(variable) + '=' + qgetenv(variable) + '\n';
    stamp += QGuiApplication::platformName().toUtf8() + '\n';
    stamp += XftResources();
    return stamp;
}

}  // namespace

QByteArray FontSettingsStamp() {
    // A function-local static is made once, thread-safely, on the first call; changes later in the
    // same run are not seen.
    static const QByteArray stamp = MakeStamp();
    return stamp;
}
