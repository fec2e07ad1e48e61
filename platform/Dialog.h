// Modal dialogs built from a dialog template.
#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "platform/Wnd.h"

class QEventLoop;
class CDialog;

// One control of a dialog template; the rectangle is in dialog units.
struct DialogItemTemplate {
    QString className;  // "COMBOBOX"
    UINT id = 0;
    CRect rect;
    DWORD style = 0;
    QStringList initStrings;  // the items a list control starts with
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    CRect rect;  // dialog units
    QString caption;
    std::vector<DialogItemTemplate> items;
};

// Dialog units of the template's font in pixels.
CRect MapDialogRect(const CRect& dialogUnits);

struct CDataExchange {
    CDialog* m_pDlgWnd = nullptr;
    bool m_bSaveAndValidate = false;
};

class CDialog : public CWnd {
public:
    explicit CDialog(DialogTemplate dialogTemplate, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the dialog, runs WM_INITDIALOG, gives the first tab stop the focus (unless
    // the handler answered false or put the focus in the dialog itself), shows it and runs
    // its message loop until EndDialog; then destroys the window (through the virtual
    // DestroyWindow) and answers the result given to EndDialog.
    virtual int DoModal();
    void EndDialog(int result);
    bool UpdateData(bool saveAndValidate = true);

    // The dialog keys, after the windows on the way up from the focus window had their
    // turn: Escape sends IDCANCEL; Enter clicks the focus window when it is a push button
    // (DLGC_DEFPUSHBUTTON or DLGC_UNDEFPUSHBUTTON: BM_CLICK, not again while the key is
    // held) and sends IDOK otherwise; Tab and Shift+Tab move the focus to the next and
    // previous tab stop; an arrow key moves it to the nearest tab stop in its direction,
    // else on as Tab does (right and down forward). The focus moved by a key comes from
    // the keyboard (SetFocusFromKeyboard).
    // Each key is left to the focus window when its WM_GETDLGCODE (wParam the key, lParam
    // the MSG) asks for it: DLGC_WANTALLKEYS, DLGC_WANTTAB, DLGC_WANTARROWS. Characters
    // always reach the focus window (there are no mnemonics). Answers true when the
    // message was taken.
    bool IsDialogMessage(MSG* msg);
    bool PreTranslateMessage(MSG* msg) override;
    // Screen readers see a dialog named by its caption.
    QAccessible::Role AccessibleRole() const override { return QAccessible::Dialog; }
    // Keyboard navigation to the next and previous tab stop.
    void NextDlgCtrl() { MoveFocus(false); }
    void PrevDlgCtrl() { MoveFocus(true); }
    // Gives the focus to `control`, one of this dialog's windows.
    void GotoDlgCtrl(CWnd* control);

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange*) {}
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // IDOK and IDCANCEL; then the application object takes what is left.
    bool OnCmdMsg(UINT id, int code) override;

private:
    void CreateTemplateItems();
    void CenterOnScreen();
    void MoveFocus(bool back);
    void MoveFocusToward(UINT vk);
    CWnd* NearestTabStopToward(const CWnd* from, UINT vk) const;

    DialogTemplate m_template;
    CWnd* m_parentWnd;
    std::vector<std::unique_ptr<CWnd>> m_templateControls;
    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
    int m_result = -1;
};

// Binds a dialog control to its wrapper object.
template <typename T>
void DDX_Control(CDataExchange* dx, UINT id, T*& wrapper) {
    wrapper = dynamic_cast<T*>(dx->m_pDlgWnd->GetDlgItem(id));
}
