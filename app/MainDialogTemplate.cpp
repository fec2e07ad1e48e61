#include "app/MainDialogTemplate.h"

#include "skinning/resources/LocalizedStrings.h"

DialogTemplate MainDialogTemplate() {
    DialogTemplate t;
    t.exStyle = WS_EX_APPWINDOW;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME;
    t.rect = CRect(0, 0, 320, 200);
    t.caption = QStringLiteral("Norvale Fitscout");
    // Hidden: it only holds the chosen language. Sorted, so it lists the language names
    // alphabetically whatever their order.
    t.items.push_back(
        {QStringLiteral("COMBOBOX"),
         IDC_LANGUAGE_COMBO,
         CRect(7, 7, 7 + 48, 7 + 30),
         WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT,
         LanguageNames()});
    return t;
}
