/*
 * Holds the catalog behind a layout: disc records, image records that refer to their disc by
 * index, a running byte total and the largest thumbnail size. Records are filled from an image
 * source or read from an archive, and the catalog deletes the ones it holds on destruction.
 * CopyFrom and Clear(TRUE) move bare pointers about without copying or deleting records, which is
 * how an undo step and the catalog hand records to each other. Disc indexes stored in images must
 * stay below the disc count, so discs are appended and not reordered.
 */
#include "layout/CCDcat.h"

#include <classlib/Exceptions.h>

#include <algorithm>
#include <cstring>
#include <memory>

IMPLEMENT_SERIAL(CDiskInfo, CObject, 0)
IMPLEMENT_SERIAL(CImageInfo, CObject, 0)
IMPLEMENT_SERIAL(CCDcat, CObject, 0)

namespace {

constexpr BYTE kThumbFollows = 'D';
constexpr BYTE kNoThumb = 'N';

// Smallest stored records: a disc of five empty strings and its fixed fields, an image of four
// empty strings, its fixed fields and a marker.
constexpr ULONGLONG kMinDiscBytes = 2 + 2 + 4 + 7;
// Disc index 1, image number 2, four empty strings at one length byte each, size 4, date 4, marker
// 1: 16 bytes.
constexpr ULONGLONG kMinImageBytes = 1 + 2 + 4 + 4 + 4 + 1;

} // namespace

// ----- CDiskInfo

void CDiskInfo::Serialize(CArchive& ar)
{
    // The loading branch must read the fields in exactly this order and with these widths, as the
    // archive stores no field names.
    if (ar.IsStoring()) {
        ar << m_nKind << m_strVolumeLabel << m_strDiscName << m_nImages << DWORD(m_tDiscDate) << m_strRoot
           << m_strInfoFolder << m_strImageFolder << m_strInfoFile << m_strNetName;
        return;
    }
    DWORD date = 0;
    ar >> m_nKind >> m_strVolumeLabel >> m_strDiscName >> m_nImages >> date >> m_strRoot >> m_strInfoFolder
        >> m_strImageFolder >> m_strInfoFile >> m_strNetName;
    m_tDiscDate = long(date);
}

void CDiskInfo::Fill(CImageSource* pSource)
{
    m_nKind = WORD(pSource->m_nKind);
    m_nImages = pSource->GetImageCount();
    CString unused;
    m_tDiscDate = pSource->GetDiscProperty(propDate, unused);
    pSource->GetDiscProperty(propVolumeLabel, m_strVolumeLabel);
    pSource->GetDiscProperty(propName, m_strDiscName);
    m_strRoot = pSource->m_strRoot;
    m_strInfoFolder = pSource->m_strInfoFolder;
    m_strInfoFile = pSource->m_strInfoFile;
    m_strImageFolder = pSource->m_strImageFolder;
    // A source without a network name leaves the recorded one as it is.
    if (!pSource->m_strNetName.IsEmpty())
        m_strNetName = pSource->m_strNetName;
}

// Returns 0 for a match and -1 otherwise. Kind, date, name and label must agree, and the image
// count too except for loose files.
int CDiskInfo::Matches(CImageSource* pSource)
{
    if (m_nKind != pSource->m_nKind)
        return -1;
    // A loose-files source counts whatever files were chosen.
    if (m_nKind != kindPcdFiles && m_nImages != pSource->GetImageCount())
        return -1;
    CString label, name;
    const long date = pSource->GetDiscProperty(propDate, label);
    label.Empty();
    pSource->GetDiscProperty(propVolumeLabel, label);
    pSource->GetDiscProperty(propName, name);
    if (date != m_tDiscDate || name != m_strDiscName || label != m_strVolumeLabel)
        return -1;
    // A match can also change this record: when the disc now has another root, for example E:
    // where D: was stored, the current root is taken over so that SourcePath finds the files. Only
    // the first characters are compared.
    if (!pSource->m_strRoot.IsEmpty() && (m_strRoot.IsEmpty() || pSource->m_strRoot[0] != m_strRoot[0]))
        m_strRoot = pSource->m_strRoot;
    return 0;
}

// ----- CImageInfo

CImageInfo::~CImageInfo()
{
    delete m_pThumb;
}

void CImageInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nDisc << m_nImage << m_strName << m_strDescription << m_dwSize << m_strLayoutName << DWORD(m_tDate)
           << m_strGroup;
        // The marker byte tells the loader whether a picture follows; an empty picture is stored
        // as none.
        if (m_pThumb && !m_pThumb->IsEmpty()) {
            ar << kThumbFollows;
            m_pThumb->Serialize(ar);
        } else {
            ar << kNoThumb;
        }
        return;
    }
    DWORD date = 0;
    BYTE marker = 0;
    ar >> m_nDisc >> m_nImage >> m_strName >> m_strDescription >> m_dwSize >> m_strLayoutName >> date >> m_strGroup
        >> marker;
    m_tDate = long(date);
    // Cleared before the marker is examined, so a throw further down leaves no dangling pointer
    // for the destructor.
    delete m_pThumb;
    m_pThumb = nullptr;
    if (marker == kNoThumb)
        return;
    if (marker != kThumbFollows)
        AfxThrowArchiveException(CArchiveException::generic);
    // Held by a smart pointer so that a throw while reading the picture frees it.
    auto thumb = std::make_unique<CDib>();
    thumb->Serialize(ar);
    // A stored empty picture is no thumbnail.
    if (!thumb->IsEmpty())
        m_pThumb = thumb.release();
}

