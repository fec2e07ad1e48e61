// The Qt widget behind every CWnd: turns Qt events into window messages.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QWidget>

#include "platform/WinTypes.h"

class CWnd;

class CWndWidget : public QWidget {
    Q_OBJECT
public:
    CWndWidget(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags);
    ~CWndWidget() override;

    CWnd* Wnd() const { return m_wnd; }
    void Detach() { m_wnd = nullptr; }

    // Moves a top-level window with the pointer while the left button stays down; used
    // when the window system offers no move of its own.
    void BeginManualMove();

    bool InPaintEvent() const { return m_inPaint; }

    // Makes the native window anew, as a change of its pixel format needs.
    void RecreateNativeWindow();

    static QEvent::Type PostedMessageType();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    CWnd* MouseReceiver(const QMouseEvent* event, LPARAM* point) const;
    // Tells a top-level window when its device pixel ratio is no longer the one it last had.
    void NoteDevicePixelRatio();
    void SendButtonMessage(QMouseEvent* event, UINT leftMsg, UINT rightMsg);

    CWnd* m_wnd;
    bool m_inPaint = false;
    bool m_manualMove = false;
    qreal m_ratio;  // the device pixel ratio last seen
    QPoint m_moveOffset;
};

// A posted window message waiting in the Qt event queue.
class CPostedMessageEvent : public QEvent {
public:
    CPostedMessageEvent(UINT msg, WPARAM wParam, LPARAM lParam)
        : QEvent(CWndWidget::PostedMessageType()), m_msg(msg), m_wParam(wParam), m_lParam(lParam) {}
    UINT m_msg;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// Windows virtual-key code of a Qt key; 0 when there is none.
UINT VirtualKeyFromQt(int qtKey);

// Destroys the caret when `owner` owns it.
void DestroyCaretOf(CWnd* owner);

// Whether `object` is the caret's block: a mark the window system draws in the focus
// window, no part of what a screen reader reads (the caret position is told instead).
bool IsCaretBlock(const QObject* object);
