#pragma once
// A binary stream of values and objects over a CFile, storing or loading, little-endian.
//
// Framing of the stored form:
//   count        WORD, or WORD 0xFFFF and a DWORD when it is 0xFFFF or more
//   string       BYTE length below 0xFF; or 0xFF and a WORD below 0xFFFF; or 0xFF, 0xFFFF and a
//                DWORD; then the bytes
//   null object  WORD 0
//   new class    WORD 0xFFFF, WORD schema, WORD name length, the name, then the object's data
//   known class  WORD 0x8000 | index, then the object's data
//   known object WORD index
// Classes and objects share one index that counts from 1 in the order of their first appearance.
// From 0x7FFF on, an index is written as WORD 0x7FFF and a DWORD (with bit 31 set for a class).
//
// An archive being loaded is outside input: a count or length larger than what is left, an unknown
// class, a schema other than the class's own or a reference to an index not yet read throws
// CArchiveException before anything is allocated for it; reading past the end throws endOfFile.
// Errors of the file beneath (a failed or short write, flush or close) throw CFileException.
#include <classlib/CObject.h>
#include <classlib/Exceptions.h>
#include <memory>
#include <unordered_map>
#include <vector>

class CFile;
class CDocument;

class CLASSLIB_API CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Closes (flushing a storing archive) unless Close or Abort came first or bNoFlushOnDelete was
    // given; a failure then cannot be reported, so storing callers call Close() themselves.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsStoring() const { return !m_bLoading; }
    CFile* GetFile() const { return m_pFile; }

    // Raw bytes. Read returns how many it got (fewer only at the end of the file).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Reads exactly nCount bytes or throws endOfFile.
    void ReadExact(void* lpBuf, UINT nCount);

    // Bytes still to be read: those buffered and those left in the file.
    ULONGLONG GetBytesLeft() const;
    // Throws endOfFile unless at least nBytes are left. Loaders call it before allocating for a count.
    void RequireLeft(ULONGLONG nBytes) const;

    // Storing: hands the buffered bytes to the file (which may keep them in its own cache until it
    // is flushed or closed). Loading: moves the file back to just behind what was read.
    void Flush();
    // Flushes a storing archive and detaches from the file (which stays open).
    void Close();
    // Detaches without flushing.
    void Abort();

    // Objects and classes in the framing above. ReadObject throws badClass when the object read is
    // not of pClassRefRequested or a class derived from it (null accepts any class).
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    void WriteObject(const CObject* pOb);
    CRuntimeClass* ReadClass(
        const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr, DWORD* pObTag = nullptr);
    void WriteClass(const CRuntimeClass* pClassRef);

    // The count form above. ReadCount refuses a count of more elements than bytes are left;
    // ReadCount(n) refuses one whose elements, of at least n bytes each, cannot all be there.
    DWORD ReadCount();
    DWORD ReadCount(UINT nMinBytesEach);
    void WriteCount(DWORD dwCount);

    CArchive& operator<<(BYTE by) { return WriteLE(by); }
    CArchive& operator<<(WORD w) { return WriteLE(w); }
    CArchive& operator<<(char ch) { return WriteLE(static_cast<BYTE>(ch)); }
    CArchive& operator<<(short n) { return WriteLE(static_cast<WORD>(n)); }
    CArchive& operator<<(int n) { return WriteLE(static_cast<std::uint32_t>(n)); }
    CArchive& operator<<(UINT n) { return WriteLE(static_cast<std::uint32_t>(n)); }
#if defined(_WIN32)
    CArchive& operator<<(LONG l)
    {
        return WriteLE(static_cast<std::uint32_t>(l));
    }
    CArchive& operator<<(DWORD dw)
    {
        return WriteLE(static_cast<std::uint32_t>(dw));
    }
#endif
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);

    CArchive& operator>>(BYTE& by)
    {
        return ReadLE(by);
    }
    CArchive& operator>>(WORD& w)
    {
        return ReadLE(w);
    }
    CArchive& operator>>(char& ch)
    {
        return ReadAs<BYTE>(ch);
    }
    CArchive& operator>>(short& n)
    {
        return ReadAs<WORD>(n);
    }
    CArchive& operator>>(int& n)
    {
        return ReadAs<std::uint32_t>(n);
    }
    CArchive& operator>>(UINT& n)
    {
        return ReadAs<std::uint32_t>(n);
    }
#if defined(_WIN32)
    CArchive& operator>>(LONG& l)
    {
        return ReadAs<std::uint32_t>(l);
    }
    CArchive& operator>>(DWORD& dw)
    {
        return ReadAs<std::uint32_t>(dw);
    }
#endif
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);

    CDocument* m_pDocument = nullptr; // the document being stored or loaded, for the objects' use

private:
    template<class T> CArchive& WriteLE(T value)
    {
        BYTE bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<BYTE>(static_cast<ULONGLONG>(value) >> (8 * i));
        Write(bytes, sizeof(T));
        return *this;
    }
    template<class T> CArchive& ReadLE(T& value)
    {
        BYTE bytes[sizeof(T)];
        ReadExact(bytes, sizeof(T));
        ULONGLONG v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<ULONGLONG>(bytes[i]) << (8 * i);
        value = static_cast<T>(v);
        return *this;
    }
    template<class Stored, class T> CArchive& ReadAs(T& value)
    {
        Stored v {};
        ReadLE(v);
        value = static_cast<T>(v);
        return *this;
    }
    void RequireMode(bool loading) const;
    void FillBuffer();
    void WriteIndexTag(DWORD nIndex, bool isClass);
    DWORD NextIndex();

    CFile* m_pFile;
    bool m_bLoading;
    bool m_bNoFlushOnDelete;
    std::vector<BYTE> m_ownBuffer;
    BYTE* m_pBuf;
    size_t m_nBufSize;
    size_t m_nCur = 0; // next byte to read or the first free byte to write
    size_t m_nEnd = 0; // end of the bytes read into the buffer

    // Storing: index of each object and class already written.
    std::unordered_map<const void*, DWORD> m_storeMap;
    // Loading: what each index stands for (index 0 is the null object).
    struct LoadEntry {
        void* pointer;
        bool isClass;
    };
    std::vector<LoadEntry> m_loadArray;
    DWORD m_nMapCount = 1;
};

CLASSLIB_API CArchive& operator<<(CArchive& ar, const CObject* pOb);
CLASSLIB_API CArchive& operator>>(CArchive& ar, CObject*& pOb);
CLASSLIB_API CArchive& operator>>(CArchive& ar, const CObject*& pOb);
