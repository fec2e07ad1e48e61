#include "platform/Dialog.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "platform/ComboBox.h"
#include "platform/Dc.h"
#include "platform/WinApp.h"

namespace {

// Dialog units of the 8-point dialog font: a quarter of its average character width and
// an eighth of its height.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

int MulDiv(int value, int numerator, int denominator) {
    return static_cast<int>((static_cast<long long>(value) * numerator + denominator / 2) /
                            denominator);
}

// The dialog's face colour, which a dialog without a paint handler of its own shows.
const QColor kDialogFace(240, 240, 240);

std::unique_ptr<CWnd> MakeTemplateControl(const QString& className) {
    if (className.compare(QStringLiteral("COMBOBOX"), Qt::CaseInsensitive) == 0)
        return std::make_unique<CComboBox>();
    return std::make_unique<CWnd>();
}

}  // namespace

CRect MapDialogRect(const CRect& dlu) {
    return {MulDiv(dlu.left, kBaseUnitX, 4), MulDiv(dlu.top, kBaseUnitY, 8),
            MulDiv(dlu.right, kBaseUnitX, 4), MulDiv(dlu.bottom, kBaseUnitY, 8)};
}

CDialog::CDialog(DialogTemplate dialogTemplate, CWnd* parent)
    : m_template(std::move(dialogTemplate)), m_parentWnd(parent) {}

CDialog::~CDialog() {
    DestroyWindow();
}

int CDialog::DoModal() {
    m_ended = false;
    m_result = -1;
    if (!CreateEx(m_template.exStyle, QLatin1String(kDialogClassName), m_template.caption,
                  m_template.style & ~WS_VISIBLE, MapDialogRect(m_template.rect), m_parentWnd, 0))
        return -1;
    CreateTemplateItems();
    if (SendMessage(WM_INITDIALOG) != 0 && !(GetFocus() && IsChild(GetFocus())))
        GotoDlgCtrl(GetNextDlgTabItem(nullptr));
    if (!m_ended && GetSafeHwnd()) {
        // By the size initialisation gave it (a skin sizes its window then).
        CenterOnScreen();
        ShowWindow(SW_SHOWNORMAL);
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    DestroyWindow();
    return m_result;
}

// In the middle of the screen the user works on (the one under the pointer), where a user
// looks for a new window. Wayland lets the compositor place windows.
void CDialog::CenterOnScreen() {
    // With one screen the pointer need not be asked where it is: a round trip to the display.
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* screen =
        screens.size() == 1 ? screens.front() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    CRect rect;
    GetWindowRect(&rect);
    MoveWindow(area.x() + (area.width() - rect.Width()) / 2,
               area.y() + (area.height() - rect.Height()) / 2, rect.Width(), rect.Height(), false);
}

void CDialog::CreateTemplateItems() {
    for (const DialogItemTemplate& item : m_template.items) {
        auto control = MakeTemplateControl(item.className);
        if (!control->CreateEx(0, item.className, {}, item.style | WS_CHILD,
                               MapDialogRect(item.rect), this, item.id))
            continue;
        for (const QString& text : item.initStrings)
            control->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&text));
        m_templateControls.push_back(std::move(control));
    }
}

void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    ShowWindow(SW_HIDE);
    if (m_loop) m_loop->quit();
}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx{this, saveAndValidate};
    DoDataExchange(&dx);
    return true;
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

LRESULT CDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return OnInitDialog() ? 1 : 0;
    return CWnd::WindowProc(msg, wParam, lParam);
}

LRESULT CDialog::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CLOSE:
            PostMessage(WM_COMMAND, IDCANCEL, 0);
            return 0;
        case WM_ERASEBKGND: {
            auto* dc = reinterpret_cast<CDC*>(wParam);
            if (dc && dc->Painter())
                dc->Painter()->fillRect(dc->GetClipBox().ToQRect(), kDialogFace);
            return 1;
        }
        case WM_GETDLGCODE:
            return 0;
        default:
            return CWnd::DefWindowProc(msg, wParam, lParam);
    }
}

