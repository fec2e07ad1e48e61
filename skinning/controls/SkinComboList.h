// The drop list of a combo box: a pop-up window just below the combo, one row per item.
// The user picks a row with the mouse, or with Up, Down and Enter once the list has the
// keyboard; Escape, a click elsewhere or the pointer taken away cancels. The list posts
// the outcome to its combo as WM_COMMAND with code 1 and its own handle, and the combo
// reads the chosen row (CurrentRow, -1 for a cancel) and destroys the list.
#pragma once

#include <QStringList>

#include "skinning/controls/SkinCtrlBase.h"
#include "skinning/controls/SkinTextRenderer.h"

// The colours of a drop list; a skin may give its own for any of them.
struct DropListColors {
    QRgb row = 0xFFF4F4F4u;
    QRgb currentRow = 0xFFCCCCCCu;
    QRgb text = 0xFF000000u;
    QRgb outline = 0xFF666666u;
};

class CSkinComboList : public CSkinCtrlBase, public CSkinTextRenderer {
public:
    static constexpr WORD kOutcome = 1;

    // `owner` receives the outcome; it must outlive the list's window.
    explicit CSkinComboList(CWnd& owner);
    ~CSkinComboList() override;

    // Creates the list shown at `screenRect`, above every other window of the program and
    // without taking the activation from the dialog.
    bool CreatePopup(const CRect& screenRect);

    virtual void SetCurrentRow(int row);
    int CurrentRow() const { return m_currentRow; }
    void SetRowHeight(UINT height);
    UINT RowHeight() const { return m_rowHeight; }
    void AddItem(const QString& text);
    // The rows', current row's and outline's colours; the text's is the renderer's brush.
    void SetColors(const DropListColors& colors);
    const QStringList& Items() const { return m_items; }
    // Off for a list that no click opened: its first release outside it cancels too.
    void SetFirstReleasePending(bool pending) { m_firstReleasePending = pending; }
    // How many outcomes the list has posted so far.
    int OutcomesPosted() const { return m_outcomesPosted; }

    // Nothing lies behind a pop-up to show through it.
    void PaintBackground(CDC* dc, const CRect& rect) override;
    // The rows, the current one darker, each with its text; an outline around all.
    void DrawControl(CDC* dc, const CRect& rect) override;

    // A list to screen readers, named as its combo; the current row is the selected item,
    // told as it moves. A screen reader chooses a row as a click does.
    QAccessible::Role AccessibleRole() const override { return QAccessible::List; }
    QString AccessibleName() const override { return m_owner.AccessibleName(); }
    int AccessibleItemCount() const override { return int(m_items.size()); }
    QString AccessibleItemText(int index) const override { return m_items.value(index); }
    bool IsAccessibleItemSelected(int index) const override { return index == m_currentRow; }
    QRect AccessibleItemRect(int index) const override;
    void SelectAccessibleItem(int index) override;

protected:
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* newCapture) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() override;

private:
    void PostOutcome();
    void Cancel();
    int RowUnder(CPoint point) const;

    CWnd& m_owner;
    bool m_firstReleasePending = true;
    bool m_releasingCapture = false;  // a capture change that this list caused itself
    UINT m_rowHeight = 12;
    QStringList m_items;
    DropListColors m_colors;
    int m_currentRow = -1;
    int m_outcomesPosted = 0;
};
