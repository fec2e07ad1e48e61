// The skinned list box: one row of fixed height per item from the top down, the selected
// row highlighted, no scrolling (rows below the bottom are clipped). The user picks a row
// with the mouse or moves the selection with Up and Down; each change the user makes is
// posted to the parent as WM_COMMAND with LBN_SELCHANGE.
#pragma once

#include <QRgb>
#include <QStringList>
#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "skinning/controls/SkinCtrlBase.h"
#include "skinning/controls/SkinItemList.h"
#include "skinning/controls/SkinStatic.h"
#include "skinning/controls/SkinTextRenderer.h"

struct SkinListBoxRecord : SkinStaticRecord {
    UINT itemHeight = 20;
    std::optional<QRgb> selectedColor;  // the selected row's fill, when the skin gives one
    SkinItemList items;
};

// Reads a listbox element into the record: the listbox it inherits from
// (//listbox[@name=...]) first, then for each element of that chain the static part
// (LoadStaticPart), `itemheight`, `selectedcolor` and the items. A value the element does not
// give keeps what the chain gave before it.
void LoadListBox(pugi::xml_node element, SkinListBoxRecord& record);

class CSkinListBox : public CSkinCtrlBase, public CSkinTextRenderer {
public:
    // Filled when the skin gives no selected colour.
    static constexpr QRgb kDefaultSelectedColor = 0xFFFF0000u;

    CSkinListBox();
    ~CSkinListBox() override;

    // Posts the selection change to the parent.
    virtual void NotifySelChange();
    // Selects the item without notifying anyone. The index is kept as it is: one that is no
    // item highlights no row.
    virtual void SetCurSel(int index);
    int GetCurSel() const { return m_selection; }

    // Rows of `height` pixels; below 1 there are no rows to draw or hit.
    void SetItemHeight(UINT height);
    UINT ItemHeight() const { return m_itemHeight; }
    void SetItems(QStringList items);
    const QStringList& Items() const { return m_items; }
    void SetSelectedColor(QRgb color);
    QRgb SelectedColor() const { return m_selectedColor; }

    // A light wash over the whole control, then each row filled (the selected one with the
    // selected colour) and its text drawn in it.
    void DrawControl(CDC* dc, const CRect& rect) override;

    // Tells the skin checker of each item that would not show whole in its row.
    void NoteRowFit(pugi::xml_node element) const;

    // A list to screen readers, named by the skin or by its label, its items the rows; a
    // change of the selection is told, and a screen reader selects a row as a click does.
    QAccessible::Role AccessibleRole() const override { return QAccessible::List; }
    int AccessibleItemCount() const override { return int(m_items.size()); }
    QString AccessibleItemText(int index) const override { return m_items.value(index); }
    bool IsAccessibleItemSelected(int index) const override { return index == m_selection; }
    QRect AccessibleItemRect(int index) const override;
    void SelectAccessibleItem(int index) override;

protected:
    bool TakesNearbyLabel() const override { return true; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* newCapture) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() override;

private:
    bool m_tracking = false;
    UINT m_itemHeight = 12;
    int m_hotItem = -1;  // the row under the pointer while tracking
    QStringList m_items;
    int m_selection = -1;
    QRgb m_selectedColor = kDefaultSelectedColor;
};

// Creates, configures and shows the list box an element describes, as a child of
// `parent`; null when its window cannot be made.
std::unique_ptr<CSkinListBox> CreateListBoxFromXml(pugi::xml_node element, CWnd* parent);
