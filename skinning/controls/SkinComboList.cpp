#include "skinning/controls/SkinComboList.h"

#include <QPainter>
#include <utility>

#include "platform/Dc.h"
#include "skinning/controls/SkinItemList.h"

CSkinComboList::CSkinComboList(CWnd& owner)
    : CSkinCtrlBase(QStringLiteral("SkinComboListBox")), m_owner(owner) {}

CSkinComboList::~CSkinComboList() {
    DestroyWindow();
}

bool CSkinComboList::CreatePopup(const CRect& screenRect) {
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, QStringLiteral("SkinComboListBox"), QString(),
                    WS_POPUP | WS_VISIBLE, screenRect, nullptr, 0);
}

void CSkinComboList::SetCurrentRow(int row) {
    const int previous = std::exchange(m_currentRow, row);
    Invalidate(true);
    if (row != previous) NotifyAccessibleItemSelected(previous, row);
}

void CSkinComboList::SetRowHeight(UINT height) {
    m_rowHeight = height;
    Invalidate(true);
}

void CSkinComboList::SetColors(const DropListColors& colors) {
    m_colors = colors;
    SetBrushColor(colors.text);
    Invalidate(true);
}

void CSkinComboList::AddItem(const QString& text) {
    m_items.append(text);
    Invalidate(true);
}

// ---- Painting ---------------------------------------------------------------------------

void CSkinComboList::PaintBackground(CDC*, const CRect&) {}

void CSkinComboList::DrawControl(CDC* dc, const CRect& rect) {
    QPainter* painter = dc ? dc->Painter() : nullptr;
    if (!painter) return;
    painter->save();
    painter->setClipRect(rect.ToQRect(), Qt::IntersectClip);
    for (qsizetype u = 0; u < m_items.size(); ++u) {
        const std::optional<CRect> row = RowRect(rect, m_rowHeight, u);
        if (!row) break;
        painter->fillRect(row->ToQRect(),
                          QColor::fromRgba(u == m_currentRow ? m_colors.currentRow : m_colors.row));
        RenderText(painter, m_items[u], *row);  // the renderer's paddings inset the text
    }
    const QPen pen = dc->SelectObject(QPen(QColor::fromRgba(m_colors.outline), 1));
    const QBrush brush = dc->SelectObject(QBrush(Qt::NoBrush));
    dc->Rectangle(rect);
    dc->SelectObject(pen);
    dc->SelectObject(brush);
    painter->restore();
}

// ---- Outcome ----------------------------------------------------------------------------

// Posted, so the combo destroys the list only after the list's own handler has returned.
void CSkinComboList::PostOutcome() {
    ++m_outcomesPosted;
    m_owner.PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), kOutcome),
                        ToLParam(this));
}

void CSkinComboList::Cancel() {
    SetCurrentRow(-1);
    PostOutcome();
}

// ---- Screen readers ---------------------------------------------------------------------

QRect CSkinComboList::AccessibleItemRect(int index) const {
    CRect client;
    GetClientRect(&client);
    return ShownRowRect(client, m_rowHeight, index);
}

void CSkinComboList::SelectAccessibleItem(int index) {
    if (index < 0 || index >= m_items.size()) return;
    SetCurrentRow(index);
    PostOutcome();
}

// ---- Mouse and keys ---------------------------------------------------------------------

int CSkinComboList::RowUnder(CPoint point) const {
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(point) ? RowAt(point.y, m_rowHeight, m_items.size()) : -1;
}

void CSkinComboList::OnMouseMove(UINT flags, CPoint point) {
    CSkinCtrlBase::OnMouseMove(flags, point);
    const int row = RowUnder(point);
    if (row != -1 && row != m_currentRow) {
        SetCurrentRow(row);
        RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

void CSkinComboList::OnLButtonUp(UINT, CPoint point) {
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
        SetCurrentRow(RowUnder(point));
        PostOutcome();
        m_releasingCapture = true;
        if (GetCapture() == this) ReleaseCapture();
        m_releasingCapture = false;
    } else if (!m_firstReleasePending) {
        Cancel();
    }
    // Otherwise this is the release of the click that opened the list: it stays open.
    m_firstReleasePending = false;
    Default();
}

// The list cancels when it loses the pointer without letting it go itself: to another
// window of the program, or to another application or the window manager (no new holder).
void CSkinComboList::OnCaptureChanged(CWnd*) {
    if (m_releasingCapture) return;
    Cancel();
    Default();
}

// The keys act when released; the list has the keyboard only after a key pressed on its
// combo handed it over, so the release of that key is the first one here.
void CSkinComboList::OnKeyUp(UINT vk, UINT, UINT) {
    const qint64 current = m_currentRow;
    switch (vk) {
        case VK_ESCAPE:
            SetCurrentRow(-1);
            [[fallthrough]];
        case VK_RETURN:
            PostOutcome();
            break;
        case VK_UP:
            if (current > 0) {
                SetCurrentRow(static_cast<int>(current - 1));
                RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            }
            break;
        case VK_DOWN:
            if (current + 1 < m_items.size()) {
                SetCurrentRow(static_cast<int>(current + 1));
                RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            }
            break;
        default:
            break;
    }
    Default();
}

UINT CSkinComboList::OnGetDlgCode() {
    return static_cast<UINT>(Default()) | DLGC_WANTARROWS;
}
