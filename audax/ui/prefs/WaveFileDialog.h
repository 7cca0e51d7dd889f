#pragma once
// The editor's Open and Save As dialogs: the system's file dialog with an Information panel on the
// selected file (rate, sample size, channels, data bytes, date and duration) and, in Open, a Preview
// button that plays the selected file through the editor's transport.
//
// CWaveFileDialog embeds the child template "OpenFile" in the Explorer-style dialog and hears its
// messages through WaveDialogHook; CWaveFileDialogNT replaces the old-style dialog with "OpenFileNT".
// Neither closes while its preview holds the device or the sequence: OK, Cancel and the window's end
// wind the preview down first.
#include "WavePreview.h"

#include <classlib/CFileDialog.h>

UINT_PTR CALLBACK WaveDialogHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The flags both dialogs start from, before the class library adds its hook.
inline constexpr DWORD kWaveDialogFlags
    = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
inline constexpr DWORD kWaveDialogNTFlags
    = OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

class CWaveFileDialog : public CFileDialog {
    DECLARE_DYNAMIC(CWaveFileDialog)
public:
    // `defExt` may be given as a pattern ("*.wav"): the system wants the bare extension.
    CWaveFileDialog(BOOL bOpenDialog, CWnd* pParent, LPCSTR filter, LPCSTR defExt, CTransport& transport,
        const CAppSettings& settings);

    // The child template's WM_NOTIFY messages, from the hook.
    virtual LRESULT OnFileNotify(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam);

    void GetSelectedPath();
    void OnPreview();
    LRESULT OnWaveOutDone(WAVEHDR* header) { return m_preview.OnWaveOutDone(header); }
    void WindDown() { m_preview.WindDown(); }
    CWavePreview& GetPreview() { return m_preview; }

    CString m_strSelPath;
    BOOL m_bOpenDialog;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnFileNameOK() override;

private:
    void UpdateInformation();

    CWavePreview m_preview;
};

class CWaveFileDialogNT : public CFileDialog {
    DECLARE_DYNAMIC(CWaveFileDialogNT)
public:
    CWaveFileDialogNT(BOOL bOpenDialog, CWnd* pParent, LPCSTR filter, LPCSTR defExt, CTransport& transport,
        const CAppSettings& settings);

    void GetListSelectionPath(int index);
    void OnPreview();
    LRESULT OnWaveOutDone(WPARAM wParam, LPARAM lParam);
    CWavePreview& GetPreview() { return m_preview; }

    CString m_strSelPath;
    BOOL m_bOpenDialog;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnLBSelChangedNotify(UINT nIDBox, UINT iCurSel, UINT nCode) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    CWavePreview m_preview;
};

// The panel's labels, set when a dialog initialises; `panel` holds the six statics.
void SetPanelLabels(HWND panel);
// The six values of the panel for a file; the old-style dialog writes its own sample-size and
// channel texts.
void ShowPanelValues(HWND panel, const WaveFileFacts& facts, bool oldStyle);

// What File Open and File Save As do: the Explorer-style dialog from Windows 4 on, else the
// old-style one. TRUE with the chosen path on OK.
BOOL RunWaveFileDialog(BOOL bOpen, CWnd* pParent, CTransport& transport, const CAppSettings& settings, CString& path);
