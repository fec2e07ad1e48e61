/*
 * Loads a list box's record through its inherit chain, creates the window without paddings, and
 * applies colour, row height, selection and items before showing it. Painting, hit testing, the
 * skin checker and screen readers all place rows with RowRect and RowAt at the same item height. A
 * press captures the mouse and tracks the row under the pointer, and the release selects that row.
 * Up and Down act on key release. Each change the user makes goes through SetCurSel, which
 * repaints and tells screen readers, and then through NotifySelChange, which posts LBN_SELCHANGE
 * so the parent handles it after the control's handler has returned.
 */
#include "skinning/controls/SkinListBox.h"

#include <QPainter>
#include <utility>

#include "platform/Dc.h"
#include "skinning/imaging/AdjustOperation.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinNotes.h"
#include "skinning/resources/SkinXml.h"

namespace {

constexpr QRgb kWash = 0x8FFFFFFFu;
constexpr QRgb kRowFill = 0x80000000u;

// Items append across the chain, so inherited items come first; a selectedcolor this element lacks
// keeps the one given earlier.
void LoadOwnListBox(pugi::xml_node element, SkinListBoxRecord& record) {
    LoadStaticPart(element, record);
    XmlReadExtent(element, "itemheight", record.itemHeight);
    if (const pugi::xml_node color = XmlSelectSingleNode(element, "selectedcolor"))
        record.selectedColor = ReadColor(color);
    LoadItems(element, record.items);
}

}  // namespace

void LoadListBox(pugi::xml_node element, SkinListBoxRecord& record) {
    LoadRecordWithInherit(element, "listbox", record, LoadOwnListBox);
}

CSkinListBox::CSkinListBox() : CSkinCtrlBase(QStringLiteral("SkinListBox")) {}

CSkinListBox::~CSkinListBox() {
    DestroyWindow();
}

// The lParam carries this control, as a list box notification carries its sender.
void CSkinListBox::NotifySelChange() {
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND,
                            MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), LBN_SELCHANGE),
                            ToLParam(this));
}

void CSkinListBox::SetCurSel(int index) {
    const int previous = std::exchange(m_selection, index);
    Invalidate(true);
    // The control repaints on every call, but screen readers hear only of a real change.
    if (index != previous) NotifyAccessibleItemSelected(previous, index);
}

void CSkinListBox::SetItemHeight(UINT height) {
    m_itemHeight = height;
    Invalidate(true);
}

void CSkinListBox::SetItems(QStringList items) {
    m_items = std::move(items);
    Invalidate(true);
}

void CSkinListBox::SetSelectedColor(QRgb color) {
    m_selectedColor = color;
    Invalidate(true);
}

// ---- Painting ---------------------------------------------------------------------------

void CSkinListBox::DrawControl(CDC* dc, const CRect& rect) {
    QPainter* painter = dc ? dc->Painter() : nullptr;
    if (!painter) return;
    painter->save();
    painter->setClipRect(rect.ToQRect(), Qt::IntersectClip);
    painter->fillRect(rect.ToQRect(), QColor::fromRgba(kWash));
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const std::optional<CRect> row = RowRect(rect, m_itemHeight, i);
        // Every later row lies lower still, so none of them can show either.
        if (!row) break;
        // A selection of -1, or one past the last item, matches no row.
        const bool selected = i == m_selection;
        painter->fillRect(row->ToQRect(), QColor::fromRgba(selected ? m_selectedColor : kRowFill));
        RenderText(painter, m_items[i], *row);
    }
    painter->restore();
}

void CSkinListBox::NoteRowFit(pugi::xml_node element) const {
    // Without a listener this returns before measuring anything.
    if (!SkinListening()) return;
    CRect client;
    GetClientRect(&client);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const std::optional<CRect> row = RowRect(client, m_itemHeight, i);
        if (!row) break;  // rows below the list never show
        NoteTextFit(element, QStringLiteral("item"), m_items[i], *row, QStringLiteral("its row"));
    }
}

