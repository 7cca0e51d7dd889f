#include "layout/CatalogFile.h"

#include <classlib/CFile.h>
#include <classlib/Exceptions.h>

#include <cstring>
#include <memory>

namespace layout {

namespace {

constexpr std::size_t kHeaderSize = 1026;
constexpr char kImageFolder[] = "D:\\VELTRIX\\";

class Writer {
public:
    explicit Writer(std::vector<BYTE>& out)
        : m_out(out)
    {
    }
    void Tag(const char* fourCc) { Bytes(fourCc, 4); }
    void U16(unsigned v)
    {
        m_out.push_back(BYTE(v));
        m_out.push_back(BYTE(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_out.push_back(BYTE(v >> (8 * i)));
    }
    void Bytes(const void* p, std::size_t n)
    {
        if (n == 0)
            return;
        const std::size_t at = m_out.size();
        m_out.resize(at + n);
        std::memcpy(m_out.data() + at, p, n);
    }
    void Zeros(std::size_t n) { m_out.insert(m_out.end(), n, 0); }
    void PutU32At(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_out[at + std::size_t(i)] = BYTE(v >> (8 * i));
    }
    std::size_t Size() const { return m_out.size(); }

private:
    std::vector<BYTE>& m_out;
};

CString FileErrorText(CException* e)
{
    char text[512] = {};
    if (!e->GetErrorMessage(text, sizeof text))
        std::strcpy(text, "The file could not be written.");
    return CString(text);
}

// Runs `write` on a newly created file; any file error becomes FALSE and its text.
template<class Write> BOOL WriteNewFile(LPCSTR path, CString* pError, Write&& write)
{
    try {
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        write(file);
        file.Close();
        return TRUE;
    } catch (CException* e) {
        if (pError)
            *pError = FileErrorText(e);
        e->Delete();
        return FALSE;
    }
}

} // namespace

WORD DosTime(const std::tm& t)
{
    return WORD(t.tm_hour * 2048 + t.tm_min * 32 + t.tm_sec / 2);
}

WORD DosDate(const std::tm& t)
{
    return WORD((t.tm_year + 1900 - 1980) * 512 + (t.tm_mon + 1) * 32 + t.tm_mday);
}

std::vector<BYTE> CatalogHeader()
{
    std::vector<BYTE> out;
    Writer w(out);
    w.Tag("RIFF");
    w.U32(0);
    w.Tag("CLCz");
    w.Tag("cath");
    w.U32(kHeaderSize - 20);
    w.U16(88);
    w.U16(88);
    for (int i = 0; i < 6; ++i) {
        w.U16(0);
        w.U32(0);
    }
    w.U16(128);
    w.Zeros(128);
    w.U16(26);
    w.U16(32);
    for (int block = 0; block < 26; ++block) {
        w.U16(block == 3 ? 15 : 0);
        w.Zeros(30);
    }
    return out;
}

std::vector<BYTE> CatalogEntry(const CImageInfo& image, const std::tm& written)
{
    std::vector<BYTE> out;
    Writer w(out);
    const CString& name = image.m_strLayoutName;
    const unsigned n = unsigned(name.GetLength() + 2) & ~1u;
    const CDib* thumb = (image.m_pThumb && !image.m_pThumb->IsEmpty()) ? image.m_pThumb : nullptr;
    w.Tag("cate");
    w.U32(0);
    w.U16(0);
    w.U16(n);
    w.Bytes(static_cast<LPCSTR>(name), std::size_t(name.GetLength()));
    w.Zeros(n - unsigned(name.GetLength()));
    w.U16(12);
    w.Bytes(kImageFolder, sizeof kImageFolder);
    w.U32(image.m_dwSize);
    w.U16(DosTime(written));
    w.U16(DosDate(written));
    w.U32(0);
    w.U32(0);
    w.U32(24);
    if (thumb) {
        w.U32(std::uint32_t(thumb->m_pHeader->biWidth));
        w.U32(std::uint32_t(thumb->m_pHeader->biHeight));
        w.U32(std::uint32_t(thumb->m_pHeader->biPlanes * thumb->m_pHeader->biBitCount));
        w.U32(thumb->m_dwSize + 2);
        w.U16(3);
        w.Bytes(thumb->m_pDib, thumb->m_dwSize);
    } else {
        // No thumbnail: an entry of another type, which readers list without a picture.
        w.U32(0);
        w.U32(0);
        w.U32(0);
        w.U32(2);
        w.U16(0);
    }
    w.U32(0);
    w.PutU32At(4, std::uint32_t(w.Size() - 8));
    return out;
}

BOOL WriteCatalogFile(const CCDcat& cat, LPCSTR path, CString* pError)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    if (const std::tm* p = std::localtime(&now))
        local = *p;
    return WriteNewFile(path, pError, [&](CFile& file) {
        std::vector<BYTE> header = CatalogHeader();
        file.Write(header.data(), UINT(header.size()));
        std::uint64_t length = header.size();
        for (const CImageInfo* image : cat.m_images) {
            const std::vector<BYTE> entry = CatalogEntry(*image, local);
            file.Write(entry.data(), UINT(entry.size()));
            length += entry.size();
        }
        if (length - 8 > 0xFFFFFFFFull)
            AfxThrowFileException(CFileException::diskFull, -1, path);
        BYTE riffLength[4];
        for (int i = 0; i < 4; ++i)
            riffLength[i] = BYTE((length - 8) >> (8 * i));
        file.Seek(4, CFile::begin);
        file.Write(riffLength, 4);
        // A file that came out shorter than planned is not a catalog.
        if (file.GetLength() != length)
            AfxThrowFileException(CFileException::generic, -1, path);
    });
}

BOOL WriteInfoIni(const CCDcat& cat, LPCSTR path, const CString& section, CString* pError)
{
    return WriteNewFile(path, pError, [&](CFile& file) {
        CString text = "[" + section + "]\r\nCatalog=1\r\n";
        for (const CImageInfo* image : cat.m_images)
            text += image->m_strLayoutName + "=" + image->m_strDescription + "\r\n";
        file.Write(static_cast<LPCSTR>(text), UINT(text.GetLength()));
    });
}

BOOL IsValidCatalogName(const CString& name)
{
    const int length = name.GetLength();
    if (length < 5 || length > 12 || name.Right(4) != CString(".CLC"))
        return FALSE;
    const CString stem = name.Left(length - 4);
    for (int i = 0; i < stem.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(stem[i]);
        if (c <= ' ' || std::strchr("\\/:*?\"<>|.=;,+[]", c) != nullptr)
            return FALSE;
    }
    return TRUE;
}

CString VolumePatternOf(const CString& label)
{
    const int underscore = label.Find('_');
    return underscore > 0 ? label.Left(underscore) : label;
}

} // namespace layout
