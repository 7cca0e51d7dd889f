/*
 * Presents a stock picture library kept in three database tables, one series of 100 images at a
 * time. The constructor opens the tables in one shared library context, fills the host's combo box
 * with the series and picks one through SelectSeries, which sets m_nBase. Image n is thumbnail
 * record m_nBase + n, and its mpfile text is the key that FindPicture looks up in the picture
 * table. These lookups move the tables' current records, so a field must be read right after the
 * positioning it depends on.
 */
#include "sources/StockLibSource.h"

#include "sources/NameRules.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

namespace {

constexpr int kOpenSteps = 7;
constexpr long kSeriesLength = 100;

CString TrimmedRight(CString text)
{
    text.TrimRight();
    return text;
}

} // namespace

CStockLibSource::CStockLibSource(const CString& path, CSourceHost& host)
    : m_context(kContextBytes)
    , m_host(host)
{
    m_nKind = kindStockLibrary;
    struct _stat st { };
    if (_stat(path, &st) != 0)
        return;
    m_tTableTime = long(st.st_ctime);
    const std::unique_ptr<CSourceProgress> progress
        = host.StartProgress(host.LoadString(IDS_READING) + host.LoadString(IDS_STOCK_LIBRARY) + "...");
    // The host may give no progress display; the steps then do nothing.
    auto step = [&](int k) {
        if (progress)
            progress->Advance(k, kOpenSteps);
    };
    step(1);
    xbInitContext(Context());
    // The bytes after the library's own are the program's; 152 marks the context as ours.
    std::memset(m_context.data() + 716, 0, kContextBytes - 716);
    const std::uint32_t one = 1;
    std::memcpy(m_context.data() + 152, &one, sizeof one);
    step(2);
    if (!OpenTable(path, m_hThumbTable))
        return;
    // The other two tables are expected in the same folder as the given one.
    CString folder = path.Left(path.ReverseFind('\\') + 1);
    step(3);
    if (!OpenTable(folder + "MPPICT.DBF", m_hPictTable))
        return;
    step(4);
    if (!OpenTable(folder + "MPSERIES.DBF", m_hSeriesTable))
        return;

    m_strTypeName = host.LoadString(IDS_STOCK_LIBRARY);
    m_strInfoFolder = ".";
    m_strInfoFile = path;
    // The pictures lie beside LIBRARY\, at the root or in the folder that holds a copy of the disc.
    CString libraryFolder = folder.Left(folder.GetLength() - 1);
    // D:\LIBRARY has already lost its last backslash, so cutting after the one that remains gives
    // D:\.
    libraryFolder = libraryFolder.Left(libraryFolder.ReverseFind('\\') + 1);
    const CString below = SetRootOf(libraryFolder);
    m_strImageFolder = below + "VELTRIX\\";
    m_nMaxThumb = 124;
    m_nCount = WORD(kSeriesLength);

    CSourceCombo* combo = host.SourceCombo();
    // The combo is filled before a series is selected, because SelectSeries looks for its key
    // among the items.
    step(5);
    if (combo)
        FillSeriesCombo(*combo);
    step(6);
    SelectSeries(1000, combo);
    if (combo)
        combo->Show(TRUE);
}

CStockLibSource::~CStockLibSource()
{
    // Tables are closed while their context still exists. The host must outlive this object, since
    // its combo is used here.
    xbCloseAll(Context());
    xbReleaseContext(Context());
    if (CSourceCombo* combo = m_host.SourceCombo()) {
        combo->Show(FALSE);
        combo->Reset();
    }
}

BOOL CStockLibSource::OpenTable(const CString& path, XB_TABLE*& table)
{
    table = xbOpenTable(Context(), path);
    std::int32_t error = 0;
    // The library leaves its error code inside the context, which is a plain byte buffer here, so
    // the code is copied out of it.
    std::memcpy(&error, m_context.data() + XB_CONTEXT_ERROR_OFFSET, sizeof error);
    if (error != 0 || table == nullptr) {
        table = nullptr;
        m_nCount = 0;
        return FALSE;
    }
    return TRUE;
}

CString CStockLibSource::FieldText(XB_TABLE* table, const char* name)
{
    XB_FIELD* field = xbFieldByName(table, name);
    const char* text = field ? xbFieldText(field) : nullptr;
    if (text == nullptr)
        return CString();
    return CString(text, int(strnlen(text, 256)));
}

BOOL CStockLibSource::GoToThumbnail(WORD n)
{
    // On success the thumbnail table stands on the record of image n, ready for FieldText.
    return IsValidNumber(n) && m_hThumbTable && xbGoToRecord(m_hThumbTable, m_nBase + n) == XB_OK;
}

BOOL CStockLibSource::FindPicture(WORD n)
{
    if (!GoToThumbnail(n) || !m_hPictTable)
        return FALSE;
    const CString key = FieldText(m_hThumbTable, "mpfile");
    XB_TAG* tag = xbTagByName(m_hPictTable, "mpfile");
    if (tag == nullptr || xbSelectTag(m_hPictTable, tag) != XB_OK)
        return FALSE;
    // The key is cut at its first space: 1001 followed by padding is sought with length 4.
    int length = key.Find(' ');
    if (length < 0)
        length = key.GetLength();
    // Only a record whose own file number is the key describes the picture; a miss leaves the
    // table on some other record.
    if (length == 0 || xbSeekLength(m_hPictTable, key, length) != XB_OK)
        return FALSE;
    return TrimmedRight(FieldText(m_hPictTable, "mpfile")) == TrimmedRight(key);
}

