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
#include <QThread>
#include <QWindow>
#include <memory>

#include "RatioReporter.h"
#include "platform/Dc.h"
#include "platform/Wnd.h"
#include "skinning/controls/SkinCtrlBase.h"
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

class PictureParent : public CWnd {
public:
    bool Create() {
        m_picture = QImage(400, 100, QImage::Format_ARGB32);
        m_picture.fill(0xFFEEF2F6u);
        return CreateEx(0, QStringLiteral("BenchParent"), QString(), WS_POPUP,
                        CRect(0, 0, 400, 100), nullptr, 0);
    }

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        dc.Painter()->drawImage(0, 0, m_picture);
    }
    LRESULT OnPrint(CDC* dc, UINT) override {
        if (dc && dc->Painter()) dc->Painter()->drawImage(0, 0, m_picture);
        return 0;
    }

private:
    QImage m_picture;
};

// Counts the paints a window gets, to show that each iteration paints once.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(CWnd* wnd) { wnd->Widget()->installEventFilter(this); }
    void Report(benchmark::State& state) const {
        state.counters["paints_per_iteration"] =
            benchmark::Counter(static_cast<double>(m_paints), benchmark::Counter::kAvgIterations);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++m_paints;
        return false;
    }

private:
    long long m_paints = 0;
};

class EmptyControl : public CSkinCtrlBase {
public:
    EmptyControl() : CSkinCtrlBase(QStringLiteral("BenchEmptyControl")) {}
    ~EmptyControl() override { DestroyWindow(); }
    void DrawControl(CDC*, const CRect&) override {}
};

const CRect kControlRect(30, 40, 310, 60);  // 280 x 20, as in the gallery

// A shown parent with a slider (or another control) on it.
struct Scene {
    PictureParent parent;
    Scene() {
        parent.Create();
        parent.ShowWindow(SW_SHOWNORMAL);
        for (int i = 0; i < 200 && !parent.Widget()->windowHandle()->isExposed(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    }
    void Add(CSkinCtrlBase& control) {
        control.Create(WS_CHILD | WS_TABSTOP, kControlRect, &parent, 1);
        control.ShowWindow(SW_SHOWNORMAL);
        QCoreApplication::processEvents();
    }
    void Add(CSkinSliderCtrl& slider) {
        slider.SetStateBitmap(kSliderChannelEmpty, ChannelPicture(0xFFD8DFE7u));
        slider.SetStateBitmap(kSliderChannelFull, ChannelPicture(0xFF3889EAu));
        slider.SetStateBitmap(kSliderKnob, KnobPicture(0xFFFFFFFFu));
        slider.SetStateBitmap(kSliderKnobHover, KnobPicture(0xFF2F7FE8u));
        Add(static_cast<CSkinCtrlBase&>(slider));
    }
};

void SliderDragRepaint(benchmark::State& state) {
    Scene scene;
    CSkinSliderCtrl slider;
    scene.Add(slider);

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

void EmptyControlRepaint(benchmark::State& state) {
    Scene scene;
    EmptyControl control;
    scene.Add(control);
    PaintCounter paints(&control);
    for (auto _ : state) {
        control.Invalidate(true);
        control.UpdateWindow();
    }
    paints.Report(state);
}

// The slider's own drawing alone, into an off-screen picture of its size.
void SliderDrawControl(benchmark::State& state) {
    Scene scene;
    CSkinSliderCtrl slider;
    scene.Add(slider);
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
BENCHMARK(EmptyControlRepaint)->Name("Baseline/EmptyControlRepaint")->Unit(benchmark::kMicrosecond);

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
