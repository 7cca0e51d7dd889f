/*
 * Holds the data side of the document and view pair: it tracks the attached views, loads and
 * stores contents through Serialize, and asks about unsaved changes. Menu commands go through
 * DoFileSave and DoSave down to OnSaveDocument, and a derived class supplies the contents by
 * overriding Serialize and DeleteContents. The view list also governs lifetime: with m_bAutoDelete
 * set, losing the last view leads to OnCloseDocument, which ends in delete this. Code that removes
 * views or closes the document must therefore not touch it afterwards.
 */
#include <classlib/CDocTemplate.h>
#include <classlib/CFile.h>
#include <classlib/CFileDialog.h>
#include <classlib/CFrameWnd.h>
#include <classlib/CWinApp.h>
#include <classlib/MessageBox.h>

#include "FrameStrings.h"
#include "Positions.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views that outlive their document must not reach it.
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    // Frames show the new title at their next idle update.
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    char full[MAX_PATH] = {};
    LPSTR filePart = nullptr;
    if (!lpszPathName || !::GetFullPathNameA(lpszPathName, MAX_PATH, full, &filePart))
        lstrcpynA(full, lpszPathName ? lpszPathName : "", MAX_PATH);
    m_strPathName = full;
    const CString path = m_strPathName;
    // ReverseFind gives -1 when there is no separator, so the whole path becomes the title. For
    // "C:\data\a.wav" the last one is at 7 and Mid(8) gives "a.wav".
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    SetTitle(path.Mid(slash + 1));
    if (bAddToMRU)
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

POSITION CDocument::GetFirstViewPosition() const
{
    return classlib::FirstPosition(m_viewList.size());
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return classlib::NextAt(m_viewList, rPosition);
}

void CDocument::AddView(CView* pView)
{
    if (std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    const auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    // Must stay the last statement: with the last view gone this call may delete the document.
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // The last view gone: a document that only lived for its views goes too.
    if (m_viewList.empty() && m_bAutoDelete)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // The loop runs over a copy, because an OnUpdate that adds or removes a view would invalidate
    // iterators into m_viewList.
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views)
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
}

void CDocument::DeleteContents() { }

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    CFile file;
    CFileException error;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        ReportSaveLoadException(lpszPathName, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // Done only once the file is open, so a missing or locked file leaves the present contents
    // untouched.
    DeleteContents();
    try {
        CArchive archive(&file, CArchive::load);
        archive.m_pDocument = this;
        Serialize(archive);
        archive.Close();
    } catch (CException* e) {
        file.Abort();
        // Serialize may have stopped halfway; the partly read data is thrown away so that the
        // document ends up empty rather than half filled.
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        // A caught exception is released through Delete, unlike the local error object above,
        // which goes with the stack.
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    CFile file;
    CFileException error;
    if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error)) {
        ReportSaveLoadException(lpszPathName, &error, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    try {
        CArchive archive(&file, CArchive::store);
        archive.m_pDocument = this;
        Serialize(archive);
        archive.Close();
        // Closed inside the try block, so that an exception on closing is reported as a failed
        // save and the modified flag stays set.
        file.Close();
    } catch (CException* e) {
        file.Abort();
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL, UINT nIDPDefault)
{
    // Only file errors with a known cause get a message of their own; other exceptions, such as
    // one from a damaged archive, use the caller's default.
    UINT message = nIDPDefault;
    if (auto* fileError = dynamic_cast<CFileException*>(e)) {
        switch (fileError->m_cause) {
        case CFileException::fileNotFound:
            message = AFX_IDP_FILE_NOT_FOUND;
            break;
        case CFileException::badPath:
            message = AFX_IDP_FILE_BAD_PATH;
            break;
        case CFileException::accessDenied:
        case CFileException::sharingViolation:
            message = AFX_IDP_FILE_ACCESS_DENIED;
            break;
        case CFileException::diskFull:
            message = AFX_IDP_FILE_DISKFULL;
            break;
        default:
            break;
        }
    }
    AfxMessageBox(classlib::FrameString1(message, lpszPathName), MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument()
{
    // Frames first: destroying them removes the views, which must not close the document again.
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.empty()) {
        CView* view = m_viewList.front();
        CFrameWnd* frame = view->GetParentFrame();
        // The frame can be null for a view outside any frame window, so an override of
        // PreCloseFrame has to accept that.
        PreCloseFrame(frame);
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        else
            RemoveView(view);
        // A view that stayed (its window was not destroyed) is dropped from the list.
        if (!m_viewList.empty() && m_viewList.front() == view)
            RemoveView(view);
    }
    // Restored only after the loop: with the flag set, removing the last view would enter this
    // function again and delete the document twice.
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::PreCloseFrame(CFrameWnd*) { }

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    // Another frame still shows the document: closing this one loses nothing.
    for (CView* view : m_viewList)
        if (view->GetParentFrame() != pFrame)
            return TRUE;
    // Reached when the views are all in pFrame, and also when there are none.
    return SaveModified();
}

// TRUE means the caller may go on and discard the contents: nothing was modified, the user chose
// No, or the save succeeded. After Yes, a failed save or a cancelled file name prompt returns
// FALSE and so stops the close just like Cancel.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName;
    if (name.IsEmpty())
        name = m_strTitle;
    switch (AfxMessageBox(classlib::FrameString1(AFX_IDP_ASK_TO_SAVE, name), MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::DoFileSave()
{
    // INVALID_FILE_ATTRIBUTES has all bits set, the read-only bit included, so it must be ruled
    // out before that bit is tested. A file that has since vanished is thus written again under
    // its old name without a prompt.
    const DWORD attributes = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strPathName);
    // A document without a file, or whose file is read-only, asks for a name.
    if (m_strPathName.IsEmpty() || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName ? lpszPathName : "";
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (newName.IsEmpty()) {
            newName = m_strTitle;
            CString ext;
            // The template's extension is added only to a title without a dot: "Report" with
            // "*.wav" is offered as "Report.wav".
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()
                && newName.Find('.') < 0)
                newName += ext.Mid(ext.Find('.') < 0 ? 0 : ext.Find('.'));
        }
        if (!AfxGetApp()->DoPromptFileName(
                newName, 0, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName))
        return FALSE;
    // With bReplace FALSE the document keeps its own path and title.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, wParam, lParam, pResult))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, wParam, lParam, pResult);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // The document may have deleted itself when this returns.
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}
