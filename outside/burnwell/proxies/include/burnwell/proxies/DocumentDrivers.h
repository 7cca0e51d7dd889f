#pragma once
// Automation drivers of Burnwell's objects; see BurnwellDrivers.h for what they hold and throw.
#include <classlib/COleDispatchDriver.h>

// The document object "Burnwell.Document.1", made with CreateDispatch.
class CBurnwellDocDriver : public COleDispatchDriver {
public:
    CBurnwellDocDriver() = default;
    explicit CBurnwellDocDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    void SetOwnerWindow(long hWnd);
    void ShowAbout();
    long GetSpaceRemaining();
    LPDISPATCH GetJewelCase();
    void SetVisible(BOOL bVisible);
    LPDISPATCH GetRecorders();
    void Close();
    LPDISPATCH GetLayout();
    LPDISPATCH GetFileSystem();
    void SetClientMode(BOOL bClient);
    void ClearLayout(BOOL bClear);
    BOOL RecordLayout(LPDISPATCH options);
    LPDISPATCH GetRecordSetup();
    BOOL CopyDisc(LPCSTR drive, LPCSTR discName, LPDISPATCH recorder, LPDISPATCH options);
    BOOL RecordImage(LPCSTR imagePath, LPDISPATCH recorder, LPDISPATCH options);
    BOOL PrepareRecording();
};