void CImageInfo::Fill(CImageSource* pSource, int nDisc, WORD nImage, const CDib* pReady)
{
    m_nDisc = BYTE(nDisc);
    m_nImage = nImage;
    pSource->GetImageName(nImage, m_strName);
    m_dwSize = pSource->GetImageSize(nImage);
    m_tDate = pSource->GetImageDate(nImage);
    m_strGroup = pSource->GetGroupName(nImage);
    m_strDescription = pSource->GetImageDescription(nImage);
    delete m_pThumb;
    m_pThumb = nullptr;
    // When the source does not accept quality 0, the record stays without a thumbnail.
    if (pSource->SetThumbnailQuality(0) != 0)
        return;
    // A ready picture is copied, because the record deletes its own thumbnail; the one from
    // GetThumbnail is taken over as it is.
    if (pReady && !pReady->IsEmpty())
        m_pThumb = new CDib(*pReady);
    else
        m_pThumb = pSource->GetThumbnail(nImage);
    if (m_pThumb && m_pThumb->IsEmpty()) {
        delete m_pThumb;
        m_pThumb = nullptr;
    }
}

// ----- CCDcat

CCDcat::~CCDcat()
{
    DeleteRecords();
}

void CCDcat::DeleteRecords()
{
    for (auto it = m_images.rbegin(); it != m_images.rend(); ++it)
        delete *it;
    for (auto it = m_discs.rbegin(); it != m_discs.rend(); ++it)
        delete *it;
    m_images.clear();
    m_discs.clear();
}

void CCDcat::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The stored total saturates; loading sums the sizes again.
        const DWORD stored = m_nTotalBytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : DWORD(m_nTotalBytes);
        // Both counts are stored as WORDs and come before the records, since loading sizes its
        // loops by them.
        ar << WORD(m_images.size()) << WORD(m_discs.size()) << stored << m_nMaxThumb;
        for (CDiskInfo* pDisc : m_discs)
            pDisc->Serialize(ar);
        for (CImageInfo* pImage : m_images)
            pImage->Serialize(ar);
        return;
    }
    // Whatever happens below, the old contents are gone.
    DeleteRecords();
    m_nTotalBytes = 0;
    m_nMaxThumb = 0;
    WORD nImages = 0, nDiscs = 0, maxThumb = 0;
    DWORD storedTotal = 0;
    ar >> nImages >> nDiscs >> storedTotal >> maxThumb;
    // Rejects counts that the rest of the archive cannot hold, before memory is reserved for them.
    // With 2 discs and 3 images at least 2 * 15 + 3 * 16 = 78 bytes must be left.
    ar.RequireLeft(nDiscs * kMinDiscBytes + nImages * kMinImageBytes);
    std::vector<std::unique_ptr<CDiskInfo>> discs;
    std::vector<std::unique_ptr<CImageInfo>> images;
    discs.reserve(nDiscs);
    images.reserve(nImages);
    for (WORD i = 0; i < nDiscs; ++i) {
        discs.push_back(std::make_unique<CDiskInfo>());
        discs.back()->Serialize(ar);
    }
    ULONGLONG total = 0;
    for (WORD i = 0; i < nImages; ++i) {
        images.push_back(std::make_unique<CImageInfo>());
        images.back()->Serialize(ar);
        // An index at or past the disc count would later lead to a disc that does not exist.
        if (images.back()->m_nDisc >= nDiscs)
            AfxThrowArchiveException(CArchiveException::badIndex);
        total += images.back()->m_dwSize;
    }
    // The records join the catalog only when all of them were read; a throw above leaves it empty.
    for (auto& d : discs)
        m_discs.push_back(d.release());
    for (auto& im : images)
        m_images.push_back(im.release());
    m_nTotalBytes = total;
    m_nMaxThumb = maxThumb;
}

// With bKeepObjects the pointers are dropped but the records live on, so another holder must
// already have them. Returns whether there were images, so a catalog holding only discs is cleared
// and still gives FALSE.
BOOL CCDcat::Clear(BOOL bKeepObjects)
{
    if (m_images.empty() && m_discs.empty())
        return FALSE;
    const BOOL hadImages = !m_images.empty();
    m_nTotalBytes = 0;
    m_nMaxThumb = 0;
    if (bKeepObjects) {
        m_images.clear();
        m_discs.clear();
    } else {
        DeleteRecords();
    }
    return hadImages;
}

