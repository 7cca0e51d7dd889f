#pragma once
// The duplication wizard: the frame with the program's eight pages, the state they fill in, the
// source reader's drive controller, Burnwell's objects, and the hand-over on Finish.
#include "CMarnyWizard.h"
#include "CSourceDropTarget.h"
#include "Pages.h"
#include "burnwell/proxies/BurnwellDrivers.h"
#include "logic/CDPlayer.h"
#include "logic/Speeds.h"

#include <memory>
#include <vector>

class CGemelon : public CMarnyWizard {
    DECLARE_DYNAMIC(CGemelon)
public:
    enum { kPageFirst, kPageSource, kPageImage, kPageDisc, kPageRedbook, kPageRecorder, kPageSimulation, kPageFinal };
    static constexpr UINT kMediaTimer = 1;

    CGemelon(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage);
    ~CGemelon() override;

    int GetSourceMode() const { return m_nSourceMode; }
    void SetSourceMode(int mode);
    const CString& GetImagePath() const { return m_strImagePath; }
    void SetImagePath(const CString& path) { m_strImagePath = path; }
    char GetDriveLetter() const { return m_chDriveLetter; }
    void SetDriveLetter(char letter) { m_chDriveLetter = letter; }
    BOOL GetDirectCopy() const { return m_bDirectCopy; }
    void SetDirectCopy(BOOL direct) { m_bDirectCopy = direct; }
    void SetDiscName(const CString& name) { m_strDiscName = name; }
    uint32_t GetReaderSpeed() const { return m_nReaderSpeed; }
    void SetReaderSpeed(uint32_t speed) { m_nReaderSpeed = speed; }
    int GetCopies() const { return m_nCopies; }
    void SetCopies(int copies) { m_nCopies = copies; }
    int GetSimulationMode() const { return m_nSimulationMode; }
    void SetSimulationMode(int mode) { m_nSimulationMode = mode; }
    void SetSelectedRecorder(CRecorderDriver* recorder) { m_pSelectedRecorder = recorder; }
    int GetSpeedCode() const { return m_nSpeedCode; }
    void SetSpeedCode(int code) { m_nSpeedCode = code; }
    void SetLastMedia(int state) { m_nLastMedia = state; }

    CRecorderDriver* GetRecorder() const { return m_pSelectedRecorder ? m_pSelectedRecorder : m_pDefaultRecorder; }
    const std::vector<std::unique_ptr<CRecorderDriver>>& GetRecorders() const { return m_recorders; }
    CRecorderDriver* GetDefaultRecorder() const { return m_pDefaultRecorder; }
    BOOL HasDocument() const { return m_pDocument != nullptr; }
    CDPlayer* GetPlayer() const { return m_pPlayer.get(); }
    CDevSelectPage& GetRecorderPage() { return m_devSelectPage; }
    CDiscSelectPage& GetDiscPage() { return m_discSelectPage; }

    void GoToPage(int index);
    void OpenSourceDrive(LPCSTR root);
    void OpenImageFile(LPCSTR path);
    BOOL Connect();
    BOOL EnumerateRecorders();
    CRecorderDriver* FindDefaultRecorder(CRecorderListDriver& list);
    void ReleaseAutomation();
    BOOL IsReaderRecorder(CRecorderDriver* recorder);
    BOOL IsReaderTooSlow() const;
    BOOL IsSpeedAllowed(int code) const;
    gemelon::CopySituation Situation() const;
    // Shows the message for an automation exception, which the caller then deletes.
    static void ReportOleError(CException* e);
    // A dropped file or drive: exactly one name counts. The handle stays the caller's.
    void HandleDroppedFiles(HDROP drop);

    int OnWizardCreate() override;
    void OnFinish() override;

protected:
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void OnDropFiles(HDROP drop);
    void FinishFailed(CException* e, bool locked);

    int m_nSourceMode = 2;
    CString m_strImagePath;
    char m_chDriveLetter = 0;
    BOOL m_bDirectCopy = TRUE;
    CString m_strDiscName;
    uint32_t m_nReaderSpeed = 0;
    int m_nCopies = 1;
    int m_nSimulationMode = 0;
    CFirstPage m_firstPage;
    CSelectSourcePage m_selectSourcePage;
    CImageFilePage m_imageFilePage;
    CDiscSelectPage m_discSelectPage;
    CDiscRedbookPage m_discRedbookPage;
    CDevSelectPage m_devSelectPage;
    CSimulationPage m_simulationPage;
    CFinalPage m_finalPage;
    std::unique_ptr<CBurnwellDocDriver> m_pDocument;
    std::vector<std::unique_ptr<CRecorderDriver>> m_recorders;
    CRecorderDriver* m_pDefaultRecorder = nullptr;
    CRecorderDriver* m_pSelectedRecorder = nullptr;
    int m_nSpeedCode = 0;
    std::unique_ptr<CSourceDropTarget> m_pDropTarget;
    std::unique_ptr<CDPlayer> m_pPlayer;
    UINT_PTR m_nTimer = 0;
    int m_nLastMedia = 0;
    BOOL m_bEnforceSafeCopies = TRUE;
    BOOL m_bRequireFasterReader = FALSE;

    DECLARE_MESSAGE_MAP()
};
