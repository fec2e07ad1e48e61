#include "skinning/controls/SkinControlRecord.h"

#include "skinning/controls/SkinCtrlBase.h"

bool CreateControlFromRecord(CSkinCtrlBase& control, const SkinControlRecord& record, CWnd* parent,
                             DWORD style) {
    if (!control.Create(style, record.Rect(), parent, record.id)) return false;
    for (const auto& [state, picture] : record.pictures)
        control.SetStateBitmap(static_cast<int>(state), picture);
    return true;
}
