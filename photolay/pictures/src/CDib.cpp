/*
 * Makes, stores, converts and frees packed pictures. Bytes from files, archives or memory are
 * gathered, judged by CheckPackedDib and then copied by AdoptBytes into a block of the object's
 * own, while a handle from the Photo CD library is kept in place by AdoptLibraryDib. Both finish
 * in SetPointers, which derives the bit pointer and depth from the block, so the block and
 * m_dwSize must be set first. Release ends either kind and looks at m_hLibDib to tell them apart.
 * Stretching and dithering work out their result apart from the picture, so a failure leaves the
 * old one standing.
 */
#include "pictures/CDib.h"

#include "pictures/Dither236.h"
#include "pictures/Resample.h"

#include <classlib/Exceptions.h>

#include <cstring>

IMPLEMENT_SERIAL(CDib, CObject, 0)

namespace {
constexpr WORD kStoredMagic = 0x4142; // the bytes 42 41
}

CDib::CDib() = default;

CDib::CDib(CFile* pFile, DWORD dwSize)
{
    pictures::Bytes bytes(dwSize);
    try {
        if (dwSize == 0 || dwSize > pictures::kMaxDibBytes || pFile->Read(bytes.data(), dwSize) != dwSize) {
            m_nError = errLibrary;
            return;
        }
    } catch (CException* e) {
        e->Delete();
        m_nError = errLibrary;
        return;
    }
    // Rows whose padding the writer left off are completed with zeros.
    const std::uint64_t whole = pictures::CompletedDibSize(bytes.data(), bytes.size(), bytes.size());
    // A 3 x 1 picture of 24 bits has 9 pixel bytes in a row of 12, so 49 bytes grow to 52. An
    // unusable header gives 0, which adds nothing and leaves the verdict to the check below.
    if (whole > bytes.size())
        bytes.resize(std::size_t(whole), 0);
    if (!pictures::CheckPackedDib(bytes.data(), bytes.size()))
        m_nError = errLibrary;
    else if (!AdoptBytes(bytes))
        m_nError = errMemory;
}

CDib::CDib(const CDib& other)
    : CObject()
{
    if (other.IsEmpty()) {
        m_nError = errMemory;
        return;
    }
    // The copy gets a block of its own even when the source holds one of the library's, so the two
    // can be freed in either order.
    if (!AdoptBytes(pictures::Bytes(other.m_pDib, other.m_pDib + other.m_dwSize)))
        m_nError = errMemory;
}

CDib::CDib(const void* pDib, DWORD dwSize)
{
    const auto* p = static_cast<const BYTE*>(pDib);
    if (p == nullptr || !pictures::CheckPackedDib(p, dwSize) || !AdoptBytes(pictures::Bytes(p, p + dwSize)))
        m_nError = errLibrary;
}

CDib::CDib(int nWidth, int nHeight, int nBitCount, const RGBQUAD* pColours, int nColours)
{
    if (nWidth <= 0 || nHeight <= 0 || nBitCount < 1) {
        m_nError = errDimensions;
        return;
    }
    const pictures::Bytes bytes = pictures::MakeBlankDib(nWidth, nHeight, nBitCount,
        reinterpret_cast<const std::uint8_t*>(pColours), nColours > 0 ? std::uint32_t(nColours) : 0);
    if (bytes.empty())
        m_nError = errDimensions;
    else if (!AdoptBytes(bytes))
        m_nError = errMemory;
}

CDib::CDib(HPCDOVERVIEW hOverview, WORD nImage, BOOL bPaletteDisplay)
{
    if (nImage < 1)
        nImage = 1;
    unsigned short selected = 0;
    PCDRECT rect {};
    HGLOBAL hDib = nullptr;
    // The chain stops at the first call that fails. Image and format must be set before the load;
    // after it AdoptLibraryDib answers for the handle and gives back one it refuses.
    if (PcdGetOverviewImage(hOverview, &selected) != PCD_OK
        || (selected != nImage && PcdSelectOverviewImage(hOverview, nImage) != PCD_OK)
        || PcdGetOverviewRect(hOverview, &rect) != PCD_OK
        || PcdSetOverviewFormat(hOverview, bPaletteDisplay ? PCD_FORMAT_PALETTE8 : PCD_FORMAT_RGB24) != PCD_OK
        || PcdLoadOverviewImage(hOverview, &hDib) != PCD_OK || !AdoptLibraryDib(hDib))
        m_nError = errLibrary;
}

