#include "skinning/controls/SkinCombo.h"

#include <algorithm>
#include <utility>

#include "skinning/imaging/AdjustOperation.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinNotes.h"
#include "skinning/resources/SkinXml.h"

namespace {

// A pop-up larger than this a side would need a buffer beyond the picture size limit; no
// screen shows more of it anyway.
constexpr qint64 kMaxDropListSide = 8192;

// "normal" first: every unknown name counts as it.
constexpr SkinStateName kComboStates[] = {{"normal", kComboNormal}, {"hover", kComboHover}};

// A colour the element gives replaces the one the record holds.
void ReadColorInto(pugi::xml_node element, const char* path, QRgb& color) {
    if (const pugi::xml_node node = XmlSelectSingleNode(element, path)) color = ReadColor(node);
}

void LoadDropListColors(pugi::xml_node element, DropListColors& colors) {
    ReadColorInto(element, "droplist/rowcolor", colors.row);
    ReadColorInto(element, "droplist/selectedcolor", colors.currentRow);
    ReadColorInto(element, "droplist/textcolor", colors.text);
    ReadColorInto(element, "droplist/outlinecolor", colors.outline);
}

void LoadOwnCombo(pugi::xml_node element, SkinComboRecord& record) {
    LoadStaticPart(element, record);
    XmlReadExtent(element, "droplist/itemheight", record.rowHeight);
    XmlReadExtent(element, "droplist/paddingleft", record.rowPaddingLeft);
    XmlReadExtent(element, "droplist/paddingright", record.rowPaddingRight);
    LoadDropListColors(element, record.dropListColors);
    LoadItems(element, record.items);
    // After the static reading of the same textures, which knows no state names: this
    // reading answers for them.
    ForEachStateTexture(element, "combobox", kComboStates,
                        [&record](UINT state, QImage picture, const DrawnTexts&) {
                            record.comboPictures[WORD(state)] = std::move(picture);
                        });
}

}  // namespace

void LoadCombo(pugi::xml_node element, SkinComboRecord& record) {
    LoadRecordWithInherit(element, "combobox", record, LoadOwnCombo);
    const auto normal = record.comboPictures.find(kComboNormal);
    if (normal == record.comboPictures.end()) return;
    if (record.width == 0) record.width = static_cast<UINT>(LogicalWidth(normal->second));
    if (record.height == 0) record.height = static_cast<UINT>(LogicalHeight(normal->second));
}

CSkinCombo::CSkinCombo() = default;

CSkinCombo::~CSkinCombo() {
    DestroyWindow();
}

void CSkinCombo::SetCurSel(int index) {
    if (index < -1 || index >= m_items.size()) return;
    m_selection = index;
    if (GetSafeHwnd() && index >= 0) {
        SetWindowText(m_items[index]);
        Invalidate(true);
    }
}

void CSkinCombo::SetRowPaddings(int left, int right) {
    m_rowPaddingLeft = left;
    m_rowPaddingRight = right;
}

void CSkinCombo::DrawControl(CDC* dc, const CRect& rect) {
    const bool hot = IsHovering() || m_dropList;
    SetCurrentState(hot && StateBitmap(kComboHover) ? kComboHover : kComboNormal);
    CSkinStatic::DrawControl(dc, rect);
}

// ---- The drop list ----------------------------------------------------------------------

void CSkinCombo::OpenDropList(bool byClick) {
    CRect combo;
    GetWindowRect(&combo);
    const qint64 height = std::min(qint64(m_rowHeight) * qint64(m_items.size()), kMaxDropListSide);
    const qint64 width = std::min(qint64(combo.Width()), kMaxDropListSide);
    const int top = combo.bottom + 1;
    const CRect place(combo.left, top, combo.left + int(width), top + int(height));

    auto list = std::make_unique<CSkinComboList>(*this);
    SetUpRowText(*list);
    list->SetColors(m_dropListColors);
    list->SetRowHeight(m_rowHeight);
    for (const QString& item : m_items) list->AddItem(item);
    if (m_selection != -1) list->SetCurrentRow(m_selection);
    list->SetFirstReleasePending(byClick);
    if (!list->CreatePopup(place)) return;
    m_dropList = std::move(list);
    m_dropList->SetCapture();
    Invalidate(true);
    NotifyExpanded();
}

void CSkinCombo::SetUpRowText(CSkinTextRenderer& rows) const {
    // The combo's own font, in regular style: a font file of the skin serves the list too.
    rows.SetFontLike(*this, FontStyleRegular);
    CSkinStringFormat& format = rows.StringFormat();
    format.lineAlignment = StringAlignmentCenter;
    format.alignment = StringFormat().alignment;
    format.trimming = StringFormat().trimming;
    rows.SetPaddings(m_rowPaddingLeft, m_rowPaddingRight, 0, 0);
}

void CSkinCombo::NoteItemFits(pugi::xml_node element) const {
    if (!SkinListening()) return;
    for (const QString& item : m_items) NoteFitInBox(element, QStringLiteral("item"), item);
    CRect combo;
    GetClientRect(&combo);
    const std::optional<CRect> row = RowRect(combo, m_rowHeight, 0);
    if (!row) return;  // a list without rows shows no text
    CSkinTextRenderer rows;
    SetUpRowText(rows);
    rows.SetBrushColor(0xFF000000u);  // measured, not drawn: any colour will do
    for (const QString& item : m_items)
        rows.NoteTextFit(element, QStringLiteral("item"), item, *row,
                         QStringLiteral("its drop-list row"));
}