// Shallow: afterwards both catalogs point to the same records. One of them must be emptied with
// Clear(TRUE) before it is destroyed, or the records are deleted twice.
void CCDcat::CopyFrom(const CCDcat& other)
{
    m_nTotalBytes = other.m_nTotalBytes;
    m_nMaxThumb = other.m_nMaxThumb;
    m_discs = other.m_discs;
    m_images = other.m_images;
}

// Matches may update the root of the disc found, so a lookup can modify the catalog.
int CCDcat::FindDisc(CImageSource* pSource)
{
    for (std::size_t i = 0; i < m_discs.size(); ++i)
        if (m_discs[i]->Matches(pSource) == 0)
            return int(i);
    return -1;
}

int CCDcat::AddDisc(CImageSource* pSource)
{
    if (m_discs.size() >= std::size_t(kMaxDiscs))
        return -1;
    auto disc = std::make_unique<CDiskInfo>();
    disc->Fill(pSource);
    const WORD thumb = pSource->m_nKind == kindPhotoCd ? kPhotoCdThumb : WORD(pSource->m_nMaxThumb);
    if (thumb > m_nMaxThumb)
        m_nMaxThumb = thumb;
    m_discs.push_back(disc.release());
    return int(m_discs.size()) - 1;
}

// Identity is disc plus source name; the image number is not used.
int CCDcat::FindImage(int nDisc, WORD, const CString& name) const
{
    for (std::size_t i = 0; i < m_images.size(); ++i)
        if (m_images[i]->IsSame(nDisc, name) == 0)
            return int(i);
    return -1;
}

int CCDcat::InsertImage(CImageSource* pSource, int nDisc, WORD nImage, int nPosition, const CDib* pReady)
{
    if (nDisc < 0 || nDisc >= DiscCount() || ImageCount() >= kMaxImages)
        return -1;
    auto info = std::make_unique<CImageInfo>();
    info->Fill(pSource, nDisc, nImage, pReady);
    return InsertRecord(info.release(), nPosition);
}

// Takes ownership of pInfo. A negative position, or one past the last image, appends. The return
// value is the position actually used.
int CCDcat::InsertRecord(CImageInfo* pInfo, int nPosition)
{
    if (nPosition < 0 || nPosition >= ImageCount())
        nPosition = ImageCount();
    m_images.insert(m_images.begin() + nPosition, pInfo);
    m_nTotalBytes += pInfo->m_dwSize;
    return nPosition;
}

// Puts back records the caller gives up, keeping their order, and adds their sizes to the total
// again.
void CCDcat::InsertImages(int first, const std::vector<CImageInfo*>& records)
{
    first = std::clamp(first, 0, ImageCount());
    m_images.insert(m_images.begin() + first, records.begin(), records.end());
    for (CImageInfo* p : records)
        m_nTotalBytes += p->m_dwSize;
}

int CCDcat::MoveImage(int after, int position)
{
    if (position < 0 || position >= ImageCount() || after < -1 || after >= ImageCount())
        return -1;
    CImageInfo* moved = m_images[std::size_t(position)];
    // `after` is counted before the removal, and -1 means the front. Moving 3 behind 0 gives
    // target 1. Moving 1 behind 3 gives 3, because erasing 1 shifts the old image 3 down to 2.
    const int target = after < position ? after + 1 : after;
    m_images.erase(m_images.begin() + position);
    m_images.insert(m_images.begin() + target, moved);
    return target;
}

void CCDcat::Sort(UINT command)
{
    if (m_images.empty())
        return;
    switch (command) {
    case 32786:
        std::sort(m_images.begin(), m_images.end(),
            [](const CImageInfo* a, const CImageInfo* b) { return std::strcmp(a->m_strName, b->m_strName) < 0; });
        break;
    // With a single disc this order is refused and the images stay as they are.
    case 32787:
        if (m_discs.size() < 2)
            return;
        std::sort(m_images.begin(), m_images.end(), [](const CImageInfo* a, const CImageInfo* b) {
            return a->m_nDisc != b->m_nDisc ? a->m_nDisc < b->m_nDisc : a->m_nImage < b->m_nImage;
        });
        break;
    case 32788:
        std::sort(m_images.begin(), m_images.end(), [](const CImageInfo* a, const CImageInfo* b) {
            // Dates are compared unsigned, so a date of -1 sorts behind the others. Equal dates
            // fall back to the image number.
            const DWORD da = DWORD(a->m_tDate), db = DWORD(b->m_tDate);
            return da != db ? da < db : a->m_nImage < b->m_nImage;
        });
        break;
    default:
        break;
    }
}

CImageInfo* CCDcat::Image(int position) const
{
    return position >= 0 && position < ImageCount() ? m_images[std::size_t(position)] : nullptr;
}

CDiskInfo* CCDcat::Disc(int index) const
{
    return index >= 0 && index < DiscCount() ? m_discs[std::size_t(index)] : nullptr;
}

CString CCDcat::SourcePath(int position) const
{
    const CImageInfo* pInfo = Image(position);
    const CDiskInfo* pDisc = DiscOf(pInfo);
    if (!pDisc)
        return CString();
    return pDisc->m_strRoot + pDisc->m_strImageFolder + pInfo->m_strName;
}
