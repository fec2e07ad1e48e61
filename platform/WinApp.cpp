#include "platform/WinApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/Messages.h"
#include "platform/Process.h"
#include "platform/StartupTrace.h"
#include "platform/Wnd.h"

namespace {

CWinApp* g_app = nullptr;

MessageSink& Sink() {
    static MessageSink sink;
    return sink;
}

// A message box belongs to the window the user sees: above it, centred on it and, being
// its dialog, kept out of the task list. Before any window shows it stands alone.
QWidget* MessageBoxOwner() {
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && !(active->windowType() == Qt::ToolTip)) return active;
    CWnd* main = g_app ? g_app->m_pMainWnd : nullptr;
    QWidget* mainWidget = CWnd::IsWindow(main) ? main->Widget() : nullptr;
    return mainWidget && mainWidget->isVisible() ? mainWidget : nullptr;
}

QString ProfileKey(const QString& section, const QString& entry) {
    return section.isEmpty() ? entry : section + QLatin1Char('/') + entry;
}

}  // namespace

CWinApp::CWinApp(const QString& appName) : m_appName(appName) {
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() {
    return g_app;
}

bool CWinApp::InitInstance() {
    return true;
}

int CWinApp::ExitInstance() {
    return 0;
}

bool CWinApp::OnCmdMsg(UINT id, int code) {
    if (code != BN_CLICKED) return false;
    if (id == ID_APP_EXIT) {
        OnAppExit();
        return true;
    }
    if (id == SC_MINIMIZE) {
        OnAppMinimize();
        return true;
    }
    return false;
}

void CWinApp::OnAppMinimize() {
    if (m_pMainWnd) m_pMainWnd->ShowWindow(SW_MINIMIZE);
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::SetRegistryKey(const QString& key) {
    m_registryKey = key;
    m_profile.reset();  // the next access opens the profile under the new key
}

QString CWinApp::AppName() const {
    if (!m_appName.isEmpty()) return m_appName;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QSettings& CWinApp::Profile() const {
    if (!m_profile) {
        const StartupTrace::Scope trace(StartupTrace::Phase::Settings);
        const QString organisation = m_registryKey.isEmpty() ? AppName() : m_registryKey;
        m_profile = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                organisation, AppName());
    }
    return *m_profile;
}

bool CWinApp::SyncProfile() {
    Profile().sync();
    return Profile().status() == QSettings::NoError;
}

QString CWinApp::GetProfileString(const QString& section, const QString& entry,
                                  const QString& defaultValue) const {
    const QVariant value = Profile().value(ProfileKey(section, entry));
    return value.isValid() ? value.toString() : defaultValue;
}

bool CWinApp::WriteProfileString(const QString& section, const QString& entry,
                                 const QString& value) {
    Profile().setValue(ProfileKey(section, entry), value);
    return SyncProfile();
}

bool CWinApp::GetProfileBinary(const QString& section, const QString& entry,
                               QByteArray* value) const {
    value->clear();
    const QVariant stored = Profile().value(ProfileKey(section, entry));
    if (!stored.isValid()) return false;
    *value = stored.toByteArray();
    return true;
}

bool CWinApp::WriteProfileBinary(const QString& section, const QString& entry,
                                 const QByteArray& value) {
    Profile().setValue(ProfileKey(section, entry), value);
    return SyncProfile();
}

void CWinApp::DeleteProfileEntry(const QString& section, const QString& entry) {
    Profile().remove(ProfileKey(section, entry));
    SyncProfile();
}

QStringList CWinApp::GetProfileEntries(const QString& section) const {
    QSettings& profile = Profile();
    if (section.isEmpty()) return profile.childKeys();
    profile.beginGroup(section);
    const QStringList entries = profile.childKeys();
    profile.endGroup();
    return entries;
}

std::vector<char*> ApplicationArguments(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    // The session's own window system: Wayland where a Wayland compositor runs (X11 when
    // its platform cannot start there), else X11. A platform the user chose wins. The
    // choice goes on our own command line, not into the environment, so the programs we
    // start (the browser) get the environment as the user left it.
    static char platformOption[] = "-platform";
    static char wayland[] = "wayland;xcb";
    static char xcb[] = "xcb";
    const bool chosen = std::any_of(arguments.begin(), arguments.end(), [](const char* a) {
        return a && (std::strcmp(a, "-platform") == 0 || std::strcmp(a, "--platform") == 0);
    });
    if (!chosen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        arguments.push_back(platformOption);
        arguments.push_back(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? xcb : wayland);
    }
    arguments.push_back(nullptr);
    return arguments;
}

namespace {

// Qt's Wayland platform loads the graphics driver (EGL) only to learn whether it may draw
// window frames itself, which costs tens of megabytes and milliseconds: the program draws
// its own windows, frameless, and its message boxes get what frames the compositor gives.
// A program that shows web pages keeps the driver for the page engine; a choice the user
// made stands.
void SkipGraphicsDriverOnWayland() {
    constexpr char kNoFrames[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
    if (!qEnvironmentVariableIsSet(kNoFrames)) SetOwnEnvironmentVariable(kNoFrames, "1");
}

}  // namespace

int AfxWinMain(int argc, char** argv) {
    std::vector<char*> arguments = ApplicationArguments(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    StartupTrace::Mark("main");
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    app->StartEarlyWork();
    if (app->ShowsWebPages())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    else
        SkipGraphicsDriverOnWayland();
    std::optional<StartupTrace::Scope> qtStart(std::in_place, StartupTrace::Phase::QtStart);
    QApplication application(count, arguments.data());
    qtStart.reset();
    StartupTrace::Mark("Qt and platform started");
    QApplication::setQuitOnLastWindowClosed(false);
    if (app->InitInstance()) QApplication::exec();
    return app->ExitInstance();
}

MessageSink SetMessageSink(MessageSink sink) {
    MessageSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

int AfxMessageBox(const QString& text, UINT type, const QString& detail) {
    if (Sink()) return Sink()(text, type, detail);
    const QString title = g_app ? g_app->AppName() : QCoreApplication::applicationName();
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, MessageBoxOwner());
    if (!detail.isEmpty()) box.setInformativeText(detail);
    box.exec();
    return static_cast<int>(IDOK);
}
