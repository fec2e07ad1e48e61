// The application object: start-up and shut-down, command routing of last resort,
// and the per-user profile.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/WinTypes.h"

class QSettings;

class CWinApp {
public:
    // appName empty: the executable's base name.
    explicit CWinApp(const QString& appName = {});
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Asked before the window system starts, when nothing but this object exists: whether
    // the program will show web pages. Their engine draws through graphics contexts that
    // are shared from the start; sharing loads a graphics stack at start, so only such
    // programs ask for it.
    virtual bool ShowsWebPages() { return false; }
    // Called first, before the window system starts: work that needs none of it may begin
    // here on other threads while Qt starts.
    virtual void StartEarlyWork() {}
    virtual bool InitInstance();
    virtual int ExitInstance();

    // Commands no window took. Handles ID_APP_EXIT (closes the main window) and
    // SC_MINIMIZE, the command of a skin's "ID_APP_MINIMIZE" button (minimises it);
    // answers true when handled.
    virtual bool OnCmdMsg(UINT id, int code);
    void OnAppExit();
    void OnAppMinimize();

    // Profile: values live under (registry key)/(application name), an INI file in the
    // user's config folder. An empty section means the application key itself. The file is
    // read once, at the first access after SetRegistryKey; writes go to the file at once
    // and are seen by later reads. Changes other programs make show at the next start.
    void SetRegistryKey(const QString& key);
    QString GetProfileString(const QString& section, const QString& entry,
                             const QString& defaultValue = {}) const;
    bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
    // Gives false and leaves *value empty when the entry is missing.
    bool GetProfileBinary(const QString& section, const QString& entry, QByteArray* value) const;
    bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value);
    // Removes an entry; used to drop damaged values.
    void DeleteProfileEntry(const QString& section, const QString& entry);
    // The names of the entries of a section (not of its subsections).
    QStringList GetProfileEntries(const QString& section) const;

    // The executable's base name unless the constructor was given a name.
    QString AppName() const;
    QString RegistryKey() const { return m_registryKey; }

    CWnd* m_pMainWnd = nullptr;

private:
    QSettings& Profile() const;
    bool SyncProfile();

    QString m_appName;
    QString m_registryKey;
    mutable std::unique_ptr<QSettings> m_profile;  // opened at the first access
};

// The application object most recently constructed (there is one per process).
CWinApp* AfxGetApp();

// The command line the GUI application is made with: argv, with the X11 platform chosen
// ("-platform xcb") unless the user chose one on the command line or in QT_QPA_PLATFORM;
// null-terminated. The environment is left alone.
std::vector<char*> ApplicationArguments(int argc, char** argv);

// Runs the program: makes the GUI application, calls InitInstance, and ExitInstance
// when InitInstance answers false (the modal dialog has ended). Returns the exit code.
int AfxWinMain(int argc, char** argv);

// A modal message box with an OK button. `detail`, when given, stands below the text in
// smaller type (where in the skin a message comes from, say). Goes through the message
// sink, which tests replace with a recorder.
int AfxMessageBox(const QString& text, UINT type = 0, const QString& detail = {});

// Where message boxes go instead of the screen. A receiver may take (text, type) or
// (text, type, detail): most only want the text.
class MessageSink {
public:
    using Receiver = std::function<int(const QString& text, UINT type, const QString& detail)>;

    MessageSink() = default;
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, MessageSink> &&
             std::is_invocable_r_v<int, F&, const QString&, UINT, const QString&>)
        MessageSink(F receiver)
        : m_receiver(std::move(receiver)) {}
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, MessageSink> &&
             !std::is_invocable_r_v<int, F&, const QString&, UINT, const QString&> &&
             std::is_invocable_r_v<int, F&, const QString&, UINT>) MessageSink(F receiver)
        : m_receiver([receiver = std::move(receiver)](const QString& text, UINT type,
                                                      const QString&) mutable {
              return receiver(text, type);
          }) {}

    explicit operator bool() const { return bool(m_receiver); }
    int operator()(const QString& text, UINT type, const QString& detail = {}) const {
        return m_receiver(text, type, detail);
    }

private:
    Receiver m_receiver;
};

// Installs a sink and gives the one it replaces; an empty sink restores the on-screen box.
MessageSink SetMessageSink(MessageSink sink);
