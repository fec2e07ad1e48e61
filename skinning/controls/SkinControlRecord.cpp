#include "skinning/controls/SkinControlRecord.h"

#include "skinning/controls/SkinCtrlBase.h"

bool CreateControlFromRecord(CSkinCtrlBase& control, const SkinControlRecord& record, CWnd* parent,
                             DWORD style) {
    if (!control.Create(style, record.Rect(), parent, record.id)) return false;
    // The control keeps the low 16 bits of each number; in ascending order, of two numbers
    // that share them the higher one's picture stays.
    for (const auto& [state, picture] : record.pictures)
        control.SetStateBitmap(static_cast<WORD>(state), picture);
    return true;
}
