#include "document/WaveDoc.h"

#include "devices/Transport.h"
#include "document/ChangeBracket.h"
#include "prefs/ResourceText.h"
#include "res/AudaxIds.h"
#include "sound/FileIdentity.h"
#include "sound/TempNames.h"

#include <classlib/CCmdUI.h>
#include <classlib/CFileDialog.h>
#include <classlib/CView.h>
#include <classlib/CWinApp.h>
#include <classlib/MessageBox.h>

#include <cstring>

IMPLEMENT_DYNCREATE(CWAVEDoc, CDocument)

BEGIN_MESSAGE_MAP(CWAVEDoc, CDocument)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSaveAs)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_COMMAND_EX(ID_EFFECT_ECHO, OnEffectCommand)
ON_COMMAND_EX(ID_EFFECT_FLANGE, OnEffectCommand)
ON_COMMAND_EX(ID_EFFECT_PITCH, OnEffectCommand)
ON_COMMAND_EX(ID_EFFECT_POPREMOVAL, OnEffectCommand)
ON_COMMAND_EX(ID_EFFECT_GRAPHICEQ, OnEffectCommand)
ON_COMMAND_EX(ID_EFFECT_FORMAT, OnEffectCommand)
ON_COMMAND_EX(ID_EFFECT_FADE, OnEffectCommand)
ON_COMMAND_EX(ID_EFFECT_INVERT, OnEffectCommand)
ON_COMMAND_EX(ID_EFFECT_DCOFFSET, OnEffectCommand)
ON_COMMAND_EX(ID_EFFECT_AMPLIFY, OnEffectCommand)
ON_UPDATE_COMMAND_UI(ID_EFFECT_ECHO, OnUpdateEffect)
ON_UPDATE_COMMAND_UI(ID_EFFECT_FLANGE, OnUpdateEffect)
ON_UPDATE_COMMAND_UI(ID_EFFECT_PITCH, OnUpdateEffect)
ON_UPDATE_COMMAND_UI(ID_EFFECT_POPREMOVAL, OnUpdateEffect)
ON_UPDATE_COMMAND_UI(ID_EFFECT_GRAPHICEQ, OnUpdateEffect)
ON_UPDATE_COMMAND_UI(ID_EFFECT_FORMAT, OnUpdateEffect)
ON_UPDATE_COMMAND_UI(ID_EFFECT_FADE, OnUpdateEffect)
ON_UPDATE_COMMAND_UI(ID_EFFECT_INVERT, OnUpdateEffect)
ON_UPDATE_COMMAND_UI(ID_EFFECT_DCOFFSET, OnUpdateEffect)
ON_UPDATE_COMMAND_UI(ID_EFFECT_AMPLIFY, OnUpdateEffect)
END_MESSAGE_MAP()

namespace {

bool FileExists(const CString& path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// The file starts as a RIFF file of form "WAVE" (whatever its chunks then hold).
bool HasWaveSignature(LPCSTR path)
{
    HANDLE file
        = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char head[12] = {};
    DWORD got = 0;
    const BOOL read = ::ReadFile(file, head, sizeof head, &got, nullptr);
    ::CloseHandle(file);
    return read && got == sizeof head && memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WAVE", 4) == 0;
}

} // namespace

CWAVEDoc::~CWAVEDoc()
{
    DeleteSequence();
}

CAppSettings& CWAVEDoc::Settings() const
{
    return GetDocHost()->GetSettings();
}

IOperationProgress& CWAVEDoc::Progress() const
{
    return GetDocHost()->GetProgress();
}

bool CWAVEDoc::IsLocked() const
{
    if (GetDocHost() && GetDocHost()->IsBusy())
        return true;
    IWaveDocView* view = GetFirstWaveView();
    return view && view->IsRecording();
}

IWaveDocView* CWAVEDoc::GetFirstWaveView() const
{
    POSITION pos = GetFirstViewPosition();
    return pos ? dynamic_cast<IWaveDocView*>(GetNextView(pos)) : nullptr;
}

CString CWAVEDoc::MakeWorkCopyName(const CString& path) const
{
    return ReserveTempName(Settings().GetWorkingDirectory(), path, LoadText(IDS_WORK_EXTENSION));
}

void CWAVEDoc::OpenWorkCopy(const CString& path)
{
    if (!Settings().GetEnableWorkCopy() || !m_pSequence->IsEditable())
        return;
    // Without a working copy the edits go straight into the user's file, as the setting off does.
    const CString name = MakeWorkCopyName(path);
    if (!name.IsEmpty())
        m_pSequence->OpenAuxFile(name, kWorkCopy, m_pSequence->m_pFormat);
}

void CWAVEDoc::DeleteSequence()
{
    delete m_pSequence;
    m_pSequence = nullptr;
}

BOOL CWAVEDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    const CAppSettings& settings = Settings();
    const CString folder = settings.GetWorkingDirectory();
    const CString base = LoadText(IDS_UNTITLED);
    CString name;
    for (int n = 1;; ++n) {
        name.Format("%s %d.wav", static_cast<LPCSTR>(base), n);
        if (!FileExists(folder + name))
            break;
    }
    const CString path = folder + name;
    m_pSequence = new CAudioSequence(path, settings.GetBlockSize(), int(settings.GetNumberOfBlocks()), settings);
    m_pSequence->AddTempFile(path);
    if (!m_pSequence->New()) {
        settings.RemoveTempFile(path);
        DeleteSequence();
        return FALSE;
    }
    OpenWorkCopy(name);
    SetTitle(name);
    m_bNewDocument = TRUE;
    return TRUE;
}

