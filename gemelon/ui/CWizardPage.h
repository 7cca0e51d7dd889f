#pragma once
// A page of the wizard frame: a property page that may choose the page that follows it, and that
// lets an edit field that wants Enter have it.
#include <classlib/CPropertySheet.h>

class CMarnyWizard;

class CWizardPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWizardPage)
public:
    explicit CWizardPage(UINT nIDTemplate);

    // TRUE disables Next while this page is shown.
    virtual BOOL IsLastPage();
    // Called on Next (Back) with *index holding the following (preceding) page; TRUE when the page
    // has put another index there.
    virtual BOOL OnWizardNext(CMarnyWizard* pWizard, int* index);
    virtual BOOL OnWizardBack(CMarnyWizard* pWizard, int* index);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CMarnyWizard* m_pWizard = nullptr;
};
