#pragma once
// The photo layout document: a thin shell that gives the framework's document operations and the
// document's commands to the layout it keeps (CPcdLayout), and gives the layout the windows it
// needs: message boxes, the status bar, the choosers, the title and the views. Making the document
// starts Burnwell; when Burnwell cannot be started the program ends with exit code 1.
#include "layout/BurnwellProxyLink.h"
#include "layout/CPcdLayout.h"

#include <classlib/CDocument.h>

#include <functional>

class CCmdUI;

// What the source pane offers the document while it shows a source.
class CSourcePaneLink {
public:
    virtual ~CSourcePaneLink() = default;
    virtual void StopPolling() = 0;
    virtual void StartPolling() = 0;
    virtual CImageMarks* Marks() = 0; // null while no source is loaded
};

class CDiderDoc : public CDocument, private CLayoutHost {
    DECLARE_DYNCREATE(CDiderDoc)
public:
    CDiderDoc();
    ~CDiderDoc() override;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    // The modified flag with a "*" after the title.
    virtual void SetModified(BOOL bModified);

    CPcdLayout& Layout() { return m_layout; }

    // Set by the panes and the frame as they come and go; null when absent.
    CSourcePaneLink* m_pSourcePane = nullptr;
    std::function<void()> m_onLayoutEmptied; // the frame forgets its layout pane
    BOOL m_bLongNames = FALSE; // the frame's long-file-names option

    void OnAboutBurnwell();
    void OnShowBurnwell();
    void OnCreateCd();
    void OnJewelCase();
    void OnEditUndo();
    void OnRenameAll();
    void OnUpdateHasImages(CCmdUI* pCmdUI);
    void OnUpdateEditUndo(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()

private:
    int ShowMessage(UINT stringId, UINT type) override;
    int ShowText(const CString& text, UINT type, UINT helpId) override;
    CString LoadString(UINT id) const override;
    void SetStatusText(const CString& text) override;
    std::unique_ptr<CSourceProgress> StartProgress(const CString& text) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void StopPolling() override;
    void StartPolling() override;
    CImageMarks* SourceMarks() override;
    BOOL LongNames() const override { return m_bLongNames; }
    long MainWindow() const override;
    BOOL ChooseCreateCd(CCreateCdChoice& choice) override;
    BOOL ChooseRenameBase(CString& base) override;
    BOOL IsModified() const override { return m_bModified; }
    void SetModifiedFlag(BOOL bModified) override { CDocument::SetModifiedFlag(bModified); }
    CString GetTitle() const override { return CDocument::GetTitle(); }
    void SetTitle(const CString& title) override { CDocument::SetTitle(title); }
    void UpdateAllViews(int hint) override;
    void SelectRange(int first, int last) override;
    void ForgetLayoutPane() override;

    CBurnwellProxyLink m_link;
    CPcdLayout m_layout;
};
