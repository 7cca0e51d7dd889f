/*
 * Ties a document class to the frame and view classes that show it, and creates all three together
 * when a file is opened or a new document is started. OpenDocumentFile runs in a fixed order:
 * document, frame with its views, contents, then InitialUpdateFrame, so the views get their first
 * update with the data in place. The multi-document template keeps a list of its documents, while
 * the single-document one holds a single document and loads new contents into it. Shared code
 * walks either kind through GetFirstDocPosition and GetNextDoc, and a document's m_pDocTemplate
 * points back to its template.
 */
#include <classlib/CDocTemplate.h>
#include <classlib/CFrameWnd.h>
#include <classlib/CMDIFrameWnd.h>
#include <classlib/CWinApp.h>
#include <classlib/MessageBox.h>
#include <classlib/ResourceChain.h>

#include "FrameStrings.h"
#include "Positions.h"

#include <algorithm>
#include <string>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

namespace {

bool SamePath(LPCSTR a, LPCSTR b)
{
    char fullA[MAX_PATH] = {}, fullB[MAX_PATH] = {};
    ::GetFullPathNameA(a, MAX_PATH, fullA, nullptr);
    ::GetFullPathNameA(b, MAX_PATH, fullB, nullptr);
    // Short and long spellings of one file are the same file.
    char longA[MAX_PATH] = {}, longB[MAX_PATH] = {};
    // GetLongPathNameA returns 0 for a path that does not exist; the full path then stays as it is
    // and is compared in that form.
    if (::GetLongPathNameA(fullA, longA, MAX_PATH))
        lstrcpynA(fullA, longA, MAX_PATH);
    if (::GetLongPathNameA(fullB, longB, MAX_PATH))
        lstrcpynA(fullB, longB, MAX_PATH);
    return lstrcmpiA(fullA, fullB) == 0;
}

} // namespace

CDocTemplate::CDocTemplate(
    UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource)
    , m_pDocClass(pDocClass)
    , m_pFrameClass(pFrameClass)
    , m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

