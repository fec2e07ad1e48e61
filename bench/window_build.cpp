// A whole window build from skin text, as BuildFromSkin does it at start-up (document,
// background, shape, every control; no skin cache): the built-in skin's main window
// against skins of inherit chains. Chains/N is N buttons, each inheriting the next, each
// with an up texture inheriting the head of a texture chain N long (N = 240: 35 KB of
// skin text). Every element of a document is loaded once, so the chained skins grow with
// their size and not with its square; the goal for N = 240 is under 250 ms.
//
//   bench_window_build
//
// The ratios printed at the end set each chained skin against the built-in one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "RatioReporter.h"
#include "platform/WinApp.h"
#include "skinning/controls/SkinDialog.h"
#include "skinning/resources/SkinArchive.h"

namespace {

class BenchDialog : public CSkinDialog {
public:
    BenchDialog() : CSkinDialog(DialogTemplate{}) {}
    bool Create() {
        return CreateEx(0, QStringLiteral("#32770"), QString(), WS_POPUP, CRect(0, 0, 200, 150),
                        nullptr, 0);
    }
};

QString ChainedSkin(int length) {
    QString text = QStringLiteral(
        "<xml><window id=\"main\"><texture><width>300</width><height>200</height></texture>");
    for (int i = 1; i <= length; ++i) {
        text += QStringLiteral(
                    "<button name=\"b%1\"%2><offsetx>%3</offsetx>"
                    "<texture state=\"up\" inherit=\"t1\"/></button>")
                    .arg(i)
                    .arg(i < length ? QStringLiteral(" inherit=\"b%1\"").arg(i + 1) : QString())
                    .arg(i % 250);
    }
    text += QStringLiteral("</window>");
    for (int i = 1; i <= length; ++i) {
        text += QStringLiteral("<texture name=\"t%1\"%2>%3</texture>")
                    .arg(i)
                    .arg(i < length ? QStringLiteral(" inherit=\"t%1\"").arg(i + 1) : QString())
                    .arg(i < length ? QString()
                                    : QStringLiteral("<width>20</width><height>10</height>"));
    }
    return text + QStringLiteral("</xml>");
}

void Build(benchmark::State& state, const QString& skin, size_t controls) {
    BenchDialog dialog;
    if (!dialog.Create()) return state.SkipWithError("no dialog window");
    for (auto _ : state) dialog.BuildFromSkin(skin, QStringLiteral("main"));
    if (dialog.Controls().size() != controls) state.SkipWithError("the window is not complete");
    state.counters["skin_bytes"] = double(skin.toUtf8().size());
    dialog.DestroyWindow();
}

void BuiltInSkin(benchmark::State& state) {
    if (!OpenSkinArchiveResource()) return state.SkipWithError("no built-in skin");
    Build(state, ReadSkinMemberText(QStringLiteral("skin.xml")), 5);
}

void ChainedSkin(benchmark::State& state) {
    const int length = int(state.range(0));
    Build(state, ChainedSkin(length), size_t(length));
}

}  // namespace

BENCHMARK(BuiltInSkin)->Name("Build/BuiltInSkin")->Unit(benchmark::kMillisecond);
BENCHMARK(ChainedSkin)
    ->Name("Build/Chains")
    ->Arg(60)
    ->Arg(120)
    ->Arg(240)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    CWinApp winApp(QStringLiteral("fitscout-bench"));
    winApp.SetRegistryKey(QStringLiteral("Norvale"));
    SetMessageSink([](const QString& text, UINT) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return static_cast<int>(IDOK);
    });
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"chains of 60, against the built-in skin", "Build/Chains/60", "Build/BuiltInSkin"},
        {"chains of 120, against the built-in skin", "Build/Chains/120", "Build/BuiltInSkin"},
        {"chains of 240, against the built-in skin", "Build/Chains/240", "Build/BuiltInSkin"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
