// The dialog the window-building fuzz targets build skins into: a pop-up of the program's
// dialog class, with the style the target asks for.
#pragma once

#include "platform/Messages.h"
#include "skinning/controls/SkinDialog.h"

class CFuzzDialog : public CSkinDialog {
public:
    explicit CFuzzDialog(DWORD style = WS_POPUP) : CSkinDialog(DialogTemplate{}), m_style(style) {}
    bool Create() {
        return CreateEx(0, QStringLiteral("#32770"), QString(), m_style, CRect(0, 0, 200, 150),
                        nullptr, 0);
    }

private:
    DWORD m_style;
};
