// Imaging speed: the window region of a large shadowed picture built from runs against the
// per-pixel rule, the cached region against one digest pass, and the adjust operations
// that make a disabled tile.
//
//   bench_imaging --benchmark_counters_tabular=true
//
// Compare "per_cut_px" of Region/PerPixel and Region/Runs (seconds per cut-away pixel), and
// the times of Region/CachedRead and Region/DigestPass.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "platform/WinApp.h"
#include "skinning/imaging/AdjustOperation.h"
#include "skinning/imaging/AlphaRegion.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/resources/SkinDocument.h"

namespace {

// Width of the shadow band in pixels. At edge distance 0 alpha is 0, at 12 it is 200*12/24 = 100,
// at 23 it is 191 (integer division); from 24 inward the body is opaque.
constexpr int kShadow = 24;

// An opaque body inside a soft shadow whose alpha falls from 200 to 0 over kShadow pixels.
QImage ShadowedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Distance to the nearest border: in a 320-wide picture x = 319 gives width-1-x = 0,
            // so the outermost ring is fully transparent. The body's colour follows the low bytes
            // of x and y, so neighbouring pixels differ.
            const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
            row[x] = edge >= kShadow ? qRgba(x & 0xFF, y & 0xFF, 120, 255)
                                     : qRgba(0, 0, 0, 200 * edge / kShadow);
        }
    }
    return picture;
}

// Counts the pixels IsRegionPixel rejects by their alpha, reading each pixel through pixel(). It
// runs only outside the timed loops.
double CutPixels(const QImage& picture) {
    double count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += !IsRegionPixel(qAlpha(picture.pixel(x, y)));
    return count;
}