BOOL CWAVEDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    if (!CDocument::OnOpenDocument(lpszPathName))
        return FALSE;
    const CAppSettings& settings = Settings();
    m_pSequence
        = new CAudioSequence(lpszPathName, settings.GetBlockSize(), int(settings.GetNumberOfBlocks()), settings);
    if (!m_pSequence->Open()) {
        // A file that is not WAVE at all fails quietly; a WAVE file with an impossible header says so.
        DeleteSequence();
        const bool wave = HasWaveSignature(lpszPathName);
        if (wave)
            AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    OpenWorkCopy(lpszPathName);
    m_bNewDocument = FALSE;
    return TRUE;
}

void CWAVEDoc::ReportFailure(const SoundFailure& failure, BOOL saving)
{
    if (failure.IsDiskFull()) {
        AfxMessageBox(IDP_NO_DISK_SPACE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CFileException error(failure.Failed() ? failure.cause : CFileException::generic, failure.osError, failure.fileName);
    ReportSaveLoadException(failure.fileName, &error, saving, saving ? AFX_IDP_FAILED_TO_SAVE_DOC : 0);
}

void CWAVEDoc::NoteChangeOutcome()
{
    if (!m_pSequence)
        return;
    SetModifiedFlag(!m_pSequence->EqualsSavedFile());
}

BOOL CWAVEDoc::SaveInPlace()
{
    IWaveDocView* view = GetFirstWaveView();
    CChangeBracket bracket(view);
    if (m_pSequence->Save(Progress())) {
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    ReportFailure(m_pSequence->GetLastFailure(), TRUE);
    NoteChangeOutcome();
    return FALSE;
}

BOOL CWAVEDoc::SaveAsPath(const CString& path)
{
    IWaveDocView* view = GetFirstWaveView();
    // The copy replaces the file object that playback and the worker read.
    ReleaseTransport();
    CChangeBracket bracket(view);
    if (!m_pSequence->SaveAs(path, Progress())) {
        ReportFailure(m_pSequence->GetLastFailure(), TRUE);
        NoteChangeOutcome();
        return FALSE;
    }
    if (m_pSequence->m_pWorkCopy || Settings().GetEnableWorkCopy()) {
        // The old working copy belongs to the old name; the new file holds every change now.
        m_pSequence->CloseAuxFile(kWorkCopy);
        m_pSequence->EmptyCache();
        OpenWorkCopy(path);
    }
    SetModifiedFlag(m_pSequence->m_bReadOnly ? FALSE : !m_pSequence->EqualsSavedFile());
    return TRUE;
}

BOOL CWAVEDoc::OnSaveDocument(LPCSTR lpszPathName)
{
    if (!m_pSequence || IsLocked())
        return FALSE;
    if (lpszPathName && *lpszPathName && !IsSameFile(lpszPathName, m_pSequence->GetPath()))
        return SaveAsPath(lpszPathName);
    if (m_pSequence->m_bReadOnly)
        return FALSE;
    return SaveInPlace();
}

void CWAVEDoc::OnFileSave()
{
    if (!m_pSequence || IsLocked())
        return;
    if (m_strPathName.IsEmpty()) {
        OnFileSaveAs();
        return;
    }
    const CString question = LoadText(IDS_SAVE_CHANGES_TO) + m_strPathName + " ?";
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    SaveInPlace();
}

void CWAVEDoc::OnFileSaveAs()
{
    if (!m_pSequence || IsLocked())
        return;
    CString path;
    if (!PromptWavePath(FALSE, &path))
        return;
    if (IsSameFile(path, m_pSequence->GetPath())) {
        if (!m_pSequence->m_bReadOnly)
            SaveInPlace();
        return;
    }
    if (SaveAsPath(path))
        SetPathName(path);
}

void CWAVEDoc::OnEditUndo()
{
    if (!m_pSequence || !m_pSequence->m_pUndoFile || IsLocked())
        return;
    UndoResult result;
    {
        CChangeBracket bracket(GetFirstWaveView());
        result = m_pSequence->Undo(Progress());
    }
    switch (result) {
    case UndoResult::UndoFileLost:
        ReportFailure(SoundFailure::Of(CFileException::fileNotFound, ""), FALSE);
        break;
    case UndoResult::WriteFailed:
        ReportFailure(m_pSequence->GetLastFailure(), FALSE);
        break;
    default:
        break;
    }
    NoteChangeOutcome();
}

void CWAVEDoc::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bModified && m_pSequence && !m_pSequence->m_bReadOnly && !IsLocked());
}

void CWAVEDoc::OnUpdateFileSaveAs(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pSequence && !IsLocked());
}

void CWAVEDoc::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pSequence && m_pSequence->m_pUndoFile && !IsLocked());
}

BOOL CWAVEDoc::CanCloseFrame(CFrameWnd* pFrame)
{
    if (IsLocked())
        return FALSE;
    return CDocument::CanCloseFrame(pFrame);
}

void CWAVEDoc::ReleaseTransport()
{
    // Whichever view plays this sound (the clipboard's range may play from another document's view)
    // stops before the sound's file object changes or goes.
    if (IWaveDocView* view = GetFirstWaveView())
        view->StopTransport();
    if (GetDocHost() && m_pSequence)
        GetDocHost()->GetTransport().Release(*m_pSequence);
}

void CWAVEDoc::OnCloseDocument()
{
    ReleaseTransport();
    if (IWaveDocView* view = GetFirstWaveView())
        view->StopWorker();
    if (m_pSequence) {
        m_pSequence->CloseAuxFile(kWorkCopy);
        m_pSequence->Close();
        DeleteSequence();
    }
    CDocument::OnCloseDocument();
}
