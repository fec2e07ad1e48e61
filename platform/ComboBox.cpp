/*
 * Keeps a combo box's items and selected index as plain data, answering the CB_ messages through
 * WindowProc, where lParam carries a QString pointer. With CBS_SORT, items are inserted in
 * case-insensitive order and the selection follows its item. SelectByUser is the one path that
 * tells the parent.
 */
#include "platform/ComboBox.h"

#include <algorithm>

int CComboBox::AddString(const QString& text) {
    if (!(GetStyle() & CBS_SORT)) {
        m_items.append(text);
        return GetCount() - 1;
    }
    // upper_bound puts a new item after any that compare equal: with "apple", "Banana", adding
    // "banana" goes to index 2.
    const auto at = std::upper_bound(
        m_items.begin(), m_items.end(), text,
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const int index = static_cast<int>(at - m_items.begin());
    m_items.insert(index, text);
    // A selection at or after the insert point moves up one, so it stays on the same string.
    if (m_current >= index) ++m_current;
    return index;
}

int CComboBox::SetCurSel(int index) {
    // An index out of range clears the selection.
    m_current = (index >= 0 && index < GetCount()) ? index : CB_ERR;
    return m_current;
}

int CComboBox::FindString(int start, const QString& prefix) const {
    const int count = GetCount();
    for (int step = 1; step <= count; ++step) {
        // The search begins just after start and wraps: with 3 items and start 1 it tries 2, 0, 1;
        // a negative start begins at 0. With no items the loop never runs.
        const int index = ((start < 0 ? -1 : start) + step) % count;
        if (m_items[index].startsWith(prefix, Qt::CaseInsensitive)) return index;
    }
    return CB_ERR;
}

int CComboBox::SelectString(int start, const QString& prefix) {
    const int index = FindString(start, prefix);
    if (index != CB_ERR) m_current = index;
    return index;
}

QString CComboBox::GetLBText(int index) const {
    return (index >= 0 && index < GetCount()) ? m_items[index] : QString();
}

void CComboBox::SelectByUser(int index) {
    // Nothing is sent when the index is out of range.
    if (SetCurSel(index) == CB_ERR || !GetParent()) return;
    GetParent()->SendMessage(
        WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), CBN_SELCHANGE), ToLParam(this));
}

LRESULT CComboBox::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    const auto* text = reinterpret_cast<const QString*>(lParam);
    switch (msg) {
        case CB_ADDSTRING:
            return text ? AddString(*text) : CB_ERR;
        case CB_GETCOUNT:
            return GetCount();
        case CB_GETCURSEL:
            return GetCurSel();
        case CB_SETCURSEL:
            return SetCurSel(static_cast<int>(wParam));
        case CB_RESETCONTENT:
            m_items.clear();
            m_current = CB_ERR;
            return 0;
        case CB_FINDSTRING:
            // Through intptr_t, so that a start of -1 stays negative.
            return text ? FindString(static_cast<int>(static_cast<std::intptr_t>(wParam)), *text)
                        : CB_ERR;
        case CB_SELECTSTRING:
            return text ? SelectString(static_cast<int>(static_cast<std::intptr_t>(wParam)), *text)
                        : CB_ERR;
        case CB_GETLBTEXT: {
            auto* out = reinterpret_cast<QString*>(lParam);
            const int index = static_cast<int>(wParam);
            if (!out || index < 0 || index >= GetCount()) return CB_ERR;
            *out = GetLBText(index);
            // The text's length, in UTF-16 units.
            return out->size();
        }
        default:
            return CWnd::WindowProc(msg, wParam, lParam);
    }
}
