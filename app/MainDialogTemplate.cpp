#include "app/MainDialogTemplate.h"

DialogTemplate MainDialogTemplate() {
    DialogTemplate t;
    t.exStyle = WS_EX_APPWINDOW;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME;
    t.rect = CRect(0, 0, 320, 200);
    t.caption = QStringLiteral("Norvale Fitscout");
    // Hidden: it only holds the chosen language. Sorted, so it lists the names
    // alphabetically whatever the order here.
    t.items.push_back(
        {QStringLiteral("COMBOBOX"),
         IDC_LANGUAGE_COMBO,
         CRect(7, 7, 7 + 48, 7 + 30),
         WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT,
         {QStringLiteral("Chinese"), QStringLiteral("Taiwanese"), QStringLiteral("English"),
          QStringLiteral("French"), QStringLiteral("German"), QStringLiteral("Italian"),
          QStringLiteral("Japanese"), QStringLiteral("Korean"), QStringLiteral("Polish"),
          QStringLiteral("Portuguese"), QStringLiteral("Russian"), QStringLiteral("Spanish"),
          QStringLiteral("Turkish")}});
    return t;
}
