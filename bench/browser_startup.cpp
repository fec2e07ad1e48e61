// Start-up with and without the web engine. Each iteration starts this program again as a
// child that brings up the application, builds a window from the built-in skin and shows
// it, then reports; the time is from starting the child to its report. Memory is the
// resident size of the child and every process it started (the engine's renderers).
//
// Kinds of child: "bare" (one plain window), "bare_engine_loaded" (the same with the engine
// module loaded, as if the program linked the engine), "default" (the built-in skin, as
// the program starts), "browser" (the built-in skin with a browser element, until its
// page is complete). The counter webengine tells whether the engine's library was loaded.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <map>

#include "RatioReporter.h"
#include "bench/ProcessMemory.h"
#include "platform/WinApp.h"
#include "skinning/browser/BrowserModule.h"
#include "skinning/browser/SimpleBrowser.h"
#include "skinning/controls/SkinDialog.h"
#include "skinning/resources/SkinArchive.h"

namespace {

constexpr char kChildFlag[] = "--start-child";

// ---- The child -------------------------------------------------------------------------

// This process and all its descendants.
long TreeResidentKiB() {
    std::multimap<QString, QString> children;  // parent pid -> pid
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        // The field after the command (which may hold blanks) is the state, then the parent.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1) children.emplace(QString::fromLatin1(fields[1]), pid);
    }
    long total = 0;
    std::vector<QString> pending{QString::number(getpid())};
    while (!pending.empty()) {
        const QString pid = pending.back();
        pending.pop_back();
        total += ResidentKiB(pid.toLong());
        const auto [from, to] = children.equal_range(pid);
        for (auto it = from; it != to; ++it) pending.push_back(it->second);
    }
    return total;
}

bool EngineMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// A skinned window that knows when its browser's page is complete.
class StartupDialog : public CSkinDialog {
public:
    StartupDialog() : CSkinDialog(DialogTemplate{}) {}
    bool pageComplete = false;

protected:
    bool OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
        if (reinterpret_cast<const NMHDR*>(lParam)->code == SBN_DOCUMENTCOMPLETE)
            pageComplete = true;
        return true;
    }
};

int RunChild(int argc, char** argv, const QString& kind) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") qputenv("QT_QUICK_BACKEND", "software");
    // Benchmarks run as root on the build machines, where the engine's sandbox cannot start.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QTemporaryDir home;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    CWinApp winApp(QStringLiteral("fitscout-bench"));
    winApp.SetRegistryKey(QStringLiteral("Norvale"));

    std::unique_ptr<QWidget> bare;
    StartupDialog dialog;
    if (kind.startsWith("bare")) {
        if (kind == "bare_engine_loaded" && !QLibrary(BrowserModuleFile()).load()) return 1;
        bare = std::make_unique<QWidget>();
        bare->resize(587, 366);
        bare->show();
    } else {
        OpenSkinArchiveResource();
        QString skin = ReadSkinMemberText(QStringLiteral("skin.xml"));
        if (kind == "browser") {
            const QString page = home.filePath("page.html");
            QFile file(page);
            if (!file.open(QIODevice::WriteOnly)) return 1;
            file.write("<html><body style='background:#3a6'>Page</body></html>");
            file.close();
            skin.replace("</window>", QStringLiteral("<browser><offsetx>20</offsetx><offsety>120"
                                                     "</offsety><width>540</width><height>220"
                                                     "</height><url>%1</url></browser></window>")
                                          .arg(QUrl::fromLocalFile(page).toString()));
        }
        dialog.CreateEx(0, QStringLiteral("#32770"), QString(), WS_POPUP, CRect(0, 0, 10, 10),
                        nullptr, 0);
        dialog.BuildFromSkin(skin, QStringLiteral("main"));
        dialog.ShowWindow(SW_SHOW);
    }
    QCoreApplication::processEvents();
    QElapsedTimer waited;
    waited.start();
    while (kind == "browser" && !dialog.pageComplete && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    std::printf("ready %ld %d\n", TreeResidentKiB(), EngineMapped() ? 1 : 0);
    std::fflush(stdout);
    dialog.DestroyWindow();
    return 0;
}

// ---- The benchmarks --------------------------------------------------------------------

void Startup(benchmark::State& state, const char* kind) {
    double residentMiB = 0;
    bool engine = false;
    for (auto _ : state) {
        QProcess child;
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {kChildFlag, kind});
        QByteArray report;
        while (!report.contains('\n') && child.waitForReadyRead(60000))
            report += child.readAllStandardOutput();
        state.SetIterationTime(clock.elapsed() / 1000.0);
        child.waitForFinished(60000);
        const QList<QByteArray> fields = report.trimmed().split(' ');
        if (fields.size() != 3 || fields[0] != "ready") {
            state.SkipWithError("the child did not report");
            break;
        }
        residentMiB = fields[1].toDouble() / 1024.0;
        engine = fields[2] == "1";
    }
    state.counters["rss_MiB"] = residentMiB;
    state.counters["webengine"] = engine ? 1 : 0;
}

BENCHMARK_CAPTURE(Startup, bare, "bare")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Startup, bare_engine_loaded, "bare_engine_loaded")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Startup, default, "default")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Startup, browser, "browser")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == kChildFlag)
        return RunChild(argc, argv, QString::fromUtf8(argv[2]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter({
        {"engine library loaded: start-up time, against a bare window",
         "Startup/bare_engine_loaded/iterations:5/manual_time",
         "Startup/bare/iterations:5/manual_time"},
        {"engine library loaded: memory, against a bare window",
         "Startup/bare_engine_loaded/iterations:5/manual_time",
         "Startup/bare/iterations:5/manual_time", "rss_MiB"},
        {"default skin start-up time, against a bare window",
         "Startup/default/iterations:5/manual_time", "Startup/bare/iterations:5/manual_time"},
        {"browser skin start-up time, against the default",
         "Startup/browser/iterations:5/manual_time", "Startup/default/iterations:5/manual_time"},
        {"default skin memory, against a bare window", "Startup/default/iterations:5/manual_time",
         "Startup/bare/iterations:5/manual_time", "rss_MiB"},
        {"browser skin memory, against the default", "Startup/browser/iterations:5/manual_time",
         "Startup/default/iterations:5/manual_time", "rss_MiB"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
