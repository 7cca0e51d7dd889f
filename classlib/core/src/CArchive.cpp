/*
 * Moves bytes between memory and a CFile through one buffer, in a direction fixed at construction.
 * While loading, m_nCur to m_nEnd is data read ahead but not yet taken; while storing, m_nCur
 * counts the bytes waiting to be written. Classes and objects share one run of index numbers,
 * given in order of first appearance, and later mentions are stored as a tag with that number. The
 * storing side looks numbers up in m_storeMap, the loading side in m_loadArray, so both must
 * number in the same order.
 */
#include <classlib/CArchive.h>
#include <classlib/CFile.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr WORD kNullTag = 0;
// Cannot be mistaken for a short class tag: short indexes end at 0x7FFE, so the highest such tag
// is 0xFFFE.
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// As a word, it announces that the real tag follows as a DWORD.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// Indexes stay below the class bit of the long form.
constexpr DWORD kMaxMapCount = 0x7FFFFFFE;

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile)
    , m_bLoading((nMode & load) != 0)
    , m_bNoFlushOnDelete((nMode & bNoFlushOnDelete) != 0)
{
    // A caller's buffer is used at exactly its size; a buffer of our own is never tiny.
    size_t size = static_cast<size_t>(std::max(nBufSize, 128));
    if (lpBuf && nBufSize > 0) {
        m_pBuf = static_cast<BYTE*>(lpBuf);
        size = static_cast<size_t>(nBufSize);
    } else {
        m_ownBuffer.resize(size);
        m_pBuf = m_ownBuffer.data();
    }
    m_nBufSize = size;
    // Slot 0 stands for null, so a null tag resolves like any other reference and real entries
    // start at 1.
    if (m_bLoading)
        m_loadArray.push_back({nullptr, false});
}

CArchive::~CArchive()
{
    if (m_pFile && !m_bNoFlushOnDelete) {
        try {
            Close();
        } catch (CException* e) {
            // Nothing can be reported from here; callers that must know call Close() themselves.
            e->Delete();
        }
    }
    // If Close() threw, the file pointer is still set; this drops it together with whatever is
    // left in the buffer.
    Abort();
}

void CArchive::RequireMode(bool loading) const
{
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::generic);
    if (loading != m_bLoading)
        AfxThrowArchiveException(loading ? CArchiveException::writeOnly : CArchiveException::readOnly);
}

void CArchive::FillBuffer()
{
    // Keeps what is left, then reads as much as the buffer takes.
    const size_t left = m_nEnd - m_nCur;
    // memmove, because the old and new places of the remaining bytes can overlap.
    std::memmove(m_pBuf, m_pBuf + m_nCur, left);
    m_nCur = 0;
    m_nEnd = left;
    m_nEnd += m_pFile->Read(m_pBuf + m_nEnd, static_cast<UINT>(m_nBufSize - m_nEnd));
}

// Returns fewer bytes than asked only when the file gives no more. With a 4096-byte buffer holding
// 10 unread bytes, a read of 5000 copies those 10 first, then takes the other 4990 straight from
// the file, since that is at least a buffer's worth.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    RequireMode(true);
    BYTE* out = static_cast<BYTE*>(lpBuf);
    size_t done = 0;
    while (done < nMax) {
        if (m_nCur == m_nEnd) {
            // Large reads go straight to the file once the buffer is drained.
            if (nMax - done >= m_nBufSize) {
                const UINT got = m_pFile->Read(out + done, static_cast<UINT>(nMax - done));
                if (got == 0)
                    break;
                done += got;
                continue;
            }
            FillBuffer();
            if (m_nCur == m_nEnd)
                break;
        }
        const size_t n = std::min(nMax - done, m_nEnd - m_nCur);
        std::memcpy(out + done, m_pBuf + m_nCur, n);
        m_nCur += n;
        done += n;
    }
    return static_cast<UINT>(done);
}

