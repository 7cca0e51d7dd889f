#pragma once
// What the layout needs of Burnwell's automation server: its document, the layout folder
// "\VELTRIX" and the others, the file-system options, the record set-up and the jewel-case insert.
// The automation proxies implement it; tests give a double that keeps a folder tree.
//
// Every call may fail; a failure throws CBurnwellError, which the layout reports (message 18, or
// the server's own text where the layout says so) and survives.
#include <classlib/CString.h>
#include <windows.h>

class CBurnwellError {
public:
    CBurnwellError(SCODE scode, const CString& description, BOOL bFromServer)
        : m_scode(scode)
        , m_strDescription(description)
        , m_bFromServer(bFromServer)
    {
    }
    SCODE m_scode; // the failure's status code (transport, OLE or the server's)
    CString m_strDescription; // the server's own text, when it gave one
    BOOL m_bFromServer; // the server reported an error (as opposed to the call not reaching it)
};

class CBurnwellLink {
public:
    virtual ~CBurnwellLink() = default;

    // Starts the server's document; throws when it cannot be started.
    virtual void Start() = 0;
    // Fetches the layout (FALSE when the document has none), puts it into client mode and fetches
    // the family list.
    virtual BOOL AttachLayout() = 0;
    // Releases everything held and closes the server's document.
    virtual void Close() = 0;

    virtual void SetOwnerWindow(long hWnd) = 0;
    virtual void ShowAbout() = 0;
    virtual void SetVisible(BOOL bVisible) = 0;
    virtual long GetSpaceRemaining() = 0;
    // Empties the layout and fetches the family list again.
    virtual void ClearLayout() = 0;
    virtual BOOL PrepareRecording() = 0;
    // Records the current layout (no object is handed over).
    virtual BOOL RecordLayout() = 0;

    // Makes a folder of the layout current, creating it when absent.
    virtual BOOL SetCurrentFolder(LPCSTR folder) = 0;
    // Adds a file to the current folder in family 0 (an empty name takes the source's name).
    virtual BOOL AddFile(LPCSTR source, LPCSTR name, LPCSTR label, LPCSTR description, long size, long time, BOOL bLast)
        = 0;
    // FALSE when the folder does not exist.
    virtual BOOL RemoveFile(LPCSTR folder, LPCSTR name) = 0;
    // FALSE when the folder or the file does not exist; otherwise the new name is put.
    virtual BOOL RenameFile(LPCSTR folder, LPCSTR oldName, LPCSTR newName) = 0;
    // Nothing when the folder or the file does not exist.
    virtual void SetFileFlag(LPCSTR folder, LPCSTR name, BOOL bFlag) = 0;

    virtual CString GetFileSystemName() = 0;
    virtual void SetFileSystemName(LPCSTR name) = 0;
    virtual CString GetActiveFileSystemName() = 0;
    virtual void SetVolumeLabel(LPCSTR fileSystem, LPCSTR label) = 0;
    virtual void SetOriginText(LPCSTR fileSystem, LPCSTR text) = 0;
    virtual short GetNameMode(LPCSTR fileSystem) = 0;
    virtual void SetNameMode(LPCSTR fileSystem, short mode) = 0;
    // Switches 2, 3 and 6 off; value 1 to 1 and switch 4 on.
    virtual void SetRecordDefaults() = 0;

    // The jewel-case insert: fetched, page 0 selected and current.
    virtual void ConnectJewelCase() = 0;
    virtual void GetInsertOrigin(double& x, double& y) = 0;
    // Selects every object of the page and deletes the selection.
    virtual void ClearJewelPage() = 0;
    // Inserts the bitmap file as a named object, selects it, gives it the rectangle and clears the
    // selection.
    virtual void PlacePicture(LPCSTR bitmapFile, LPCSTR name, double x, double y, double width, double height) = 0;
};
