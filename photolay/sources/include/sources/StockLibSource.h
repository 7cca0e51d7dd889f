#pragma once
// The stock photo library: three xBase tables in LIBRARY\ (thumbnails MPBMP, pictures MPPICT,
// series MPSERIES), pictures in VELTRIX\, shown one series of 100 records at a time.
#include "sources/ImageSource.h"

#include <xbtables/xbtables.h>

#include <vector>

class CStockLibSource : public CImageSource {
public:
    // `path` is that of LIBRARY\MPBMP.DBF.
    CStockLibSource(const CString& path, CSourceHost& host);
    ~CStockLibSource() override;

    CDib* GetThumbnail(WORD n) override;
    BOOL GetImageName(WORD n, CString& name) override;
    int GetDiscProperty(int which, CString& out) override;
    DWORD GetImageSize(WORD n) override;
    long GetImageDate(WORD n) override;
    int SetThumbnailQuality(int) override { return 0; }
    CString GetGroupName(WORD n) override;
    CString GetImageDescription(WORD n) override;

    BOOL FillSeriesCombo(CSourceCombo& combo);
    void SelectSeries(long key, CSourceCombo* pCombo);

    static constexpr std::size_t kContextBytes = 780;
    std::vector<BYTE> m_context;
    XB_TABLE* m_hThumbTable = nullptr;
    XB_TABLE* m_hSeriesTable = nullptr;
    XB_TABLE* m_hPictTable = nullptr;
    long m_tTableTime = 0;
    long m_nBase = 0;
    CString m_strSeries;

private:
    XB_CONTEXT* Context() { return reinterpret_cast<XB_CONTEXT*>(m_context.data()); }
    BOOL OpenTable(const CString& path, XB_TABLE*& table);
    BOOL GoToThumbnail(WORD n);
    CString FieldText(XB_TABLE* table, const char* name);
    // Positions the picture table on the record of image n's file number; FALSE when none matches.
    BOOL FindPicture(WORD n);

    CSourceHost& m_host;
};
