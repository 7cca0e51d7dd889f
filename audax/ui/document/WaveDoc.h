#pragma once
// A WAVE document: one sound, kept in blocks by its audio sequence, shown by waveform views.
//
// Guarantees a caller may rely on:
// - The user's recording is never lost: every failed save is shown, leaves the document modified
//   with all its changes, and cancels the close that asked for it.
// - Saving under another name (Save As, or Yes at the close prompt of an untitled sound) writes
//   the whole sound to that file; the document then lives there and the name leaves the list of
//   temporary files.
// - While a long operation runs, or the document records, nothing saves, undoes or closes it.
// User-interface thread only.
#include "document/DocumentHost.h"
#include "effects/EffectProcessor.h"
#include "effects/FormatSettings.h"
#include "sound/AudioSequence.h"

#include <classlib/CDocument.h>

class CCmdUI;

class CWAVEDoc : public CDocument {
    DECLARE_DYNCREATE(CWAVEDoc)
public:
    CWAVEDoc() = default;
    ~CWAVEDoc() override;

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    // Saves in place when the path is the sound's own file, else runs the Save As steps onto it.
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    void OnCloseDocument() override;
    BOOL CanCloseFrame(CFrameWnd* pFrame) override;
    void Serialize(CArchive&) override { }

    BOOL IsNewDocument() const { return m_bNewDocument; }
    BOOL ClearNewDocument()
    {
        m_bNewDocument = FALSE;
        return TRUE;
    }
    // The working directory + the file title of `path` + ".WRK", numbered when that name is taken.
    CString MakeWorkCopyName(const CString& path) const;
    CAudioSequence* GetSequence() const { return m_pSequence; }

    // The view that the document's changes go through: its first one.
    IWaveDocView* GetFirstWaveView() const;

    // Shows what a failed file operation of the sequence said: the disk-space message for a full
    // disk, else the file error.
    void ReportFailure(const SoundFailure& failure, BOOL saving);
    // After a change that may have ended in a failed write: modified unless the sound equals its
    // file; a reverted sound is said to the user.
    void NoteChangeOutcome();

    void OnFileSave();
    void OnFileSaveAs();
    void OnEditUndo();
    void OnUpdateFileSave(CCmdUI* pCmdUI);
    void OnUpdateFileSaveAs(CCmdUI* pCmdUI);
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    // The ten commands of the Effects menu: the effect's page in the effect sheet, then the run
    // over the selection (or the whole sound) as one undo step, or the format conversion.
    BOOL OnEffectCommand(UINT nID);
    void OnUpdateEffect(CCmdUI* pCmdUI);

    CAudioSequence* m_pSequence = nullptr;
    BOOL m_bNewDocument = FALSE;

private:
    CAppSettings& Settings() const;
    IOperationProgress& Progress() const;
    // A long operation or this document's recording keeps it from being saved or closed.
    bool IsLocked() const;
    BOOL SaveInPlace();
    BOOL SaveAsPath(const CString& path);
    void OpenWorkCopy(const CString& path);
    void DeleteSequence();
    // Stops any playback or recording that reads or writes this sound, and waits for the device.
    void ReleaseTransport();
    void RunEffectOf(EffectProcessor& processor);
    void RunConversion(const FormatSettings& target);
    DECLARE_MESSAGE_MAP()
};