// The resource string holds its fields separated by newlines, and the index counts the newlines to
// skip. In "A\nB\nC" index 1 moves begin from 0 to 2, finds the next newline at 3 and returns "B";
// the last field runs to the end. An index past the last field empties rString and returns FALSE,
// while a field that is present but empty returns TRUE, so callers test IsEmpty as well.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    const std::string all = static_cast<LPCSTR>(m_strDocStrings);
    size_t begin = 0;
    for (int i = 0; i < index; ++i) {
        begin = all.find('\n', begin);
        if (begin == std::string::npos) {
            rString.Empty();
            return FALSE;
        }
        ++begin;
    }
    const size_t end = all.find('\n', begin);
    rString = CString(all.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

// An open document with the same path wins over any match by extension, and only then is
// rpDocMatch set. A path that matches neither way still yields yesAttemptForeign, so this version
// turns no file down.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* doc = GetNextDoc(pos);
        if (!doc->GetPathName().IsEmpty() && SamePath(doc->GetPathName(), lpszPathName)) {
            rpDocMatch = doc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        // "*.wav", ".wav" or "wav" against the file's extension.
        std::string wanted = static_cast<LPCSTR>(ext);
        wanted.erase(0, wanted.find_last_of('.') == std::string::npos ? 0 : wanted.find_last_of('.'));
        const std::string path = lpszPathName;
        const size_t dot = path.find_last_of('.');
        if (dot != std::string::npos && lstrcmpiA(path.substr(dot).c_str(), wanted.c_str()) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    auto* doc = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
    if (doc)
        AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* frame = m_pFrameClass ? dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
    if (!frame)
        return nullptr;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        // A frame that failed in its creation deleted itself with its window, if it had one.
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document whose SaveModified returns FALSE; those before it have already been
// saved or given up by then, and that is not undone.
BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos)
        if (CDocument* doc = GetNextDoc(pos); doc && !doc->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    while (POSITION pos = GetFirstDocPosition()) {
        CDocument* doc = GetNextDoc(pos);
        if (!doc)
            break;
        // The document may delete itself in this call, so afterwards the pointer is only compared,
        // and used again only if the list still holds it.
        doc->OnCloseDocument();
        // A document that did not delete itself leaves the list here.
        if (GetFirstDocPosition() && GetNextDoc(pos = GetFirstDocPosition()) == doc)
            RemoveDocument(doc);
    }
}

CMultiDocTemplate::CMultiDocTemplate(
    UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    // A virtual call made in a constructor does not reach a further derived class, so this runs
    // CMultiDocTemplate's own version, which also loads the menu and accelerators.
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents may outlive the template, and their destructor calls RemoveDocument through this
    // pointer unless it is null.
    for (CDocument* doc : m_docList)
        doc->m_pDocTemplate = nullptr;
    // A menu that is not assigned to a window has to be destroyed by hand; tables from
    // LoadAcceleratorsA are freed by the system when the program ends.
    if (m_hMenuShared)
        ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    const LPCSTR name = MAKEINTRESOURCEA(m_nIDResource);
    if (!m_hMenuShared)
        if (const HINSTANCE hInstance = AfxFindResourceHandle(name, RT_MENU))
            m_hMenuShared = ::LoadMenuA(hInstance, name);
    if (!m_hAccelTable)
        if (const HINSTANCE hInstance = AfxFindResourceHandle(name, RT_ACCELERATOR))
            m_hAccelTable = ::LoadAcceleratorsA(hInstance, name);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return classlib::FirstPosition(m_docList.size());
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return classlib::NextAt(m_docList, rPos);
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    // CreateNewDocument has already added the document, so a second call for the same one must not
    // list it twice.
    if (std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end())
        m_docList.push_back(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty())
        name = classlib::FrameString(AFX_IDS_UNTITLED);
    // The counter is raised before use and does not go down again: with the name "Sheet" the first
    // document is "Sheet1" and the next "Sheet2", even if the first was closed in between.
    pDocument->SetTitle(name + CString(std::to_string(++m_nUntitledCount).c_str()));
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox(classlib::FrameString(AFX_IDP_FAILED_TO_CREATE_DOC));
        return nullptr;
    }
    // The frame's views own the document from here: when they go, it goes.
    const BOOL autoDelete = doc->m_bAutoDelete;
    // Should frame creation fail after a view was attached, the view's removal would empty the
    // list and the document would delete itself through OnChangedViewList. Holding the flag down
    // keeps doc valid, so that the failure branch below can delete it exactly once.
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        AfxMessageBox(classlib::FrameString(AFX_IDP_FAILED_TO_CREATE_DOC));
        delete doc;
        return nullptr;
    }
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            // Destroying the frame takes its views away, and the last one to go closes an
            // auto-deleting document. That is why doc is not deleted here and must not be used
            // afterwards.
            frame->DestroyWindow();
            return nullptr;
        }
    } else {
        CWaitCursor wait;
        if (!doc->OnOpenDocument(lpszPathName)) {
            frame->DestroyWindow();
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    // Comes after the contents are loaded and the path is set, so that the frame and views start
    // from the finished document.
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

CSingleDocTemplate::CSingleDocTemplate(
    UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    LoadTemplate();
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    if (m_pOnlyDoc)
        m_pOnlyDoc->m_pDocTemplate = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    return classlib::FirstPosition(m_pOnlyDoc ? 1 : 0);
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    // The position serves only as a yes or no here: the first call returns the document and clears
    // it, which ends the caller's loop after one pass.
    CDocument* doc = rPos ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return doc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    pDocument->SetTitle(classlib::FrameString(AFX_IDS_UNTITLED));
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (doc) {
        // The one document is reused: what it holds must be saved or given up first.
        if (!doc->SaveModified())
            return nullptr;
        // The frame is found through the first view. A document left without views gets a new
        // frame further down, just like a new document.
        if (POSITION pos = doc->GetFirstViewPosition())
            if (CView* view = doc->GetNextView(pos))
                frame = view->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        if (!doc) {
            AfxMessageBox(classlib::FrameString(AFX_IDP_FAILED_TO_CREATE_DOC));
            return nullptr;
        }
        created = true;
    }
    if (!frame) {
        const BOOL autoDelete = doc->m_bAutoDelete;
        // As in the multi-document template, the flag is held down so that a failed frame cannot
        // take the document with it before the check below.
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxMessageBox(classlib::FrameString(AFX_IDP_FAILED_TO_CREATE_DOC));
            if (created)
                delete doc;
            return nullptr;
        }
        // The one frame of a single-document program is its main window.
        if (!AfxGetApp()->m_pMainWnd)
            AfxGetApp()->m_pMainWnd = frame;
    }
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            // Only a frame made in this call is torn down on failure. When the document was
            // reused, its window stays open.
            if (created)
                frame->DestroyWindow();
            return nullptr;
        }
    } else {
        CWaitCursor wait;
        // Read before the open attempt, which may change the flag; it is put back only if starting
        // an empty document fails as well.
        const BOOL modified = doc->IsModified();
        if (!doc->OnOpenDocument(lpszPathName)) {
            if (created) {
                frame->DestroyWindow();
            } else {
                // The old contents may be gone: start again with an empty document.
                SetDefaultTitle(doc);
                if (!doc->OnNewDocument())
                    doc->SetModifiedFlag(modified);
            }
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
