#pragma once
// The start-up question whether the editor should become the default application for .WAV files,
// with a box that silences it for good. It decides by itself whether it is to be shown.
// Registry failures are skipped without a message: the association and the question stay as they
// were.
#include "sound/AppSettings.h"

#include <classlib/CDialog.h>

#include <string>

class CAssocDlg : public CDialog {
public:
    // `settingsKey` is the editor's key under HKEY_CURRENT_USER; tests give one of their own.
    explicit CAssocDlg(CWnd* pParent = nullptr, const char* settingsKey = kSettingsKey);

    // FALSE when the user silenced the question or ".wav" is the editor's already.
    BOOL ShouldShow() const;

    BOOL m_bDontShow = FALSE;
    int m_nChoice = 0; // 0 Yes, 1 No

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDontShow();
    void OnYes();
    void OnNo();

    DECLARE_MESSAGE_MAP()

private:
    std::string m_settingsPath;
};
