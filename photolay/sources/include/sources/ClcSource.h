#pragma once
// A catalog disc: the .CLC catalog at its root (or in the folder holding a copy of the disc) is read
// once into entries and stays open for thumbnails; descriptions come from UTILS\INFO.INI.
#include "sources/CatalogReader.h"
#include "sources/ImageSource.h"

#include <memory>
#include <vector>

struct CClcEntry {
    CString m_strDescription;
    sources::CatalogEntry m_entry;
};

class CClcSource : public CImageSource {
public:
    CClcSource(const CString& catalogPath, CSourceHost& host);
    ~CClcSource() override;

    CDib* GetThumbnail(WORD n) override;
    BOOL GetImageName(WORD n, CString& name) override;
    int FindImage(const CString& name) override;
    int GetDiscProperty(int which, CString& out) override;
    DWORD GetImageSize(WORD n) override;
    long GetImageDate(WORD n) override;
    CString GetImageDescription(WORD n) override;
    // Lists the nonempty descriptions with their image numbers; TRUE when any was added.
    BOOL FillDescriptionCombo(CSourceCombo& combo);

    DWORD m_dwRiffSize = 0;
    DWORD m_dwFirstChunk = 0;
    std::vector<CClcEntry> m_entries;
    long m_tCatalogTime = 0;

private:
    void ReadDescriptions(const CString& folder);

    CSourceHost& m_host;
    std::unique_ptr<sources::ByteFile> m_pFile;
};
