// The standard drop-down list control, kept as data (the program keeps it hidden).
#pragma once

#include <QStringList>

#include "platform/Wnd.h"

class CComboBox : public CWnd {
public:
    int AddString(const QString& text);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_current; }
    int SetCurSel(int index);
    // Selects the first item after `start` (wrapping) that begins with `prefix`, ignoring
    // case; answers its index, or CB_ERR leaving the selection as it was.
    int SelectString(int start, const QString& prefix);
    int FindString(int start, const QString& prefix) const;
    QString GetLBText(int index) const;

    // What a user's pick does: select the item and tell the parent (CBN_SELCHANGE).
    void SelectByUser(int index);

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    QStringList m_items;
    int m_current = CB_ERR;
};