void CArchive::ReadExact(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    RequireMode(false);
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    if (nMax >= m_nBufSize) {
        // Bytes already buffered must reach the file before this block, or the order would change.
        Flush();
        m_pFile->Write(in, nMax);
        return;
    }
    if (m_nCur + nMax > m_nBufSize)
        Flush();
    std::memcpy(m_pBuf + m_nCur, in, nMax);
    m_nCur += nMax;
}

ULONGLONG CArchive::GetBytesLeft() const
{
    RequireMode(true);
    const ULONGLONG length = m_pFile->GetLength();
    const ULONGLONG position = m_pFile->GetPosition();
    // The file stands ahead of the archive by the unread buffer. With length 1000, position 600
    // and 100 bytes unread, 500 are left.
    return (m_nEnd - m_nCur) + (length > position ? length - position : 0);
}

void CArchive::RequireLeft(ULONGLONG nBytes) const
{
    // The buffer answers most questions without asking the file.
    if (nBytes <= m_nEnd - m_nCur && m_bLoading && m_pFile)
        return;
    if (GetBytesLeft() < nBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (m_bLoading) {
        // Gives back to the file what was read ahead, so that it stands just behind the archive.
        if (m_nEnd > m_nCur)
            m_pFile->Seek(-static_cast<LONG>(m_nEnd - m_nCur), CFile::current);
        m_nCur = m_nEnd = 0;
        return;
    }
    if (m_nCur) {
        const size_t n = m_nCur;
        // Cleared before the write, so that if Write throws, the Close() in the destructor does
        // not send the same bytes again.
        m_nCur = 0;
        m_pFile->Write(m_pBuf, static_cast<UINT>(n));
    }
}

void CArchive::Close()
{
    Flush();
    // The CFile is only let go of, not closed; reads and writes after this throw the generic
    // cause.
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pFile = nullptr;
    m_nCur = m_nEnd = 0;
}

CArchive& CArchive::operator<<(float f)
{
    std::uint32_t bits;
    // Copies the bit pattern without converting the value, so negative zero and NaN keep their
    // bits.
    std::memcpy(&bits, &f, sizeof bits);
    return WriteLE(bits);
}

CArchive& CArchive::operator<<(double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return WriteLE(bits);
}

CArchive& CArchive::operator>>(float& f)
{
    std::uint32_t bits = 0;
    ReadLE(bits);
    std::memcpy(&f, &bits, sizeof f);
    return *this;
}

CArchive& CArchive::operator>>(double& d)
{
    std::uint64_t bits = 0;
    ReadLE(bits);
    std::memcpy(&d, &bits, sizeof d);
    return *this;
}

DWORD CArchive::ReadCount()
{
    return ReadCount(1);
}

DWORD CArchive::ReadCount(UINT nMinBytesEach)
{
    WORD w = 0;
    *this >> w;
    DWORD count = w;
    if (w == 0xFFFF)
        *this >> count;
    // Checks a count from the archive before a caller sizes anything by it: 1000 elements of at
    // least 4 bytes need 4000 bytes left. The product is taken in 64 bits, so it cannot wrap.
    RequireLeft(static_cast<ULONGLONG>(count) * nMinBytesEach);
    return count;
}

void CArchive::WriteCount(DWORD dwCount)
{
    // 0xFFFF itself takes the long form, because that word marks that a DWORD follows.
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
    } else {
        *this << static_cast<WORD>(0xFFFF) << dwCount;
    }
}

DWORD CArchive::NextIndex()
{
    if (m_nMapCount >= kMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex);
    return m_nMapCount++;
}

