#pragma once
// Loose Photo CD image files below a folder (or the chosen files and folders in it), named by their
// folder relative to the root, thumbnails made from the files at resolution 1.
#include "sources/ImageSource.h"

#include <set>
#include <vector>

struct CPcdFileEntry {
    CString m_strName;
    CString m_strFolder; // relative to the root, ending with a backslash, or empty
};

class CPcdFilesSource : public CImageSource {
public:
    CPcdFilesSource(const CString& folder, const std::vector<CString>& names, CSourceHost& host);

    CDib* GetThumbnail(WORD n) override;
    BOOL GetImageName(WORD n, CString& name) override;
    int FindImage(const CString& name) override;
    int GetDiscProperty(int which, CString& out) override;
    DWORD GetImageSize(WORD n) override;
    long GetImageDate(WORD n) override;
    void AddFolder(const CString& relative);

    std::vector<CPcdFileEntry> m_entries;
    CString m_strSerialText;
    long m_tDiscTime = 0;

private:
    void AddEntry(const CString& name, const CString& folder);

    CSourceHost& m_host;
    std::set<WORD> m_reported; // files whose damage has been reported once
};
