// What this process has mapped: tells whether a library has been loaded.
#pragma once

#include <QFile>

// True when a file whose path contains `name` is mapped into this process.
inline bool ProcessMapsLibrary(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains(name);
}

// The web engine's own library, which only a browser window brings in.
constexpr char kWebEngineLibrary[] = "libQt6WebEngineCore";
