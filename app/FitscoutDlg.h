// The showcase window: built from the skin's "main" window, with one tile per partner
// application. Sends the visit report when it goes away.
#pragma once

#include <QIcon>
#include <QStringList>

#include "app/GraphicsCheck.h"
#include "platform/ComboBox.h"
#include "skinning/controls/SkinDialog.h"

class CFitscoutDlg : public CSkinDialog {
public:
    // Reads this PC's display adapters.
    CFitscoutDlg();
    // With the given adapter ids instead, which decide which tiles are available.
    explicit CFitscoutDlg(AdapterIdList adapterIds);

    bool DestroyWindow() override;
    // The skin text, when the application has read the skin already; without it the
    // dialog opens the skin itself.
    void SetSkinText(const QString& text) { m_skinText = text; }

    const AdapterIdList& AdapterIds() const { return m_adapterIds; }
    const QStringList& ClickedApps() const { return m_clickedApps; }
    CComboBox* LanguageCombo() const { return m_languageCombo; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnCmdMsg(UINT id, int code) override;
    void OnPaint() override;

private:
    void SelectSavedLanguage();

    QString m_skinText;
    AdapterIdList m_adapterIds;
    QStringList m_clickedApps;  // report keys in click order
    CComboBox* m_languageCombo = nullptr;
    QIcon m_icon;
};
