// A tile's hover repaint: the pointer enters (or leaves) a button whose background capture
// is already cached, the button switches its state and repaints double-buffered. The tile
// is the built-in skin's first one (262 x 105, pictures with their texts) over the skin's
// window picture.
//
//   bench_controls_button
//
// Button/HoverRepaint is what a user pays when the pointer crosses a tile; the goal is at
// most 0.5 ms. Each iteration is one crossing: entering and leaving take turns. The ratio
// printed at the end sets it against Baseline/EmptyControlRepaint of the same size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "ControlsBench.h"
#include "RatioReporter.h"
#include "platform/WinApp.h"
#include "skinning/controls/SkinBtn.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinXml.h"

namespace {

const CRect kTileRect(22, 118, 22 + 262, 118 + 105);

QImage WindowPicture() {
    return DecodeTexture(ReadSkinMemberData(QStringLiteral("window.png")), 0, 0, 0, 0);
}

void HoverRepaint(benchmark::State& state) {
    if (!OpenSkinArchiveResource()) return state.SkipWithError("no built-in skin");
    CSkinDocument document;
    if (!document.LoadXml(ReadSkinMemberText(QStringLiteral("skin.xml"))))
        return state.SkipWithError("the built-in skin does not load");
    const pugi::xml_node element =
        XmlSelectSingleNode(document.Root(), "//button[@id='ID_GAME_DECK']");
    Scene scene(WindowPicture());
    const std::unique_ptr<CSkinBtn> tile = CSkinBtn::CreateFromSkin(element, &scene.parent);
    if (!tile || !tile->StateBitmap(kButtonHover))
        return state.SkipWithError("the tile has no hover picture");
    CRect client;
    tile->GetClientRect(&client);
    if (client.Width() != kTileRect.Width()) return state.SkipWithError("not a tile");
    Scene::Show(*tile);
    tile->UpdateWindow();  // the first paint captures the background

    const LPARAM inside = MAKELPARAM(client.Width() / 2, client.Height() / 2);
    PaintCounter paints(tile.get());
    bool hovering = false;
    for (auto _ : state) {
        if (hovering)
            tile->SendMessage(WM_MOUSELEAVE);
        else
            tile->SendMessage(WM_MOUSEMOVE, 0, inside);
        tile->UpdateWindow();
        hovering = !hovering;
    }
    paints.Report(state);
    if (tile->IsBackgroundStale()) state.SkipWithError("the capture was not kept");
}

void EmptyRepaint(benchmark::State& state) {
    if (!OpenSkinArchiveResource()) return state.SkipWithError("no built-in skin");
    EmptyControlRepaint(state, WindowPicture(), kTileRect);
}

}  // namespace

BENCHMARK(HoverRepaint)->Name("Button/HoverRepaint")->Unit(benchmark::kMicrosecond);
BENCHMARK(EmptyRepaint)->Name("Baseline/EmptyControlRepaint")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A broken skin must not stop the run with a message box.
    SetMessageSink([](const QString& text, UINT) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return static_cast<int>(IDOK);
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter({
        {"tile hover repaint, against an empty control's repaint", "Button/HoverRepaint",
         "Baseline/EmptyControlRepaint"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
