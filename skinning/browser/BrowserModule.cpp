/*
 * Loads the web engine module's entry point on demand and keeps it in one process-wide state,
 * together with the file it came from, so a changed test override is loaded anew.
 * CreateBrowserEngine refuses when the host is null or engines are disallowed, then calls the
 * entry point with this side's interface version and gives the caller ownership of what it
 * returns.
 */
#include "skinning/browser/BrowserModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <utility>

namespace {

struct ModuleState {
    bool allowed = true;
    QString fileOverride;
    QString loadedFile;  // the file the entry point below came from
    CreateBrowserEngineFunction create = nullptr;
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

CreateBrowserEngineFunction EntryPoint() {
    ModuleState& state = State();
    const QString file = BrowserModuleFile();
    // A cached entry point counts only for the same file; a failed resolve stores null, so the
    // next call tries to load again.
    if (state.create && state.loadedFile == file) return state.create;
    // Never unloaded: the library object may go, the module stays.
    QLibrary library(file);
    state.create =
        reinterpret_cast<CreateBrowserEngineFunction>(library.resolve(kCreateBrowserEngineSymbol));
    state.loadedFile = file;
    return state.create;
}

}  // namespace

QString BrowserModuleFile() {
    if (!State().fileOverride.isEmpty()) return State().fileOverride;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(FITSCOUT_BROWSER_MODULE_RELATIVE_FILE));
}

bool SetBrowserEngineAllowed(bool allowed) {
    // Returns the setting in force before this call, so a caller can restore it afterwards.
    return std::exchange(State().allowed, allowed);
}

void SetBrowserModuleFileForTest(const QString& file) {
    State().fileOverride = file;
}

std::unique_ptr<IBrowserEngine> CreateBrowserEngine(QWidget* host, IBrowserEngineEvents* events) {
    if (!host || !State().allowed) return nullptr;
    const CreateBrowserEngineFunction create = EntryPoint();
    if (!create) return nullptr;
    return std::unique_ptr<IBrowserEngine>(create(kBrowserEngineInterfaceVersion, host, events));
}
