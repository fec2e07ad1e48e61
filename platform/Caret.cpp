// The system caret: one per process, a solid block in its owner window that blinks
// while shown.
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include "platform/Wnd.h"
#include "platform/WndWidget.h"

namespace {

const char kCaretName[] = "caret";

struct Caret {
    CWnd* owner = nullptr;
    QPointer<QWidget> block;
    CPoint pos;
    int hideCount = 1;  // a new caret is hidden until shown
    QTimer blink;
};

Caret& TheCaret() {
    // Never destroyed: its timer must not outlive the GUI application at exit.
    static Caret* caret = new Caret;
    return *caret;
}

void Refresh(bool blinkOn) {
    Caret& caret = TheCaret();
    if (caret.block) caret.block->setVisible(caret.hideCount == 0 && blinkOn);
}

}  // namespace

// Only one caret exists per process, so any caret, even another window's, is removed first; the
// new block takes the last position set, even one set before creation, and is at least one pixel
// each way.
void CWnd::CreateSolidCaret(int width, int height) {
    DestroyCaret();
    if (!m_widget) return;
    Caret& caret = TheCaret();
    caret.owner = this;
    caret.hideCount = 1;
    auto* block = new QWidget(m_widget);
    block->setObjectName(QLatin1String(kCaretName));
    block->setAttribute(Qt::WA_TransparentForMouseEvents);
    block->setAutoFillBackground(true);
    QPalette palette = block->palette();
    palette.setColor(QPalette::Window, Qt::black);
    block->setPalette(palette);
    block->setGeometry(caret.pos.x, caret.pos.y, std::max(1, width), std::max(1, height));
    block->hide();
    caret.block = block;
    // Drops the earlier blink handler so that only one toggles the block on each timeout.
    caret.blink.disconnect();
    QObject::connect(&caret.blink, &QTimer::timeout, [] {
        Caret& c = TheCaret();
        if (c.block && c.hideCount == 0) c.block->setVisible(!c.block->isVisible());
    });
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // One phase is half the flash time: a 1000 ms flash time blinks 500 ms on, 500 ms off; a flash
    // time of zero or less falls back to 500 ms.
    caret.blink.start(flash > 0 ? flash / 2 : 500);
}

void CWnd::SetCaretPos(CPoint point) {
    Caret& caret = TheCaret();
    caret.pos = point;
    if (caret.block) caret.block->move(point.x, point.y);
}

CPoint CWnd::GetCaretPos() {
    return TheCaret().pos;
}

void CWnd::ShowCaret() {
    Caret& caret = TheCaret();
    // Only the owner counts, and never below zero, so extra shows do nothing; each hide needs its
    // own show.
    if (caret.owner != this || caret.hideCount == 0) return;
    if (--caret.hideCount == 0) {
        Refresh(true);
        caret.blink.start();  // restart the phase so the caret shows at once
    }
}

void CWnd::HideCaret() {
    Caret& caret = TheCaret();
    if (caret.owner != this) return;
    ++caret.hideCount;
    Refresh(false);
}

void CWnd::DestroyCaret() {
    Caret& caret = TheCaret();
    caret.blink.stop();
    // QPointer is null once the block's parent widget is gone, so this deletes nothing then.
    delete caret.block.data();
    caret.owner = nullptr;
    caret.hideCount = 1;
}

bool CWnd::IsCaretShownForTest() {
    const Caret& caret = TheCaret();
    return caret.owner && caret.hideCount == 0;
}

// Told apart from other children by its name and by a CWndWidget parent.
bool IsCaretBlock(const QObject* object) {
    return object && object->objectName() == QLatin1String(kCaretName) &&
           qobject_cast<const CWndWidget*>(object->parent());
}

// Leaves another window's caret alone.
void DestroyCaretOf(CWnd* owner) {
    if (TheCaret().owner == owner) CWnd::DestroyCaret();
}