// ---- Keys --------------------------------------------------------------------------------

bool CDialog::PreTranslateMessage(MSG* msg) {
    return IsDialogMessage(msg);
}

bool CDialog::IsDialogMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN) return false;
    CWnd* focus = msg->hwnd;
    if (focus != this && !IsChild(focus)) return false;
    const auto wants = static_cast<UINT>(
        focus->SendMessage(WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
    if ((wants & DLGC_WANTALLKEYS) || !IsWindow(this)) return false;

    switch (msg->wParam) {
        case VK_ESCAPE:
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
        case VK_RETURN:
            // A focused push button is the one Enter clicks, once however long it is held.
            if (wants & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                if (!(msg->lParam & (LPARAM(1) << 30))) focus->SendMessage(BM_CLICK);
                return true;
            }
            SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        case VK_TAB:
            if (wants & DLGC_WANTTAB) return false;
            MoveFocus(GetKeyState(VK_SHIFT) < 0);
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (wants & DLGC_WANTARROWS) return false;
            MoveFocusToward(static_cast<UINT>(msg->wParam));
            return true;
        default:
            return false;
    }
}

void CDialog::MoveFocus(bool back) {
    CWnd* focus = GetFocus();
    CWnd* next = GetNextDlgTabItem(IsChild(focus) ? focus : nullptr, back);
    if (next) next->SetFocusFromKeyboard();
}

// There are no control groups here. An arrow moves the focus to the nearest tab stop
// that lies that way, so controls laid out in a grid are walked as a grid; where none
// does, it moves on through the tab stops as Tab does (right and down forward).
void CDialog::MoveFocusToward(UINT vk) {
    CWnd* focus = GetFocus();
    CWnd* nearest = IsChild(focus) ? NearestTabStopToward(focus, vk) : nullptr;
    if (nearest)
        nearest->SetFocusFromKeyboard();
    else
        MoveFocus(vk == VK_LEFT || vk == VK_UP);
}

CWnd* CDialog::NearestTabStopToward(const CWnd* from, UINT vk) const {
    CRect origin;
    from->GetWindowRect(&origin);
    // Turned so that "that way" is always towards larger x: the distance ahead runs
    // along x, the sideways offset along y.
    const auto turned = [vk](const CRect& r) {
        switch (vk) {
            case VK_LEFT:
                return CRect(-r.right, r.top, -r.left, r.bottom);
            case VK_UP:
                return CRect(-r.bottom, r.left, -r.top, r.right);
            case VK_DOWN:
                return CRect(r.top, r.left, r.bottom, r.right);
            default:
                return r;
        }
    };
    const CRect from2 = turned(origin);
    CWnd* best = nullptr;
    long long bestScore = 0;
    CWnd* first = GetNextDlgTabItem(nullptr);
    for (CWnd* stop = first; stop;) {
        CRect rect;
        stop->GetWindowRect(&rect);
        const CRect to = turned(rect);
        // Only what lies past the far edge counts, judged by its middle.
        if (stop != from && to.left + to.right > 2 * from2.right) {
            const long long ahead = std::max(0, to.left - from2.right);
            const long long aside = std::max({0, to.top - from2.bottom, from2.top - to.bottom});
            // Straying sideways costs more than going further ahead.
            const long long score = ahead + 2 * aside;
            if (!best || score < bestScore) {
                best = stop;
                bestScore = score;
            }
        }
        stop = GetNextDlgTabItem(stop);
        if (stop == first) break;
    }
    return best;
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control && IsChild(control)) control->SetFocus();
}

bool CDialog::OnCmdMsg(UINT id, int code) {
    if (code == BN_CLICKED && id == IDOK) {
        OnOK();
        return true;
    }
    if (code == BN_CLICKED && id == IDCANCEL) {
        OnCancel();
        return true;
    }
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code);
}
