#pragma once
// What the layout needs of the program's windows, so that it runs without them: message boxes,
// the status line and its progress, the wait cursor, the source pane's disc polling and marks,
// the options, the two choosers (Create CD, Rename All), the document's title and modified flag,
// and the views. The document and its frame implement it; tests give a recording one.
#include "sources/SourceHost.h"

#include <classlib/CString.h>
#include <windows.h>

#include <memory>

class CImageMarks;

// What the Create CD chooser returns.
struct CCreateCdChoice {
    CString m_strCatalogName; // a plain 8.3 name ending with ".CLC"
    BOOL m_bGenerateCatalog = TRUE;
    CString m_strVolumeLabel;
};

class CLayoutHost {
public:
    virtual ~CLayoutHost() = default;

    // A message box of a string of the program's table; the answer (IDOK, IDYES ...).
    virtual int ShowMessage(UINT stringId, UINT type) = 0;
    // A message box of a text of its own, with a help id (0 for none).
    virtual int ShowText(const CString& text, UINT type, UINT helpId = 0) = 0;
    virtual CString LoadString(UINT id) const = 0;

    // The status line; an empty text gives its idle text.
    virtual void SetStatusText(const CString& text) = 0;
    virtual std::unique_ptr<CSourceProgress> StartProgress(const CString& text) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // The source pane's disc polling.
    virtual void StopPolling() = 0;
    virtual void StartPolling() = 0;
    // The source pane's marks of images already in the layout; null without a loaded source.
    virtual CImageMarks* SourceMarks() = 0;

    // The long-file-names option.
    virtual BOOL LongNames() const = 0;
    // The main window's handle, 0 when there is none.
    virtual long MainWindow() const = 0;

    // The Create CD dialog; FALSE on Cancel.
    virtual BOOL ChooseCreateCd(CCreateCdChoice& choice) = 0;
    // The Rename All dialog; FALSE on Cancel.
    virtual BOOL ChooseRenameBase(CString& base) = 0;

    // The framework's modified flag and the document's title.
    virtual BOOL IsModified() const = 0;
    virtual void SetModifiedFlag(BOOL bModified) = 0;
    virtual CString GetTitle() const = 0;
    virtual void SetTitle(const CString& title) = 0;

    // All views are brought up to date; `hint` (1-based) is the item to select, 0 for none.
    virtual void UpdateAllViews(int hint = 0) = 0;
    // The layout pane selects items first..last (1-based).
    virtual void SelectRange(int first, int last) = 0;
    // The main frame forgets its layout pane as the pane holding items.
    virtual void ForgetLayoutPane() = 0;
};

// The strings of the program's table that the layout uses.
enum LayoutString : UINT {
    IDS_ADD_REFUSED = 16, // "Burnwell reported an error trying to add a file."
    IDS_NO_BURNWELL = 17, // "Burnwell could not be started. ... (OLE error code 0x%08lX)."
    IDS_OLE_ERROR = 18, // "An OLE error occurred while trying to talk to Burnwell."
    IDS_TOO_BIG = 19, // "Your PCD Layout is too big to fit onto a CD. ..."
    IDS_KIND_PHOTOCD = 21, // "Kodak PhotoCD"
    IDS_KIND_CATALOG = 23, // "Marny Professional Photos"
    IDS_KIND_FILE = 25, // "PCD File"
    IDS_BAD_CATALOG_NAME = 26,
    IDS_OLE_ERROR_CODE = 28, // "... (OLE Error 0x%08lX)."
    IDS_CANT_ADD = 36, // "Can't add this image to catalog"
    IDS_JEWEL_PROGRESS = 65, // "Creating Jewel Case from PCD Layout ..."
    IDS_ADDING = 69, // "Adding "%s" image file to Pictorum Layout..."
    IDS_NAME_TAKEN = 70, // "There is already a file named "%1" in your PCD Layout. ..."
    IDS_CANT_RENAME = 71, // "Can't rename file named "%1" into "%2". ..."
    IDS_REBUILDING = 72, // "Rebuilding the PCD Layout..."
    IDS_REMOVE_JEWEL_OBJECTS = 161, // "Remove all objects from Burnwell Jewel Case Insert?"
    IDS_APP_TITLE = 57344, // "Veltrix Pictorum"
};
