#pragma once
// One source of pictures: a Photo CD, a catalog disc, a stock photo library or loose PCD files.
// Image numbers run from 1 to the count; every operation answers nothing (FALSE, null, 0, empty)
// for 0 and for numbers above it. The full path of image n is m_strRoot + m_strImageFolder + its
// name. A source whose disc cannot be read still exists, with no images.
#include "pictures/CDib.h"
#include "sources/SourceHost.h"

#include <classlib/CString.h>

#include <ctime>

enum SourceKind { kindNone = 0, kindPhotoCd = 1, kindCatalog = 2, kindStockLibrary = 3, kindPcdFiles = 4 };

// What GetDiscProperty is asked for.
enum DiscProperty { propName = 0, propDate = 1, propSecondName = 2, propVolumeLabel = 3 };

class CImageSource {
public:
    virtual ~CImageSource() = default;
    virtual WORD GetImageCount() { return m_nCount; }
    // A new picture that the caller owns, or null.
    virtual CDib* GetThumbnail(WORD) { return nullptr; }
    virtual BOOL GetImageName(WORD, CString&) { return FALSE; }
    virtual int FindImage(const CString&) { return -1; }
    // Name-like properties go to `out`; the date is returned.
    virtual int GetDiscProperty(int, CString&) { return 0; }
    virtual DWORD GetImageSize(WORD) { return 0; }
    virtual long GetImageDate(WORD) { return 0; }
    virtual int SetThumbnailQuality(int) { return 0; }
    virtual CString GetGroupName(WORD) { return CString(); }
    virtual CString GetImageDescription(WORD) { return CString(); }

    int m_nKind = kindNone;
    CString m_strTypeName;
    CString m_strMainFile;
    CString m_strVolumeLabel;
    DWORD m_dwSerial = 0;
    int m_nMaxThumb = 0;
    CString m_strRoot;
    CString m_strNetName;
    CString m_strInfoFolder;
    CString m_strInfoFile;
    CString m_strImageFolder;
    WORD m_nCount = 0;

protected:
    BOOL IsValidNumber(WORD n) const { return n >= 1 && n <= m_nCount; }
    // Root, volume label and serial of `path`; returns the part of `path` below its root (with its
    // backslash), in front of which the sources put their standard folders, so that a disc copied
    // into a folder is read where it lies.
    CString SetRootOf(const CString& path);
    // Size and creation time of a file below the root, 0 when it cannot be found.
    BOOL StatBelowRoot(const CString& relative, DWORD& size, long& created) const;
    // The same for image n, at m_strImageFolder + its name.
    BOOL StatImage(WORD n, DWORD& size, long& created);
    DWORD ImageFileSize(WORD n);
    long ImageFileDate(WORD n);
};

// The disc-kind test for a path ending with a backslash: a catalog (path + "*.CLC*"), then a stock
// library (LIBRARY\MPBMP.DBF), then a Photo CD (PHOTO_CD\INFO.PCD). The kind found replaces `path`
// by the file that showed it and, when `ppSource` is given, the matching source is made there.
int DetectSource(CString& path, CImageSource** ppSource, CSourceHost& host);

// Volume label and serial number of a path's root ("" and 0 when they cannot be read).
CString GetVolumeLabel(const CString& path);
DWORD GetVolumeSerial(const CString& path);
CString RootOf(const CString& path);