// ---- Mouse and keys ---------------------------------------------------------------------

// Only the pointer's height picks a row: while the button is held, a pointer beside the
// control still points at the row at its height.
void CSkinListBox::OnLButtonDown(UINT, CPoint point) {
    SetFocus();  // so that Up and Down work on the list the user has just clicked
    m_hotItem = -1;
    m_tracking = true;
    SetCapture();
    // A press below the last item leaves the hot row at -1, and the release then changes nothing.
    m_hotItem = RowAt(point.y, m_itemHeight, m_items.size());
    Default();
}

void CSkinListBox::OnMouseMove(UINT flags, CPoint point) {
    // Outside a press the pointer picks nothing.
    if (m_tracking) m_hotItem = RowAt(point.y, m_itemHeight, m_items.size());
    CSkinCtrlBase::OnMouseMove(flags, point);
}

void CSkinListBox::OnLButtonUp(UINT, CPoint) {
    m_tracking = false;
    // The row under the pointer at release wins, not the row that was pressed.
    if (m_hotItem != -1) {
        SetCurSel(m_hotItem);
        NotifySelChange();
    }
    m_hotItem = -1;
    // Capture is released only if this control still holds it, since another window may have taken
    // it.
    if (GetCapture() == this) ReleaseCapture();
    Default();
}

void CSkinListBox::OnCaptureChanged(CWnd*) {
    // Losing the capture ends tracking without selecting anything.
    m_hotItem = -1;
    m_tracking = false;
    Default();
}

// The keys act when released: holding one down moves the selection once.
void CSkinListBox::OnKeyUp(UINT vk, UINT, UINT) {
    // Widened so that selection + 1 cannot overflow. From no selection (-1), Down selects row 0
    // and Up does nothing.
    const qint64 selection = m_selection;
    if (vk == VK_UP && selection > 0) {
        SetCurSel(static_cast<int>(selection - 1));
        NotifySelChange();
    } else if (vk == VK_DOWN && selection + 1 < m_items.size()) {
        SetCurSel(static_cast<int>(selection + 1));
        NotifySelChange();
    }
    Default();
}

UINT CSkinListBox::OnGetDlgCode() {
    // Keeps the default codes and adds the arrow keys, so the dialog does not take Up and Down for
    // navigation.
    return static_cast<UINT>(Default()) | DLGC_WANTARROWS;
}

// ---- Screen readers ---------------------------------------------------------------------

QRect CSkinListBox::AccessibleItemRect(int index) const {
    CRect client;
    GetClientRect(&client);
    return ShownRowRect(client, m_itemHeight, index);
}

void CSkinListBox::SelectAccessibleItem(int index) {
    // Unlike SetCurSel, an index that names no item is ignored here.
    if (index < 0 || index >= m_items.size()) return;
    SetCurSel(index);
    NotifySelChange();
}

// ---- Creation ---------------------------------------------------------------------------

std::unique_ptr<CSkinListBox> CreateListBoxFromXml(pugi::xml_node element, CWnd* parent) {
    SkinListBoxRecord record;
    LoadListBox(element, record);
    auto list = std::make_unique<CSkinListBox>();
    // The rows are the text boxes: no paddings.
    if (!CreateTextControlFromRecord(*list, record, parent, false)) return nullptr;
    list->SetSelectedColor(record.selectedColor.value_or(CSkinListBox::kDefaultSelectedColor));
    list->SetItemHeight(record.itemHeight);
    // The selection is set before the items because it is kept as a bare index and is not checked
    // against them.
    list->SetCurSel(record.items.selection);
    list->SetItems(record.items.texts);
    // Runs once the window, row height and items exist, because it measures rows in the client
    // rectangle.
    list->NoteRowFit(element);
    list->ShowWindow(SW_SHOWNORMAL);
    return list;
}
