#pragma once
// The General page of the Joliet settings, and the one-page sheet that shows it. Changes reach the
// container only when the page is applied, and only when every field on it is accepted.
#include "ui/CFancyPropertySheet.h"

#include <classlib/CPropertySheet.h>

class IsoPropertyContainer;

class CJolietPropertyPage : public CPropertyPage {
    DECLARE_DYNCREATE(CJolietPropertyPage)
public:
    enum { IDD = 12003 };
    CJolietPropertyPage();

    void SetContainer(IsoPropertyContainer* container) { m_container = container; }
    // Into the container; FALSE (with its message shown) when the date or the time is refused, and
    // then nothing is stored.
    BOOL ApplyToContainer();

    CString m_abstract, m_bibliography, m_copyright, m_dateText;
    int m_dateChoice, m_modeChoice, m_blockChoice;
    CString m_preparer, m_publisher, m_timeText, m_volumeLabel;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnEditUpdate();
    void OnMode1();
    void OnMode2();
    void OnBlockSize();
    void OnDateOriginal() { m_dateChoice = 0; }
    void OnDateNow() { m_dateChoice = 1; }
    void OnDateSpecific() { m_dateChoice = 2; }

    IsoPropertyContainer* m_container = nullptr;

    DECLARE_MESSAGE_MAP()
};

class CJolietPropertySheet : public CFancyPropertySheet {
    DECLARE_DYNAMIC(CJolietPropertySheet)
public:
    explicit CJolietPropertySheet(IsoPropertyContainer* container, CWnd* parent = nullptr);

    void OnOK() override;
    // "Set As Default": applied, stored as the defaults, then as OK.
    void OnApply() override;

protected:
    int OnCreate(LPCREATESTRUCT create);

    CJolietPropertyPage m_page;
    IsoPropertyContainer* m_container;

    DECLARE_MESSAGE_MAP()
};
