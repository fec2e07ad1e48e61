// What the control benchmarks share: a shown parent window with a picture of its own, a
// control that draws nothing (the baseline of every repaint), and a paint counter.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QWindow>

#include "platform/Dc.h"
#include "platform/Wnd.h"
#include "skinning/controls/SkinCtrlBase.h"

class PictureParent : public CWnd {
public:
    bool Create(const QImage& picture) {
        m_picture = picture;
        return CreateEx(0, QStringLiteral("BenchParent"), QString(), WS_POPUP,
                        CRect(0, 0, picture.width(), picture.height()), nullptr, 0);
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

// A shown parent with controls on it.
struct Scene {
    PictureParent parent;
    explicit Scene(const QImage& picture) {
        parent.Create(picture);
        parent.ShowWindow(SW_SHOWNORMAL);
        for (int i = 0; i < 200 && !parent.Widget()->windowHandle()->isExposed(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    }
    void Add(CSkinCtrlBase& control, const CRect& rect) {
        control.Create(WS_CHILD | WS_TABSTOP, rect, &parent, 1);
        Show(control);
    }
    // A control made elsewhere (from a skin element) and placed on the parent.
    static void Show(CWnd& control) {
        control.ShowWindow(SW_SHOWNORMAL);
        QCoreApplication::processEvents();
    }
};

// The repaint of a control that draws nothing over its cached background.
inline void EmptyControlRepaint(benchmark::State& state, const QImage& parentPicture,
                                const CRect& rect) {
    Scene scene(parentPicture);
    EmptyControl control;
    scene.Add(control, rect);
    PaintCounter paints(&control);
    for (auto _ : state) {
        control.Invalidate(true);
        control.UpdateWindow();
    }
    paints.Report(state);
}