void CArchive::WriteIndexTag(DWORD nIndex, bool isClass)
{
    // Class index 5 becomes the word 0x8005 and object index 5 the word 0x0005. Class index 40000
    // is too large for a word and becomes 0x7FFF followed by 0x80009C40.
    if (nIndex < kBigObjectTag) {
        *this << static_cast<WORD>(isClass ? (kClassTag | nIndex) : nIndex);
    } else {
        *this << kBigObjectTag << (isClass ? (kBigClassTag | nIndex) : nIndex);
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    RequireMode(false);
    if (pClassRef->m_wSchema == kNoSchema)
        AfxThrowNotSupportedException();
    const auto known = m_storeMap.find(pClassRef);
    if (known != m_storeMap.end()) {
        WriteIndexTag(known->second, true);
        return;
    }
    *this << kNewClassTag;
    pClassRef->Store(*this);
    // Numbered after its description is written, just as ReadClass enters it after loading the
    // description.
    m_storeMap.emplace(pClassRef, NextIndex());
}

void CArchive::WriteObject(const CObject* pOb)
{
    RequireMode(false);
    if (!pOb) {
        *this << kNullTag;
        return;
    }
    // Objects are known by address, so a stored object must stay alive and in place until storing
    // ends; a new object at the same address would be written as a reference to the old one.
    const auto known = m_storeMap.find(pOb);
    if (known != m_storeMap.end()) {
        WriteIndexTag(known->second, false);
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    // Entered before its data, so that references back to it from inside resolve to it.
    m_storeMap.emplace(pOb, NextIndex());
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Returns the class when the tag names one; otherwise returns null and leaves an object index, or
// 0 for null, in pObTag. A caller that passes no pObTag accepts classes only.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    RequireMode(true);
    WORD wTag = 0;
    *this >> wTag;
    // Brings both forms to the long one: 0x8005 becomes 0x80000005 and 0x0005 stays 5. The
    // new-class tag becomes 0x80007FFF, which has the class bit but no real index, so wTag is
    // tested again below.
    DWORD obTag = 0;
    if (wTag == kBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag);

    if (!(obTag & kBigClassTag)) {
        // An object reference (or null) where the caller can take one.
        if (!pObTag)
            AfxThrowArchiveException(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef = nullptr;
    UINT schema = 0;
    if (wTag == kNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &schema);
        // Classes without a stored form are never read, whatever schema the archive claims.
        if (!pClassRef || pClassRef->m_wSchema == kNoSchema)
            AfxThrowArchiveException(CArchiveException::badClass);
        if (pClassRef->m_wSchema != schema)
            AfxThrowArchiveException(CArchiveException::badSchema);
        m_loadArray.push_back({pClassRef, true});
        NextIndex();
    } else {
        const DWORD index = obTag & ~kBigClassTag;
        // The isClass test keeps an object's pointer from being cast to a class below.
        if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].isClass)
            AfxThrowArchiveException(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(m_loadArray[index].pointer);
        schema = pClassRef->m_wSchema;
    }
    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass);
    if (pSchema)
        *pSchema = schema;
    return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, nullptr, &obTag);
    if (!pClassRef) {
        // Index 0 passes here and yields the null pointer of slot 0.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass)
            AfxThrowArchiveException(CArchiveException::badIndex);
        CObject* pOb = static_cast<CObject*>(m_loadArray[obTag].pointer);
        // ReadClass checks the requested class only for class tags, so a reference to an earlier
        // object is checked here. It returns the same pointer as before, so callers must not
        // delete each result separately.
        if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass);
        return pOb;
    }
    // The load array grows by one entry for each tag read, so the archive's length bounds it.
    CObject* pOb = nullptr;
    // Turns the standard exception into the library's own kind, thrown as a pointer, which
    // handlers for CException expect.
    try {
        pOb = pClassRef->CreateObject();
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    if (!pOb)
        AfxThrowArchiveException(CArchiveException::badClass);
    // Entered before Serialize, matching WriteObject, so that references from inside resolve; they
    // receive an object that is not yet fully read.
    m_loadArray.push_back({pOb, false});
    NextIndex();
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // The half-read object was made here and no caller has it yet, so it goes; reading ends
        // here, so nothing read later can refer to it.
        m_loadArray.back().pointer = nullptr;
        delete pOb;
        throw;
    }
    return pOb;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    // Requests no particular class, so an object of any storable class is accepted; pOb keeps its
    // old value if reading throws.
    pOb = ar.ReadObject(nullptr);
    return ar;
}

// Needed beside the overload above because a pointer to const cannot bind to CObject*&.
CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}
