// The skinned push button: up, down, hover and disabled pictures; optionally a toggle
// (pushbutton) or repeating while held (autorepeat); clickable only where its up picture
// is not fully transparent unless told otherwise. Clicks reach the parent as WM_COMMAND.
#pragma once

#include <QStringList>
#include <map>
#include <memory>
#include <pugixml.hpp>

#include "skinning/controls/SkinControlRecord.h"
#include "skinning/controls/SkinCtrlBase.h"

enum SkinButtonState : UINT {
    kButtonUp = 0,
    kButtonDown = 1,
    kButtonHover = 2,
    kButtonDisabled = 3,
};

struct SkinButtonRecord : SkinControlRecord {
    UINT toggle = 0;
    UINT ignoreAlpha = 0;
    UINT repeatInterval = 0;  // milliseconds; 0 repeats nothing
    // The texts each state's picture draws, in drawing order.
    std::map<UINT, QStringList> stateTexts;
};

// Loads a button element (with the elements it inherits from) into the record.
void LoadButtonRecord(pugi::xml_node element, SkinButtonRecord& record);

class CSkinBtn : public CSkinCtrlBase {
public:
    CSkinBtn();
    ~CSkinBtn() override;

    // Creates a button from its skin element; null when its window cannot be made.
    static std::unique_ptr<CSkinBtn> CreateFromSkin(pugi::xml_node element, CWnd* parent);

    bool HitTest(int x, int y) override;
    void DrawControl(CDC* dc, const CRect& rect) override;

    void SetToggle(bool toggle) { m_toggle = toggle; }
    void SetRepeatInterval(UINT ms) { m_repeatInterval = ms; }
    void SetIgnoreAlpha(bool ignore) { m_ignoreAlpha = ignore; }
    bool IsPressed() const { return m_pressed; }
    bool IsChecked() const { return m_checked; }
    // The state whose picture the button shows now; nullopt when it shows none.
    std::optional<UINT> ShownState() const;

    // The texts each state's picture draws, in drawing order.
    void SetStateTexts(std::map<UINT, QStringList> texts);

    // A push button to screen readers; a toggle one is checkable, and its press clicks it.
    // Named as the screen shows it: by the first text the picture it shows draws (the up
    // picture's when that one draws none), described by the others; without such texts, a
    // framework command ("Close" for ID_APP_EXIT, "Minimize" for ID_APP_MINIMIZE) is named
    // in the chosen language. The skin's accessiblename comes before all of these.
    QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }
    QString AccessibleDescription() const override;
    void AccessibleState(QAccessible::State* state) const override;
    bool HasAccessibleAction() const override { return true; }
    void DoAccessibleAction() override { SendMessage(BM_CLICK); }

protected:
    void LateStateBitmapMade(WORD state, const DrawnTexts& texts) override;
    QString OwnAccessibleName() const override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // A push button: Enter on the focused button clicks it instead of ending the dialog.
    UINT OnGetDlgCode() override { return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    void OnTimer(UINT id) override;
    void OnEnable(bool enable) override;
    void OnCaptureChanged(CWnd* newCapture) override;

private:
    // The texts of the picture shown now, or of the up picture when it draws none.
    QStringList ShownTexts() const;
    // Tells screen readers when the picture shown draws other texts than before.
    void TellShownTexts();
    void StopRepeating();
    // Ends a press without a click: stops repeating and shows the button released.
    void AbandonPress();
    bool Counts(CPoint point);
    // A completed click: a toggle button changes its checked state, the parent hears of it.
    void Click();
    void NotifyClick(bool post);

    bool m_pressed = false;
    bool m_checked = false;
    UINT m_repeatTimer = 0;
    bool m_toggle = false;
    UINT m_repeatInterval = 0;
    bool m_ignoreAlpha = false;
    std::map<UINT, QStringList> m_stateTexts;
    QStringList m_toldTexts;  // the texts screen readers last heard of
};
