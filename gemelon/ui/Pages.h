#pragma once
// The wizard's eight pages. Each shows its picture and exchanges its controls with the wizard's
// state; the source pages choose what is copied, the recorder pages how it is recorded.
#include "CGraphicCtrl.h"
#include "CWizardPage.h"
#include "logic/SourceDisc.h"
#include <classlib/CDialog.h>

#include <classlib/CComboBox.h>
#include <classlib/CProgressCtrl.h>
#include <classlib/CStatic.h>

#include <memory>

class CGemelon;

// A page with its picture, loaded when its window is made.
class CPicturePage : public CWizardPage {
    DECLARE_DYNAMIC(CPicturePage)
public:
    CPicturePage(UINT nIDTemplate, UINT pictureId);
    BOOL OnInitDialog() override;
    CGemelon* Wizard() const;

protected:
    CGraphicCtrl m_picture;
    UINT m_nPictureId;
};

class CFirstPage : public CPicturePage {
public:
    CFirstPage();
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CString m_strVersion;
};

class CSelectSourcePage : public CPicturePage {
public:
    CSelectSourcePage();
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnWizardNext(CMarnyWizard* pWizard, int* index) override;

private:
    int m_nSource = 0;
};

class CImageFilePage : public CPicturePage {
public:
    CImageFilePage();
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnWizardNext(CMarnyWizard* pWizard, int* index) override;
    // Shows its own messages; TRUE when the file may be recorded. The path is made absolute.
    BOOL ValidateImageFile(CString& path);
    void SetImagePath(const CString& path) { m_strImagePath = path; }

protected:
    void OnSelect();

private:
    CString m_strImagePath;
    DECLARE_MESSAGE_MAP()
};

// The progress dialog of the speed test.
class CSpeedTestDlg : public CDialog {
public:
    CSpeedTestDlg() = default;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CProgressCtrl m_progress;
};

class CDiscSelectPage : public CPicturePage, public SourceDiscView {
public:
    CDiscSelectPage();
    ~CDiscSelectPage() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnWizardNext(CMarnyWizard* pWizard, int* index) override;
    BOOL OnWizardBack(CMarnyWizard* pWizard, int* index) override;
    // A poll's answer: 1 a disc whose table of contents was read, 0 none.
    void UpdateMediaState(int state);

    // What the evaluation shows.
    int Show(UINT id, LPCSTR arg, UINT type) override;
    void SetSpeedLine(const CString& text) override;
    void SetMediaLine(const CString& text) override;
    void BeginSpeedTest() override;
    void SetSpeedTestRange(int reads) override;
    void SetSpeedTestPosition(int read) override;
    void EndSpeedTest() override;

protected:
    void OnReaderChange();
    void OnRetest();
    void OnProperties();
    void FillReaderList();

private:
    std::unique_ptr<SourceDisc> Source();
    CStatic m_mediaLine;
    CStatic m_speedLine;
    CComboBox m_readerList;
    CString m_strDiscName;
    CString m_strReaderFormat;
    CString m_strUntitled;
    int m_nSpeed = 0;
    std::unique_ptr<CSpeedTestDlg> m_pTest;
    DECLARE_MESSAGE_MAP()
};

class CDiscRedbookPage : public CPicturePage {
public:
    CDiscRedbookPage();
};

class CDevSelectPage : public CPicturePage {
public:
    static constexpr UINT kRecordersNeeded = WM_USER + 200;

    CDevSelectPage();
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardNext(CMarnyWizard* pWizard, int* index) override;
    BOOL OnWizardBack(CMarnyWizard* pWizard, int* index) override;
    void FillSpeeds();
    void ShowDiscCopyGroup(int sourceMode);
    void SetBackPage(int page) { m_nBackPage = page; }

protected:
    LRESULT OnRecordersNeeded(WPARAM, LPARAM);
    void OnRecorderChange();
    void OnCopyMethod();

private:
    CComboBox m_speedList;
    CComboBox m_recorderList;
    int m_nCopyMethod = 0;
    int m_nBackPage = 2;
    BOOL m_bShownBefore = FALSE;
    DECLARE_MESSAGE_MAP()
};

class CSimulationPage : public CPicturePage {
public:
    CSimulationPage();
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    int m_nMode = -1;
    int m_nCopies = 0;

protected:
    void OnSimulateThenCreate();
    void OnOtherMode();

private:
    DECLARE_MESSAGE_MAP()
};

class CFinalPage : public CPicturePage {
public:
    CFinalPage();
};