CDib::CDib(HPCDIMAGE hImage, int nResolution, int nFormat, BOOL bPaletteDisplay)
{
    int resolution = 0;
    PCDRECT rect {};
    HGLOBAL hDib = nullptr;
    // The resolution is settled before the rectangle is asked for, because that rectangle is
    // handed to PcdLoadImage below.
    if (PcdGetResolution(hImage, &resolution) != PCD_OK
        || (resolution != nResolution && PcdSetResolution(hImage, nResolution) != PCD_OK)
        || PcdGetImageRect(hImage, &rect) != PCD_OK) {
        m_nError = errLibrary;
        return;
    }
    PcdSetFormat(hImage, bPaletteDisplay ? PCD_FORMAT_PALETTE8 : nFormat);
    if (PcdLoadImage(hImage, &rect, &hDib) != PCD_OK || !AdoptLibraryDib(hDib))
        m_nError = errLibrary;
}

CDib::~CDib()
{
    Release();
}

void CDib::Release()
{
    if (m_pDib != nullptr) {
        // Only the locked address is kept, so the handle is found from it, and the lock goes
        // before the block is freed.
        HGLOBAL h = GlobalHandle(m_pDib);
        GlobalUnlock(h);
        if (m_hLibDib != nullptr)
            PcdFreeDib(m_hLibDib);
        else
            GlobalFree(h);
    }
    m_pDib = nullptr;
    m_pHeader = nullptr;
    m_pInfo = nullptr;
    m_pBits = nullptr;
    // Left set, this would send the next own block to PcdFreeDib.
    m_hLibDib = nullptr;
    m_dwSize = 0;
    m_nBitCount = 0;
}

void CDib::SetPointers()
{
    m_pHeader = reinterpret_cast<BITMAPINFOHEADER*>(m_pDib);
    m_pInfo = reinterpret_cast<BITMAPINFO*>(m_pDib);
    // The check's answer is used without a test, so the block must already have passed it. With 16
    // colours of 4 bytes after a 40-byte header the rows start at 104.
    m_pBits = m_pDib + pictures::CheckPackedDib(m_pDib, m_dwSize)->bitsOffset;
    m_nBitCount = DWORD(m_pHeader->biPlanes) * m_pHeader->biBitCount;
}

// Expects the wanted size in m_dwSize. A new block is zeroed and has no header yet, so m_pBits and
// m_nBitCount are left for the caller to set.
BOOL CDib::Allocate(BOOL bResize)
{
    HGLOBAL h = nullptr;
    if (bResize && m_pDib != nullptr && m_hLibDib == nullptr) {
        HGLOBAL old = GlobalHandle(m_pDib);
        GlobalUnlock(old);
        h = GlobalReAlloc(old, m_dwSize, GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (h == nullptr)
            GlobalFree(old);
    } else {
        h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, m_dwSize);
    }
    m_pDib = h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr;
    if (m_pDib == nullptr) {
        if (h)
            GlobalFree(h);
        m_dwSize = 0;
        m_nBitCount = 0;
        m_pHeader = nullptr;
        m_pInfo = nullptr;
        m_pBits = nullptr;
        return FALSE;
    }
    m_pHeader = reinterpret_cast<BITMAPINFOHEADER*>(m_pDib);
    m_pInfo = reinterpret_cast<BITMAPINFO*>(m_pDib);
    return TRUE;
}

BOOL CDib::AdoptBytes(const pictures::Bytes& bytes)
{
    Release();
    m_dwSize = DWORD(bytes.size());
    if (!Allocate())
        return FALSE;
    std::memcpy(m_pDib, bytes.data(), bytes.size());
    SetPointers();
    return TRUE;
}

BOOL CDib::AdoptLibraryDib(HGLOBAL hDib)
{
    Release();
    if (hDib == nullptr)
        return FALSE;
    auto* p = static_cast<BYTE*>(GlobalLock(hDib));
    // GlobalSize may answer a little more than was asked for, so m_dwSize can exceed the picture's
    // own bytes.
    const DWORD size = DWORD(GlobalSize(hDib));
    if (p == nullptr || !pictures::CheckPackedDib(p, size)) {
        if (p)
            GlobalUnlock(hDib);
        PcdFreeDib(hDib);
        return FALSE;
    }
    m_pDib = p;
    m_dwSize = size;
    m_hLibDib = hDib;
    SetPointers();
    return TRUE;
}

