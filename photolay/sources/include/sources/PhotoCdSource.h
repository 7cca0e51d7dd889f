#pragma once
// A Kodak Photo CD: disc information from PHOTO_CD\INFO.PCD, thumbnails from the overview file,
// which stays open for the source's life, and images IMGnnnn.PCD in PHOTO_CD\IMAGES\.
#include "sources/ImageSource.h"

class CPhotoCdSource : public CImageSource {
public:
    // `path` is a disc's root or a folder holding a copy of the disc (ending with a backslash).
    CPhotoCdSource(const CString& path, BOOL bLargeThumbnails, CSourceHost& host);
    ~CPhotoCdSource() override;

    CDib* GetThumbnail(WORD n) override;
    BOOL GetImageName(WORD n, CString& name) override;
    int FindImage(const CString& name) override;
    int GetDiscProperty(int which, CString& out) override;
    DWORD GetImageSize(WORD n) override;
    long GetImageDate(WORD n) override;
    int SetThumbnailQuality(int resolution) override;

    PCDDISCINFO m_discInfo {};
    HPCDOVERVIEW m_hOverview = nullptr;

private:
    CSourceHost& m_host;
};
