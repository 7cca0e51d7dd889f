#pragma once
// The wizard frame: pages shown one at a time over a row of push buttons of its own (Back, Next,
// Yes, No, Finish, OK, Cancel, Help, as each page's mask asks), sized around the current page. A page
// may redirect Next and Back; the default push button follows the focus.
#include "CWizardPage.h"

#include <classlib/Collections.h>

// Button mask bits.
enum : unsigned {
    kWizBack = 0x80,
    kWizNext = 0x40,
    kWizYes = 0x20,
    kWizNo = 0x10,
    kWizFinish = 0x08,
    kWizOk = 0x04,
    kWizCancel = 0x02,
    kWizHelp = 0x01,
};

class CMarnyWizard : public CPropertySheet {
    DECLARE_DYNAMIC(CMarnyWizard)
public:
    CMarnyWizard(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CMarnyWizard() override;

    void AddPage(CWizardPage* pPage, unsigned buttons);
    // Shows page `index`; FALSE (and the current page stays) when the page refuses.
    BOOL SelectPage(int index);
    CWizardPage* GetPage(int index) const { return static_cast<CWizardPage*>(CPropertySheet::GetPage(index)); }
    CWizardPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
    void EnableButton(UINT id, BOOL enable);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The default push button now, or 0.
    UINT GetDefaultButtonId() const;

    virtual int OnWizardCreate();
    virtual void OnWizardPaint();
    virtual void OnBack();
    virtual void OnNext();
    virtual void OnYes();
    virtual void OnNo();
    virtual void OnFinish();

    // Whether the last index is shown.
    BOOL IsOnLastPage() const { return GetActiveIndex() == GetPageCount() - 1; }

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnPaint();
    void OnBackButton() { OnBack(); }
    void OnNextButton() { OnNext(); }
    void OnYesButton() { OnYes(); }
    void OnNoButton() { OnNo(); }
    void OnFinishButton() { OnFinish(); }
    LRESULT OnGetDefId(WPARAM, LPARAM);
    LRESULT OnKickIdle(WPARAM, LPARAM);

    BOOL CreateButtons();
    void Layout();
    void UpdateDefaultButton();
    void ApplyFocusChange(HWND from, HWND to);
    // The first visible candidate for the default button: Finish, Next, Back, OK, Cancel.
    HWND FirstDefaultCandidate() const;
    int ButtonWidth(int index) const;

    CUIntArray m_pageButtons;
    unsigned m_allButtons = 0;
    unsigned m_curButtons = 0;
    HWND m_hDefButton = nullptr;
    HWND m_hLastFocus = nullptr;
    LPCREATESTRUCT m_pCreate = nullptr;

    DECLARE_MESSAGE_MAP()
};

constexpr UINT WM_KICKIDLE = 0x036A;
