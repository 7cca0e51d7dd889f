#pragma once
// The caller's side of an OLE data object, such as the one a drop target is handed: asks which
// formats it offers and fetches their data.
#include <classlib/Export.h>
#include <classlib/Types.h>

#include <objidl.h>
#include <windows.h>

class CLASSLIB_API COleDataObject {
public:
    COleDataObject() = default;
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Holds the object (a held one is released first); with bAutoRelease its reference becomes ours.
    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();

    // TRUE when the object offers the format in global memory (or as lpFormatEtc describes).
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr) const;
    // The data as a global block that the caller owns and frees (GlobalFree, or DragFinish for
    // CF_HDROP); a block the object keeps for itself is copied. Null when it is not offered.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr) const;
    // The raw medium, which the caller releases with ReleaseStgMedium. FALSE when not offered.
    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr) const;

private:
    LPDATAOBJECT m_lpDataObject = nullptr;
    BOOL m_bAutoRelease = TRUE;
};