// cut_px is the plain count. per_cut_px multiplies that count by the iterations, divides by the
// time and then inverts the result, giving seconds per cut-away pixel, so pictures of different
// sizes can be compared.
void SetCutCounter(benchmark::State& state, const QImage& picture) {
    state.counters["cut_px"] = CutPixels(picture);
    state.counters["per_cut_px"] =
        benchmark::Counter(CutPixels(picture), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

// The picture is built before the loop, so only ScanAlphaRegion is timed; DoNotOptimize keeps its
// result from being dropped.
void RegionRuns(benchmark::State& state) {
    const QImage picture = ShadowedPicture(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(ScanAlphaRegion(picture));
    SetCutCounter(state, picture);
}

// The per-pixel rule takes minutes on a full-screen picture: it runs on smaller pictures
// with the same shadow, and the cost per cut-away pixel is compared.
void RegionPerPixel(benchmark::State& state) {
    const QImage picture = ShadowedPicture(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(ScanAlphaRegionPerPixel(picture));
    SetCutCounter(state, picture);
}

// Points user-scope INI settings at a temporary folder, then sets the registry key. Members are
// built in declaration order, so the folder exists before m_app, and m_app is destroyed before the
// folder is removed.
class ProfileFolder {
public:
    ProfileFolder() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        m_app.SetRegistryKey(QStringLiteral("Norvale"));
    }

private:
    QTemporaryDir m_dir;
    CWinApp m_app{QStringLiteral("imaging-bench")};
};

// The first BuildAlphaRegion, outside the loop, does the one scan that fills the cache. Inside the
// loop a counting scanner is passed in; any call to it means a lookup missed, and the run is
// marked as an error rather than reported as a hit.
void RegionCachedRead(benchmark::State& state) {
    ProfileFolder profile;
    const QImage picture = ShadowedPicture(1920, 1080);
    QRegion region;
    BuildAlphaRegion(picture, &region);  // fills the cache
    int scans = 0;
    const AlphaRegionScanner counting = [&scans](const QImage& p) {
        ++scans;
        return ScanAlphaRegion(p);
    };
    for (auto _ : state) {
        BuildAlphaRegion(picture, &region, counting);
        benchmark::DoNotOptimize(region);
    }
    if (scans != 0) state.SkipWithError("the cache was missed");
}

// Times only the key computation over the same 1920 x 1080 picture, so it can be set against
// Region/CachedRead.
void RegionDigestPass(benchmark::State& state) {
    const QImage picture = ShadowedPicture(1920, 1080);
    for (auto _ : state) benchmark::DoNotOptimize(AlphaRegionKey(picture));
}

// DisabledTile applies this element's children one at a time in document order: two texts, then
// desaturate, then 50 percent opacity.
const char kDisabledTile[] = R"(<adjust>
  <text><offsetx>115</offsetx><offsety>14</offsety>
    <font><name>Arial</name><size unit="points">10</size><bold>1</bold><color>333333</color></font>
    <string>Norvale Hand Wave</string></text>
  <text><offsetx>115</offsetx><offsety>29</offsety><width>140</width><height>55</height>
    <valign>center</valign>
    <font><name>Arial</name><size unit="pixels">11</size><color>505050</color></font>
    <string>Interact with your PC with simple hand gestures</string></text>
  <desaturate/>
  <opacity><percent>50</percent></opacity>
</adjust>)";

// Same size as the built-in tile and fully opaque. Red runs from 240 down to 136 over the 105
// rows; blue cycles 200..249 across x.
QImage TilePicture() {
    QImage tile(262, 105, QImage::Format_ARGB32);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixel(x, y, qRgba(240 - y, 230, 200 + x % 50, 255));
    return tile;
}

// A snippet that fails to parse marks the run as an error, so nothing is timed.
void DisabledTile(benchmark::State& state) {
    CSkinDocument doc;
    if (!doc.Parse(QString::fromLatin1(kDisabledTile))) {
        state.SkipWithError("snippet does not parse");
        return;
    }
    const pugi::xml_node adjust = doc.DocumentElement();
    const QImage tile = TilePicture();
    for (auto _ : state) {
        // The copy shares its data with tile until the first write, so the per-iteration copy cost
        // falls inside the timing.
        QImage picture = tile;
        for (pugi::xml_node op = adjust.first_child(); op; op = op.next_sibling())
            ApplyAdjustOperation(op, &picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// The same two operations called directly, without walking the XML list.
void TileDesaturateAndOpacity(benchmark::State& state) {
    const QImage tile = TilePicture();
    for (auto _ : state) {
        QImage picture = tile;
        DesaturatePicture(&picture);
        SetPictureOpacity(&picture, 50);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// The same two operations through the picture's per-pixel read and write calls, the way a
// picture is worked on one GetPixel/SetPixel at a time: the baseline of the one above.
void TileDesaturateAndOpacityPerPixelCalls(benchmark::State& state) {
    const QImage tile = TilePicture();
    for (auto _ : state) {
        QImage picture = tile;
        // Two full passes, one per operation, each reading and writing every pixel through pixel()
        // and setPixel().
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                const int grey = DesaturatedGrey(p);
                picture.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(p)));
            }
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                picture.setPixel(x, y,
                                 qRgba(qRed(p), qGreen(p), qBlue(p), ScaledAlpha(qAlpha(p), 50)));
            }
        benchmark::DoNotOptimize(picture.constBits());
    }
}

}  // namespace

// 320 x 180 is also run here so Region/PerPixel can be compared at the same size.
BENCHMARK(RegionRuns)
    ->Name("Region/Runs")
    ->Args({1920, 1080})
    ->Args({320, 180})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RegionPerPixel)
    ->Name("Region/PerPixel")
    ->Args({320, 180})
    ->Args({480, 270})
    ->Unit(benchmark::kMillisecond);
// Registered separately so the full-screen per-pixel case runs exactly once.
BENCHMARK(RegionPerPixel)
    ->Name("Region/PerPixel")
    ->Args({1920, 1080})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RegionCachedRead)->Name("Region/CachedRead")->Unit(benchmark::kMillisecond);
BENCHMARK(RegionDigestPass)->Name("Region/DigestPass")->Unit(benchmark::kMillisecond);
BENCHMARK(DisabledTile)->Name("Tile/DisabledAdjustList")->Unit(benchmark::kMicrosecond);
BENCHMARK(TileDesaturateAndOpacity)->Name("Tile/DesaturateOpacity")->Unit(benchmark::kMicrosecond);
BENCHMARK(TileDesaturateAndOpacityPerPixelCalls)
    ->Name("Tile/DesaturateOpacityPerPixelCalls")
    ->Unit(benchmark::kMicrosecond);

// Defaults to the offscreen platform unless one is already set; no ratio reporter is used, and
// counters are read from the default console output.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