void CDib::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kStoredMagic << m_dwSize;
        if (m_dwSize != 0)
            ar.Write(m_pDib, m_dwSize);
        return;
    }
    WORD magic = 0;
    DWORD size = 0;
    ar >> magic;
    // The magic is checked before the length is trusted for anything.
    if (magic != kStoredMagic)
        AfxThrowArchiveException(CArchiveException::badIndex);
    ar >> size;
    // A wrong magic thrown above leaves the old picture in place; from here on a failed load
    // leaves the object empty.
    Release();
    if (size == 0)
        return;
    ar.RequireLeft(size);
    pictures::Bytes bytes(size);
    ar.ReadExact(bytes.data(), size);
    if (!pictures::CheckPackedDib(bytes.data(), bytes.size()))
        AfxThrowArchiveException(CArchiveException::badIndex);
    if (!AdoptBytes(bytes))
        AfxThrowArchiveException(CArchiveException::generic);
}

HGLOBAL CDib::CopyToGlobal() const
{
    if (IsEmpty())
        return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, m_dwSize);
    void* p = h ? GlobalLock(h) : nullptr;
    if (p == nullptr) {
        if (h)
            GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p, m_pDib, m_dwSize);
    GlobalUnlock(h);
    return h;
}

BOOL CDib::WriteBitmapFile(CFile* pFile, BOOL bFileHeader) const
{
    if (IsEmpty())
        return FALSE;
    try {
        if (bFileHeader) {
            // The offset is counted within the block: 1064 for a 256-colour table after a 40-byte
            // header, which becomes 1078 in the file behind these 14 bytes.
            const auto head = pictures::BitmapFileHeader(m_dwSize, DWORD(m_pBits - m_pDib));
            pFile->Write(head.data(), UINT(head.size()));
        }
        pFile->Write(m_pDib, m_dwSize);
        pFile->Flush(); // a full disk shows here, not as a short file later
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CDib::StretchFrom(const CDib& source, pictures::ScaleProgress* pProgress)
{
    if (IsEmpty() || source.IsEmpty())
        return;
    pictures::Bytes target(m_pDib, m_pDib + m_dwSize);
    if (pictures::StretchInto(target, source.m_pDib, source.m_dwSize, pProgress))
        std::memcpy(m_pDib, target.data(), target.size());
}

CDib* CDib::MakeTransposed() const
{
    if (IsEmpty())
        return nullptr;
    const pictures::Bytes turned = pictures::MakeTurned(m_pDib, m_dwSize);
    if (turned.empty())
        return nullptr;
    auto* dib = new CDib(turned.data(), DWORD(turned.size()));
    if (dib->IsEmpty()) {
        delete dib;
        return nullptr;
    }
    return dib;
}

void CDib::DitherTo236(BOOL bAlways, BOOL bPaletteDisplay, int nFreeColours)
{
    if (IsEmpty() || (!bAlways && !bPaletteDisplay))
        return;
    const pictures::Bytes out
        = pictures::DitherTo236(m_pDib, m_dwSize, bAlways ? pictures::kDitherColours : nFreeColours);
    if (out.empty())
        return;
    CDib fresh(out.data(), DWORD(out.size()));
    if (fresh.IsEmpty())
        return;
    // Nothing of the old picture is given up until the new one is whole. Release also clears
    // m_hLibDib, so a library picture ends up as an own block.
    Release();
    // The fresh block becomes this object's own.
    m_pDib = fresh.m_pDib;
    m_dwSize = fresh.m_dwSize;
    SetPointers();
    // Without this the destructor of fresh would free the block just taken over.
    fresh.m_pDib = nullptr;
}

BOOL CDib::GetMonoColours(COLORREF& c0, COLORREF& c1) const
{
    // The entries are read as 4-byte RGBQUADs, while a table after a 12-byte core header has
    // 3-byte ones, so such pictures are turned away.
    if (IsEmpty() || m_nBitCount != 1 || m_pHeader->biSize != pictures::kInfoHeaderSize)
        return FALSE;
    const RGBQUAD* q = m_pInfo->bmiColors;
    c0 = RGB(q[0].rgbRed, q[0].rgbGreen, q[0].rgbBlue);
    c1 = RGB(q[1].rgbRed, q[1].rgbGreen, q[1].rgbBlue);
    return TRUE;
}

void CDib::SetMonoColours(COLORREF c0, COLORREF c1)
{
    if (IsEmpty() || m_nBitCount != 1 || m_pHeader->biSize != pictures::kInfoHeaderSize)
        return;
    RGBQUAD* q = m_pInfo->bmiColors;
    // COLORREF keeps red in its low byte and RGBQUAD stores blue first: RGB(255, 0, 0) goes into
    // the table as 0, 0, 255, 0.
    q[0] = RGBQUAD {GetBValue(c0), GetGValue(c0), GetRValue(c0), 0};
    q[1] = RGBQUAD {GetBValue(c1), GetGValue(c1), GetRValue(c1), 0};
}