void CSkinCombo::CloseDropList(bool forItsOutcome) {
    m_lateOutcomes += m_dropList->OutcomesPosted() - (forItsOutcome ? 1 : 0);
    m_dropList.reset();
    Invalidate(true);
    NotifyExpanded();
}

void CSkinCombo::NotifyExpanded() {
    QAccessible::State expanded;
    expanded.expanded = true;
    NotifyAccessibleState(expanded);
}

void CSkinCombo::CommitOutcome(int row) {
    if (row < 0 || row >= m_items.size()) return;  // a cancel
    const int previous = std::exchange(m_selection, row);
    // The new text tells the new value, and with it the selection, to screen readers; the
    // choices tell their own states.
    if (previous != row) NotifyAccessibleItemState(previous);
    NotifyAccessibleItemState(row);
    SetWindowText(m_items[row]);
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND,
                            MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), CBN_SELCHANGE),
                            ToLParam(this));
}

bool CSkinCombo::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != CSkinComboList::kOutcome) return CSkinStatic::OnCommand(wParam, lParam);
    // An outcome of a list closed meanwhile (by a click on the combo) is nothing now, even
    // when the list open now took the closed one's place in memory.
    if (m_lateOutcomes > 0) {
        --m_lateOutcomes;
        return true;
    }
    if (m_dropList && FromLParam(lParam) == m_dropList.get()) {
        CommitOutcome(m_dropList->CurrentRow());
        CloseDropList(true);
    }
    return true;
}

// ---- Mouse and keys ---------------------------------------------------------------------

void CSkinCombo::OnLButtonDown(UINT, CPoint) {
    SetFocus();  // the keys then reach the combo, which hands them to its list
    if (m_dropList)
        CloseDropList();
    else
        OpenDropList(true);
    Default();
}

// While the list is open, a key pressed on the combo gives the list the activation and the
// keyboard, so that the key's release already reaches the list. With the list closed, the
// arrow keys and Space open it.
void CSkinCombo::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (m_dropList) {
        m_dropList->SetActiveWindow();
        m_dropList->SetFocus();
        return;
    }
    if (vk == VK_DOWN || vk == VK_UP || vk == VK_SPACE) {
        OpenDropList(false);
        return;
    }
    CSkinStatic::OnKeyDown(vk, repeat, flags);
}

// Every key while the list is open: the dialog must not take Escape, Enter or the arrows
// for itself before the list has them.
UINT CSkinCombo::OnGetDlgCode() {
    UINT code = static_cast<UINT>(Default()) | DLGC_WANTARROWS;
    if (m_dropList) code |= DLGC_WANTALLKEYS;
    return code;
}

void CSkinCombo::OnDestroy() {
    m_dropList.reset();  // the list must not outlive the combo it reports to
    m_lateOutcomes = 0;  // what was posted to the window goes with it
    Default();
}

// ---- Screen readers ---------------------------------------------------------------------

void CSkinCombo::AccessibleState(QAccessible::State* state) const {
    state->expandable = true;
    state->expanded = m_dropList != nullptr;
}

QRect CSkinCombo::AccessibleItemRect(int index) const {
    // The choices show only in the open list: where its rows are.
    if (!m_dropList) return {};
    const QRect row = m_dropList->AccessibleItemRect(index);
    if (row.isEmpty()) return {};
    CPoint corner(row.left(), row.top());
    m_dropList->ClientToScreen(&corner);
    ScreenToClient(&corner);
    return QRect(QPoint(corner.x, corner.y), row.size());
}

void CSkinCombo::SelectAccessibleItem(int index) {
    if (m_dropList) CloseDropList();
    CommitOutcome(index);
}

void CSkinCombo::DoAccessibleAction() {
    if (m_dropList)
        CloseDropList();
    else
        OpenDropList(false);
}

// ---- Creation ---------------------------------------------------------------------------

std::unique_ptr<CSkinCombo> CreateComboFromXml(pugi::xml_node element, CWnd* parent) {
    SkinComboRecord record;
    LoadCombo(element, record);
    // The combo shows its own pictures, not those the static part read.
    record.pictures = std::move(record.comboPictures);
    auto combo = std::make_unique<CSkinCombo>();
    if (!CreateTextControlFromRecord(*combo, record, parent, true)) return nullptr;
    combo->SetWindowText(record.text);
    combo->NoteFitInBox(element, QStringLiteral("text"), record.text);
    combo->SetRowHeight(record.rowHeight);
    combo->SetRowPaddings(static_cast<int>(record.rowPaddingLeft),
                          static_cast<int>(record.rowPaddingRight));
    combo->SetDropListColors(record.dropListColors);
    combo->SetItems(record.items.texts);
    combo->SetCurSel(record.items.selection);
    combo->NoteItemFits(element);
    combo->ShowWindow(SW_SHOWNORMAL);
    return combo;
}
