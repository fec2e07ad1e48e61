// Slider repaint during a drag: one pointer move of a held knob (the position changes and
// the parent hears of it) followed by the repaint it asks for, against the repaint of a
// control of the same size that draws nothing over its background.
//
//   bench_controls_slider
//
// Slider/DragRepaint is the cost a user's drag pays per pointer move; it should stay well
// under a millisecond. The ratio printed at the end sets it against
// Baseline/EmptyControlRepaint: the excess is what the slider's own drawing and position
// handling add to the paint pipeline every control shares.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <memory>

#include "ControlsBench.h"
#include "RatioReporter.h"
#include "skinning/controls/SkinSliderCtrl.h"

namespace {

// The gallery skin's slider in size and kind: a 260 x 6 channel of two pictures and a
// round 20 x 20 knob, over a parent with a picture of its own.
QImage ChannelPicture(QRgb colour) {
    QImage picture(260, 6, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

QImage KnobPicture(QRgb colour) {
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(0u);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2F, 0x7F, 0xE8), 2.4));
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawEllipse(QRectF(1.8, 1.8, 16.4, 16.4));
    return picture;
}

QImage ParentPicture() {
    QImage picture(400, 100, QImage::Format_ARGB32);
    picture.fill(0xFFEEF2F6u);
    return picture;
}

const CRect kControlRect(30, 40, 310, 60);  // 280 x 20, as in the gallery

void AddSlider(Scene& scene, CSkinSliderCtrl& slider) {
    slider.SetStateBitmap(kSliderChannelEmpty, ChannelPicture(0xFFD8DFE7u));
    slider.SetStateBitmap(kSliderChannelFull, ChannelPicture(0xFF3889EAu));
    slider.SetStateBitmap(kSliderKnob, KnobPicture(0xFFFFFFFFu));
    slider.SetStateBitmap(kSliderKnobHover, KnobPicture(0xFF2F7FE8u));
    scene.Add(slider, kControlRect);
}

void SliderDragRepaint(benchmark::State& state) {
    Scene scene(ParentPicture());
    CSkinSliderCtrl slider;
    AddSlider(scene, slider);

    const int centre = slider.KnobCentreX(slider.GetPos());
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre, 10));
    if (!slider.IsDragging()) state.SkipWithError("the press did not start a drag");
    int x = centre;
    int step = 3;
    PaintCounter paints(&slider);
    for (auto _ : state) {
        x += step;
        if (x < 20 || x > 260) step = -step;
        slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 10));
        slider.UpdateWindow();
    }
    paints.Report(state);
    slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
}

void EmptyRepaint(benchmark::State& state) {
    EmptyControlRepaint(state, ParentPicture(), kControlRect);
}

// The slider's own drawing alone, into an off-screen picture of its size.
void SliderDrawControl(benchmark::State& state) {
    Scene scene(ParentPicture());
    CSkinSliderCtrl slider;
    AddSlider(scene, slider);
    QImage target(kControlRect.Width(), kControlRect.Height(), QImage::Format_ARGB32_Premultiplied);
    CRect client;
    slider.GetClientRect(&client);
    int value = 0;
    for (auto _ : state) {
        slider.SetPos(value = (value + 7) % 101);
        CImageDC dc(&target);
        slider.DrawControl(&dc, client);
    }
}

}  // namespace

BENCHMARK(SliderDragRepaint)->Name("Slider/DragRepaint")->Unit(benchmark::kMicrosecond);
BENCHMARK(SliderDrawControl)->Name("Slider/DrawControl")->Unit(benchmark::kMicrosecond);
BENCHMARK(EmptyRepaint)->Name("Baseline/EmptyControlRepaint")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter({
        {"slider drag repaint, against an empty control's repaint", "Slider/DragRepaint",
         "Baseline/EmptyControlRepaint"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