CDib* CStockLibSource::GetThumbnail(WORD n)
{
    if (!GoToThumbnail(n))
        return nullptr;
    XB_FIELD* memo = xbFieldByName(m_hThumbTable, "Mpbitmp");
    const long length = memo ? xbMemoLength(memo) : 0;
    const auto* bytes = memo ? static_cast<const BYTE*>(xbMemoPointer(memo)) : nullptr;
    if (length <= 0 || bytes == nullptr) {
        // An empty memo shows an empty cell: a black picture, never uninitialised pixels.
        auto* blank = new CDib(32, 32, 24);
        if (blank->IsEmpty()) {
            delete blank;
            return nullptr;
        }
        return blank;
    }
    const long window = std::min<long>(length, 256);
    // Other bytes may come before the bitmap in the memo, so its BM mark is sought near the start,
    // and the first one found decides. The 14-byte file header is then skipped: with BM at 78 in a
    // memo of 5000 bytes, the DIB starts at 92 and has 4908 bytes.
    for (long k = 0; k + 1 < window && k <= 253; ++k) {
        if (bytes[k] != 'B' || bytes[k + 1] != 'M')
            continue;
        if (length - k - 14 <= 0)
            return nullptr;
        auto* dib = new CDib(bytes + k + 14, DWORD(length - k - 14));
        if (dib->IsEmpty()) {
            delete dib;
            return nullptr;
        }
        dib->DitherTo236(FALSE, m_host.IsPaletteDisplay());
        return dib;
    }
    return nullptr;
}

BOOL CStockLibSource::GetImageName(WORD n, CString& name)
{
    if (!GoToThumbnail(n))
        return FALSE;
    const CString file = TrimmedRight(FieldText(m_hThumbTable, "mpfile"));
    // An empty text, or one with a separator or a colon, is refused, so the result names a single
    // file and no folder.
    if (file.IsEmpty() || !sources::IsPlainEntryName(file.Str()))
        return FALSE;
    name = file + ".PCD";
    return TRUE;
}

int CStockLibSource::GetDiscProperty(int which, CString& out)
{
    if (which == propDate)
        return int(m_tTableTime);
    if (which != propName && which != propSecondName && which != propVolumeLabel)
        return 0;
    out = "VELTRIX";
    // The first record of the current series decides the name, so the answer changes with
    // SelectSeries.
    if (!m_hThumbTable || xbGoToRecord(m_hThumbTable, m_nBase + 1) != XB_OK)
        return 0;
    const CString file = TrimmedRight(FieldText(m_hThumbTable, "mpfile"));
    const int length = file.GetLength();
    if (length <= 3)
        return 0;
    // The last three characters are cut off, and the first of them is added back when it is not 0:
    // file 1200 gives the ending _1_2, and 1000 just _1.
    out = "VELTRIX_" + file.Left(length - 3);
    if (file[length - 3] != '0')
        out += CString("_") + CString(file[length - 3]);
    return 0;
}

DWORD CStockLibSource::GetImageSize(WORD n)
{
    // FindPicture has put the picture table on the right record; an absent or empty size field
    // reads as 0.
    return FindPicture(n) ? DWORD(std::atol(FieldText(m_hPictTable, "mpsize"))) : 0;
}

long CStockLibSource::GetImageDate(WORD n)
{
    return IsValidNumber(n) ? long(std::time(nullptr)) : 0;
}

CString CStockLibSource::GetGroupName(WORD)
{
    // One series is shown at a time, so the group does not depend on the image number.
    return m_strSeries;
}

CString CStockLibSource::GetImageDescription(WORD n)
{
    return FindPicture(n) ? FieldText(m_hPictTable, "mptitle") : CString();
}

BOOL CStockLibSource::FillSeriesCombo(CSourceCombo& combo)
{
    combo.Reset();
    if (!m_hSeriesTable || xbGoToTop(m_hSeriesTable) != XB_OK)
        return TRUE;
    do {
        const CString title = TrimmedRight(FieldText(m_hSeriesTable, "mstitle"));
        // The series key is stored as the item's data, where SelectSeries finds it again.
        const long key = std::atol(FieldText(m_hSeriesTable, "msseriekey"));
        if (combo.AddString(title, DWORD_PTR(key)) < 0)
            break;
    } while (xbSkip(m_hSeriesTable, 1) == XB_OK);
    return TRUE;
}

void CStockLibSource::SelectSeries(long key, CSourceCombo* pCombo)
{
    long base = 0;
    if (m_hThumbTable && xbGoToTop(m_hThumbTable) == XB_OK) {
        // The table is walked in blocks of 100, with the first record of a block standing for its
        // series. If the blocks start at 1000, 1100 and 1200, key 1200 is met after two skips with
        // base 200, so image 1 is record 201. A skip that fails falls back to base 0.
        while (std::atol(FieldText(m_hThumbTable, "mpfile")) / 100 != key / 100) {
            base += kSeriesLength;
            if (xbSkip(m_hThumbTable, kSeriesLength) != XB_OK) {
                base = 0;
                break;
            }
        }
    }
    m_nBase = base;
    // The series name stays empty when there is no combo or no item carries the key.
    m_strSeries.Empty();
    if (pCombo == nullptr)
        return;
    const int count = pCombo->GetCount();
    for (int i = 0; i < count; ++i)
        if (pCombo->GetItemData(i) == DWORD_PTR(key)) {
            pCombo->Select(i);
            m_strSeries = pCombo->GetText(i);
            break;
        }
}
