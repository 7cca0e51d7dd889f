#pragma once
// The tool bar's chooser: a sorted drop-down list through which a catalog disc is browsed by its
// images' descriptions and a stock library by series. The image sources fill it through the
// chooser interface; Tab, Return and Escape typed in it are told to the main window.
#include "sources/SourceHost.h"

#include <classlib/CComboBox.h>

// Posted to the main window for a key typed in the chooser: 1 for Escape, 2 for Tab or Return.
constexpr UINT UM_COMBOKEY = WM_USER + 15;

class CSourceComboBox : public CComboBox, public CSourceCombo {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void Reset() override { ResetContent(); }
    int AddString(const CString& text, DWORD_PTR data) override;
    int GetCount() const override { return CComboBox::GetCount(); }
    DWORD_PTR GetItemData(int index) const override;
    CString GetText(int index) const override;
    void Select(int index) override { SetCurSel(index); }
    void Show(BOOL show) override;
};
