#pragma once
// The layout: the chosen images in layout order (CImageInfo, each with its small thumbnail) and one
// record a source disc they came from (CDiskInfo). Its stored form is the body of a .pcl file:
//
//   CCDcat      image count WORD, disc count WORD, total bytes DWORD, largest thumbnail WORD,
//               the disc records, the image records
//   CDiskInfo   kind WORD, label, disc name, image count WORD, date DWORD, root, info folder,
//               image folder, info file, network name (strings in the class library's form)
//   CImageInfo  disc BYTE, image WORD, name, description, size DWORD, layout name, date DWORD,
//               group, 'D' and the stored thumbnail or 'N'
//
// The catalog owns its records, except that an undo record may share them (CLayoutUndo). Loading
// trusts nothing: a disc index outside the discs, a damaged thumbnail or a short file throws
// CArchiveException and leaves the catalog empty. Totals are summed in 64 bits; the stored total
// saturates and is summed again on loading.
#include "pictures/CDib.h"
#include "sources/ImageSource.h"

#include <classlib/CArchive.h>
#include <classlib/CObject.h>
#include <classlib/CString.h>

#include <vector>

// At most this many source discs (the stored disc index is one byte) and images.
constexpr int kMaxDiscs = 256;
constexpr int kMaxImages = 65535;

// Largest thumbnail side recorded for a Photo CD.
constexpr WORD kPhotoCdThumb = 119;

class CDiskInfo : public CObject {
    DECLARE_SERIAL(CDiskInfo)
public:
    void Serialize(CArchive& ar) override;
    void Fill(CImageSource* pSource);
    // 0 when the source is this disc, else -1. A match in another drive takes the new root.
    int Matches(CImageSource* pSource);

    WORD m_nKind = 0;
    CString m_strVolumeLabel;
    CString m_strDiscName;
    WORD m_nImages = 0;
    long m_tDiscDate = 0;
    CString m_strRoot;
    CString m_strInfoFolder;
    CString m_strImageFolder;
    CString m_strInfoFile;
    CString m_strNetName;
};

class CImageInfo : public CObject {
    DECLARE_SERIAL(CImageInfo)
public:
    ~CImageInfo() override;
    void Serialize(CArchive& ar) override;
    // Takes name, size, date, group and description from the source; the thumbnail is a copy of
    // `pReady` or the source's own small one, none when the source cannot give small ones.
    void Fill(CImageSource* pSource, int nDisc, WORD nImage, const CDib* pReady);
    int IsSame(int nDisc, const CString& name) const { return (nDisc == m_nDisc && name == m_strName) ? 0 : -1; }

    BYTE m_nDisc = 0;
    WORD m_nImage = 0;
    CString m_strName;
    CString m_strDescription;
    CString m_strGroup;
    DWORD m_dwSize = 0;
    CString m_strLayoutName;
    long m_tDate = 0;
    CDib* m_pThumb = nullptr; // owned; null when there is none
};

// One mark an image number of the source pane's source, for images already in the layout.
class CImageMarks {
public:
    explicit CImageMarks(int nCount = 0) { Reset(nCount); }
    void Reset(int nCount) { m_marks.assign(std::size_t(nCount > 0 ? nCount : 0) + 1, 0); }
    // Numbers outside 1..count are ignored.
    void Set(int n, BOOL on = TRUE)
    {
        if (n >= 1 && std::size_t(n) < m_marks.size())
            m_marks[std::size_t(n)] = on ? 1 : 0;
    }
    void Clear(int n) { Set(n, FALSE); }
    BOOL Test(int n) const { return n >= 1 && std::size_t(n) < m_marks.size() && m_marks[std::size_t(n)] != 0; }
    int Count() const { return int(m_marks.size()) - 1; }

private:
    std::vector<BYTE> m_marks;
};

class CCDcat : public CObject {
    DECLARE_SERIAL(CCDcat)
public:
    CCDcat() = default;
    // Deletes the records it holds.
    ~CCDcat() override;

    void Serialize(CArchive& ar) override;

    // FALSE and no change when empty. Totals go to 0; unless `bKeepObjects` the records are
    // deleted. TRUE when there were images.
    BOOL Clear(BOOL bKeepObjects);
    // Takes over the other's counts, totals and record pointers (the records are then shared).
    void CopyFrom(const CCDcat& other);

    int FindDisc(CImageSource* pSource);
    // The new disc's index; -1 when the layout already has kMaxDiscs discs.
    int AddDisc(CImageSource* pSource);
    int FindImage(int nDisc, WORD nImage, const CString& name) const;
    // Position used; -1 when the layout is full or the disc index is not a disc of the layout.
    int InsertImage(CImageSource* pSource, int nDisc, WORD nImage, int nPosition, const CDib* pReady);
    // Takes a new record (owned from here) at a position, as InsertImage does after filling it.
    int InsertRecord(CImageInfo* pInfo, int nPosition);
    // Removes first..last (clipped to the layout); each image's name leaves Burnwell through
    // `removeFromBurnwell` when given; marks of the current disc are cleared. Returns the count.
    template<class Remove>
    int RemoveImages(
        int first, int last, CImageMarks* pMarks, int nCurrentDisc, BOOL bDeleteObjects, Remove&& removeFromBurnwell);
    void InsertImages(int first, const std::vector<CImageInfo*>& records);
    // New position, or -1 when either position is outside the layout.
    int MoveImage(int after, int position);
    // 32786 by name, 32787 by disc then number (2 discs or more), 32788 by date then number.
    void Sort(UINT command);

    int ImageCount() const { return int(m_images.size()); }
    int DiscCount() const { return int(m_discs.size()); }
    CImageInfo* Image(int position) const;
    CDiskInfo* Disc(int index) const;
    CDiskInfo* DiscOf(const CImageInfo* pInfo) const { return pInfo ? Disc(pInfo->m_nDisc) : nullptr; }
    // The source path of an image: root + image folder + name of its disc; empty without a disc.
    CString SourcePath(int position) const;

    // Sum of the images' sizes (not limited to 32 bits).
    ULONGLONG m_nTotalBytes = 0;
    WORD m_nMaxThumb = 0;
    std::vector<CDiskInfo*> m_discs;
    std::vector<CImageInfo*> m_images;

private:
    void DeleteRecords();
};

template<class Remove>
int CCDcat::RemoveImages(
    int first, int last, CImageMarks* pMarks, int nCurrentDisc, BOOL bDeleteObjects, Remove&& removeFromBurnwell)
{
    if (first < 0)
        first = 0;
    if (last >= ImageCount())
        last = ImageCount() - 1;
    if (first > last)
        return 0;
    for (int i = first; i <= last; ++i) {
        CImageInfo* pInfo = m_images[std::size_t(i)];
        removeFromBurnwell(pInfo->m_strLayoutName);
        if (pMarks && pInfo->m_nDisc == nCurrentDisc)
            pMarks->Clear(pInfo->m_nImage);
        m_nTotalBytes -= std::min<ULONGLONG>(m_nTotalBytes, pInfo->m_dwSize);
        if (bDeleteObjects)
            delete pInfo;
    }
    m_images.erase(m_images.begin() + first, m_images.begin() + last + 1);
    return last - first + 1;
}
