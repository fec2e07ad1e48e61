// The skinned combo box: a static that shows the selected item's text over its normal or
// hover picture and opens a drop list (CSkinComboList) just below itself when clicked.
// A row chosen in the list becomes the selection and is posted to the parent as
// WM_COMMAND with CBN_SELCHANGE, also when it is the item already selected.
#pragma once

#include <QImage>
#include <QStringList>
#include <map>
#include <memory>
#include <pugixml.hpp>

#include "skinning/controls/SkinComboList.h"
#include "skinning/controls/SkinItemList.h"
#include "skinning/controls/SkinStatic.h"

enum SkinComboState : WORD {
    kComboNormal = 0,
    kComboHover = 1,
};

struct SkinComboRecord : SkinStaticRecord {
    UINT rowHeight = 0;  // of the drop list
    UINT rowPaddingLeft = 0;
    UINT rowPaddingRight = 0;
    DropListColors dropListColors;
    SkinItemList items;
    // The combo's own pictures by state; the static part's pictures (`pictures`) are
    // read from the same textures but not used.
    std::map<UINT, QImage> comboPictures;
};

// Reads a combobox element into the record: the combobox it inherits from
// (//combobox[@name=...]) first, then for each element of that chain the static part
// (LoadStaticPart), `droplist/itemheight`, `droplist/paddingleft` and `paddingright`, the
// drop list's colours (`droplist/rowcolor`, `selectedcolor`, `textcolor`, `outlinecolor`), the
// items and the "normal" and "hover" textures (any other state name counts as normal; a
// texture without a state shows "No state defined for combobox texture."). A width or
// height still 0 at the end is the normal picture's, so the textures may come in any
// order.
void LoadCombo(pugi::xml_node element, SkinComboRecord& record);

class CSkinCombo : public CSkinStatic {
public:
    CSkinCombo();
    ~CSkinCombo() override;

    // Selects item `index` and shows its text; -1 selects none and leaves the text as it
    // is; any other index changes nothing. Notifies no one.
    void SetCurSel(int index);
    int GetCurSel() const { return m_selection; }
    void SetItems(QStringList items) { m_items = std::move(items); }
    const QStringList& Items() const { return m_items; }
    void SetRowHeight(UINT height) { m_rowHeight = height; }
    UINT RowHeight() const { return m_rowHeight; }
    void SetRowPaddings(int left, int right);
    int RowPaddingLeft() const { return m_rowPaddingLeft; }
    int RowPaddingRight() const { return m_rowPaddingRight; }
    void SetDropListColors(const DropListColors& colors) { m_dropListColors = colors; }

    // The open drop list, or null.
    CSkinComboList* DropList() const { return m_dropList.get(); }

    // Tells the skin checker of each item that would not show whole in the combo box
    // (where a chosen item shows) or in its drop-list row.
    void NoteItemFits(pugi::xml_node element) const;

    // The hover picture while hovered or while the list is open (when there is one),
    // else the normal one; then the text.
    void DrawControl(CDC* dc, const CRect& rect) override;

    // A combo box to screen readers: named by the skin or by its label, the text it shows
    // its value, its items children (shown where the open list shows them), expanded while
    // its list is open. A screen reader chooses an item as
    // the user does in the list; pressing the combo opens or closes the list.
    QAccessible::Role AccessibleRole() const override { return QAccessible::ComboBox; }
    void AccessibleState(QAccessible::State* state) const override;
    int AccessibleItemCount() const override { return int(m_items.size()); }
    QString AccessibleItemText(int index) const override { return m_items.value(index); }
    bool IsAccessibleItemSelected(int index) const override { return index == m_selection; }
    QRect AccessibleItemRect(int index) const override;
    void SelectAccessibleItem(int index) override;
    bool HasAccessibleAction() const override { return true; }
    void DoAccessibleAction() override;

protected:
    bool IsTextAccessibleName() const override { return false; }
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() override;
    void OnDestroy() override;

private:
    // Gives the drop list's rows the combo's font, alignments, trimming and row paddings.
    void SetUpRowText(CSkinTextRenderer& rows) const;
    void OpenDropList(bool byClick);
    // Destroys the open list; `forItsOutcome` when handling one of the outcomes it posted.
    void CloseDropList(bool forItsOutcome = false);
    void CommitOutcome(int row);
    void NotifyExpanded();

    std::unique_ptr<CSkinComboList> m_dropList;
    // Outcomes posted by lists closed meanwhile, still on their way: each is nothing now.
    // They arrive before any outcome of a list opened later, which posts after them.
    int m_lateOutcomes = 0;
    int m_selection = -1;
    QStringList m_items;
    UINT m_rowHeight = 0;
    int m_rowPaddingLeft = 2;
    int m_rowPaddingRight = 2;
    DropListColors m_dropListColors;
};

// Creates, configures and shows the combo box an element describes, as a child of
// `parent`; null when its window cannot be made.
std::unique_ptr<CSkinCombo> CreateComboFromXml(pugi::xml_node element, CWnd* parent);
