/*
 * Keeps disc titles, track titles and play lists in three tables named by a ".cdb" file, and looks
 * up the disc in m_pToc. InitTableLibrary comes first, because all objects share one library
 * context and its error code; Open or Create then fills the table handles. A handle may stay null,
 * so methods test the one they use. LookupDisc sets the disc id, seeks its record and reads the
 * titles, or takes them from an INI file and stores them in the tables. Reads and writes work on
 * the record the last seek found.
 */
#include "CAudioDatabase.h"

#include "CTrackList.h"
#include "Registration.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

IMPLEMENT_DYNAMIC(CAudioDatabase, CObject)

namespace {

// The context is allocated here as plain zeroed bytes of this size and filled by xbInitContext.
constexpr int kContextBytes = 710;
// Shared by all objects, so an error left by one is seen by the next; OpenAll clears it before
// each table.
XB_CONTEXT* g_context = nullptr;

// Columns are name, type, width and decimals, and a null name ends the list. The eight characters
// of DISK_SIG fit the output of Hex8.
const XB_FIELD_DEF kDiscFields[] = {{"DISK_SIG", 'C', 8, 0}, {"TRACKS", 'N', 3, 0}, {"TOTAL", 'C', 8, 0},
    {"ARTIST", 'C', 40, 0}, {"DISK", 'C', 40, 0}, {nullptr, 0, 0, 0}};
const XB_FIELD_DEF kTitleFields[] = {{"TRACK_SIG", 'C', 8, 0}, {"TRACK", 'N', 3, 0}, {"MODE", 'C', 3, 0},
    {"START", 'C', 8, 0}, {"LENGTH", 'C', 8, 0}, {"NAME", 'C', 40, 0}, {nullptr, 0, 0, 0}};
// One record holds 40 places of a play list, one byte each, and 13 * 8 = 104 play bits.
const XB_FIELD_DEF kPlaylistFields[] = {{"PROG_SIG", 'C', 8, 0}, {"INDEX", 'N', 3, 0}, {"EXCLUDE", 'C', 13, 0},
    {"PLAYLIST", 'C', 40, 0}, {nullptr, 0, 0, 0}};
// The first tag of a table is the one OpenAll selects, so the seek key has to match its
// expression.
const XB_TAG_DEF kDiscTags[] = {{"DISK_TAG", "DISK_SIG", "", XB_UNIQUE, 0}, {"ARTIST", "UPPER(ARTIST)", "", 0, 0},
    {"DISK", "UPPER(DISK)", "", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
// STR(TRACK,3,0) gives the number right-aligned in three characters, which is why SeekTitleRecord
// formats it with a width of 3.
const XB_TAG_DEF kTitleTags[] = {{"TRACK_TAG", "TRACK_SIG+STR(TRACK,3,0)", "", 0, 0},
    {"TRACK1", "LENGTH", "TRACK=1", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
const XB_TAG_DEF kPlaylistTags[]
    = {{"PROG_TAG", "PROG_SIG+STR(INDEX,3,0)", "", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

struct TableKind {
    const char* key; // in the ".cdb" file
    const XB_FIELD_DEF* fields;
    const XB_TAG_DEF* tags;
};
// In the order of the handles in OpenAll, which pairs the two by position.
const TableKind kTables[] = {{"CDAUDIOD", kDiscFields, kDiscTags}, {"CDAUDIOT", kTitleFields, kTitleTags},
    {"CDAUDIOP", kPlaylistFields, kPlaylistTags}};

// The width of NAME; a longer title is spread over several records.
constexpr int kTitlePart = 40;

bool FileExists(const CString& path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

CString WithoutExtension(const CString& path)
{
    const int dot = path.ReverseFind('.');
    const int slash = path.ReverseFind('\\');
    // A dot counts only after the last backslash: "C:\a.b\disc" stays whole, while "disc.dbf"
    // becomes "disc".
    return dot > slash ? path.Left(dot) : path;
}

CString Absolute(const CString& path)
{
    char full[MAX_PATH + 1] = {};
    char* name = nullptr;
    const DWORD n = GetFullPathNameA(path, MAX_PATH, full, &name);
    // The call returns 0 on failure and the size it needs when the buffer is too small; in both
    // cases the path is used as given.
    return n > 0 && n < MAX_PATH ? CString(full) : path;
}

CString Hex8(uint32_t value)
{
    CString s;
    // Padded with blanks, not zeros: 0x1A2B becomes "    1A2B". Keys are compared as text, so
    // writing and seeking have to use the same form.
    s.Format("%8lX", static_cast<unsigned long>(value));
    return s;
}

// A field's text, copied as the title database always reads text: 40 characters at most.
CString FieldText(XB_TABLE* table, const char* name, bool trim)
{
    XB_FIELD* field = xbFieldByName(table, name);
    if (!field)
        return CString();
    char text[41] = {};
    xbCopyText(text, xbFieldText(field), sizeof text);
    CString s(text);
    if (trim)
        s.TrimRight();
    return s;
}

uint32_t FieldHex(XB_TABLE* table, const char* name)
{
    XB_FIELD* field = xbFieldByName(table, name);
    if (!field)
        return 0;
    char text[9] = {};
    xbCopyText(text, xbFieldText(field), sizeof text);
    // strtoul skips the blanks Hex8 puts in front. A missing field or a text without hex digits
    // gives 0.
    return uint32_t(std::strtoul(text, nullptr, 16));
}

// A field's raw bytes (a play list holds bytes, not text) into a zeroed buffer of `size`.
void FieldBytes(XB_TABLE* table, const char* name, char* out, size_t size, size_t fieldLength)
{
    std::memset(out, 0, size);
    XB_FIELD* field = xbFieldByName(table, name);
    // Stops one byte short of the buffer, so the last byte stays 0. A missing field leaves the
    // whole buffer at zero.
    if (field)
        std::memcpy(out, xbFieldText(field), std::min(size - 1, fieldLength));
}

void Assign(XB_TABLE* table, const char* name, const char* text)
{
    if (XB_FIELD* field = xbFieldByName(table, name))
        xbAssignText(field, text);
}

// Copies a file in blocks of 512 bytes; false unless every byte arrived.
bool CopyWhole(const CString& from, const CString& to)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(from, "rb"), &std::fclose);
    if (!in)
        return false;
    std::FILE* out = std::fopen(to, "wb");
    if (!out)
        return false;
    char block[512];
    bool ok = true;
    size_t n;
    while (ok && (n = std::fread(block, 1, sizeof block, in.get())) > 0)
        ok = std::fwrite(block, 1, n, out) == n;
    ok = ok && !std::ferror(in.get()) && std::fflush(out) == 0;
    // The output is closed before ok is looked at, so it is closed after a failure too. The result
    // of fclose counts because the last bytes may fail to be written there.
    return std::fclose(out) == 0 && ok;
}

} // namespace

CAudioDatabase::CAudioDatabase(toc_cl* toc)
    : m_pToc(toc)
{
}

CAudioDatabase::~CAudioDatabase()
{
    CloseAll();
}

// Further calls do nothing and are not counted, so one ReleaseTableLibrary ends the library for
// all objects.
int CAudioDatabase::InitTableLibrary()
{
    if (g_context)
        return 0;
    auto* bytes = static_cast<char*>(std::calloc(1, kContextBytes));
    if (!bytes)
        return -1;
    g_context = reinterpret_cast<XB_CONTEXT*>(bytes);
    xbInitContext(g_context);
    // Done after xbInitContext; set earlier, the zeros would be at the mercy of what that call
    // writes.
    std::memset(bytes + 108, 0, 4);
    std::memset(bytes + 140, 0, 4);
    return 0;
}

// Objects have to close their tables before this, since CloseAll still hands its handles to the
// library.
void CAudioDatabase::ReleaseTableLibrary()
{
    if (!g_context)
        return;
    xbCloseAll(g_context);
    std::free(g_context);
    g_context = nullptr;
}

BOOL CAudioDatabase::IsReady()
{
    // Says nothing about the tables: with the library started and a disc set it is true even when
    // none is open.
    return g_context && m_pToc;
}

int CAudioDatabase::GetError()
{
    if (!g_context)
        return 0;
    int code = 0;
    std::memcpy(&code, reinterpret_cast<char*>(g_context) + XB_CONTEXT_ERROR_OFFSET, sizeof code);
    return code;
}

int CAudioDatabase::Open(LPCSTR path)
{
    return OpenAll(0, path);
}

int CAudioDatabase::Create(LPCSTR path)
{
    return OpenAll(1, path);
}

// Mode 0 opens existing tables, mode 1 creates them. A library error ends the loop and is
// returned, with the tables opened so far left open and m_openType telling which one failed. A
// table that fails without an error code is passed over and its handle stays null, so a result of
// 0 does not mean that all three are open.
int CAudioDatabase::OpenAll(int mode, LPCSTR path)
{
    if (!g_context)
        return -1;
    CloseAll();
    // The profile functions look for a name without a folder in the Windows directory, so the path
    // is made absolute first.
    const CString cdb = Absolute(path ? path : "");
    const int slash = cdb.ReverseFind('\\');
    const CString folder = slash >= 0 ? cdb.Left(slash + 1) : CString();
    XB_TABLE** handles[] = {&m_discs, &m_titles, &m_playlists};
    for (int i = 0; i < 3; ++i) {
        m_openType = i;
        const TableKind& kind = kTables[i];
        char value[MAX_PATH + 1] = {};
        GetPrivateProfileStringA("CAUDIODB", kind.key, "", value, sizeof value, cdb);
        if (value[0] == '\0') {
            // A missing entry is filled in with the key as table name, so the file names all its
            // tables from then on.
            WritePrivateProfileStringA("CAUDIODB", kind.key, kind.key, cdb);
            std::strcpy(value, kind.key);
        }
        CString table(value);
        // A name without a folder means the folder of the ".cdb" file.
        if (table.Find('\\') < 0)
            table = folder + table;
        xbSetError(g_context, 0);
        XB_TABLE* handle
            = mode == 0 ? OpenTable(table, kind.fields, kind.tags) : CreateTable(table, kind.fields, kind.tags);
        if (!handle) {
            if (const int error = GetError(); error != 0)
                return error;
            continue;
        }
        XB_TAG* first = xbTagByName(handle, kind.tags[0].name);
        if (!first) {
            CloseTable(handle);
            if (const int error = GetError(); error != 0)
                return error;
            continue;
        }
        // SeekTitleRecord and SeekPlaylistRecord search by whichever tag is selected and rely on
        // this choice.
        xbSelectTag(handle, first);
        *handles[i] = handle;
    }
    return 0;
}

void CAudioDatabase::CloseAll()
{
    // Handles are set to null as they are closed, so a second call, such as the one from the
    // destructor, finds nothing to do.
    for (XB_TABLE** table : {&m_playlists, &m_titles, &m_discs}) {
        if (*table)
            CloseTable(*table);
        *table = nullptr;
    }
}

XB_TABLE* CAudioDatabase::OpenTable(LPCSTR path, const XB_FIELD_DEF* fields, const XB_TAG_DEF* tags)
{
    const CString stem = Absolute(WithoutExtension(path));
    const CString dbf = stem + ".DBF";
    const CString cdx = stem + ".CDX";
    if (!FileExists(dbf)) {
        // The error is set by hand, since the library has not been asked yet; without it OpenAll
        // would pass over the table as if nothing had failed.
        xbSetError(g_context, XB_ERR_OPEN);
        return nullptr;
    }
    XB_TABLE* table = xbOpenTable(g_context, dbf);
    if (!table || GetError() != 0) {
        if (table)
            CloseTable(table);
        return nullptr;
    }
    xbInspectTable(table);
    bool fieldsThere = true;
    for (const XB_FIELD_DEF* f = fields; f->name && fieldsThere; ++f)
        fieldsThere = xbFieldByName(table, f->name) != nullptr;
    if (fieldsThere) {
        // A missing index is built from the tag list. One that is there is opened and then checked
        // for all the tags.
        XB_INDEX* index = FileExists(cdx) ? xbOpenIndex(table, cdx) : xbCreateIndex(table, nullptr, tags);
        if (index && GetError() == 0) {
            bool tagsThere = true;
            for (const XB_TAG_DEF* t = tags; t->name && tagsThere; ++t)
                tagsThere = xbTagByName(table, t->name) != nullptr;
            if (tagsThere)
                return table;
            if (m_bRepair) {
                // The next start builds the index anew.
                xbDiscardTable(table);
                return nullptr;
            }
        }
        CloseTable(table);
        return nullptr;
    }
    // The table is closed before the repair, which copies and then deletes its file.
    CloseTable(table);
    if (m_bRepair) {
        // The table is saved beside itself and made anew at the next start; the titles it holds
        // are removed only once the copy is whole.
        if (CopyWhole(dbf, stem + ".BAK")) {
            DeleteFileA(dbf);
            // The index belongs to the table just removed and would not fit a new one.
            DeleteFileA(cdx);
        }
    }
    return nullptr;
}

// A table that exists keeps its records: it is opened, and just its index is made anew. Create can
// therefore be called on a database in use without losing titles.
XB_TABLE* CAudioDatabase::CreateTable(LPCSTR path, const XB_FIELD_DEF* fields, const XB_TAG_DEF* tags)
{
    const CString stem = Absolute(WithoutExtension(path));
    const CString dbf = stem + ".DBF";
    DeleteFileA(stem + ".CDX");
    XB_TABLE* table = nullptr;
    if (!FileExists(dbf)) {
        for (int at = dbf.Find('\\'); at >= 0; at = dbf.Find('\\', at + 1)) {
            // Makes the folders from the top down, passing over the backslash of "C:\" at position
            // 2. For "C:\a\b\T.DBF" these are "C:\a" and "C:\a\b". Failures are ignored, as most
            // often the folder exists already.
            if (at > 2)
                CreateDirectoryA(dbf.Left(at), nullptr);
        }
        // No tags are given here, because both branches get their index below.
        table = xbCreateTable(g_context, dbf, fields, nullptr);
    } else {
        table = xbOpenTable(g_context, dbf);
    }
    if (!table || GetError() != 0) {
        if (table)
            CloseTable(table);
        return nullptr;
    }
    if (xbCreateIndex(table, nullptr, tags) && GetError() == 0)
        return table;
    CloseTable(table);
    return nullptr;
}

int CAudioDatabase::CloseTable(XB_TABLE* table)
{
    // The pending error is put aside while closing and restored afterwards, so callers that close
    // after a failure still report its cause. Without a pending error, one from closing remains.
    const int saved = GetError();
    if (saved != 0)
        xbSetError(g_context, 0);
    const int result = xbCloseTable(table);
    if (saved != 0)
        xbSetError(g_context, saved);
    return result;
}

int CAudioDatabase::SeekDisc()
{
    if (!m_discs || !m_pToc)
        return 1;
    // The tag in use is put back afterwards. On success the disc record stays current, which
    // ReadDisc and WriteDisc depend on. Results other than 0 and -1 are reported as 1, not found.
    XB_TAG* saved = xbSelectedTag(m_discs);
    xbSelectTag(m_discs, xbTagByName(m_discs, "DISK_TAG"));
    const int r = xbSeek(m_discs, Hex8(m_pToc->m_discId));
    xbSelectTag(m_discs, saved);
    return r == 0 ? 0 : r == -1 ? -1 : 1;
}

int CAudioDatabase::SeekTitleRecord(int record)
{
    if (!m_titles || !m_pToc)
        return 1;
    CString key;
    // Disc 0x1A2B and record 2 give "    1A2B  2". The id comes from m_pToc, so a toc_cl passed to
    // ReadTracks or WriteTracks has to be for that same disc.
    key.Format("%8lX%3u", static_cast<unsigned long>(m_pToc->m_discId), unsigned(record));
    return xbSeek(m_titles, key);
}

// Play list records count from 0, title records from 1.
int CAudioDatabase::SeekPlaylistRecord(int index)
{
    if (!m_playlists || !m_pToc)
        return 1;
    CString key;
    key.Format("%8lX%3d", static_cast<unsigned long>(m_pToc->m_discId), index);
    return xbSeek(m_playlists, key);
}

int CAudioDatabase::LookupDisc()
{
    if (!IsReady())
        return 1;
    // Set before the seek, which builds its key from m_discId; the titles from the INI file are
    // stored under it as well.
    m_pToc->m_discId = m_pToc->GetDiscId();
    const int found = SeekDisc();
    // An error in the seek is treated like a disc not found.
    if (found != 0)
        return LookupIni(m_pToc);
    ReadDisc(m_pToc);
    m_pToc->InitTracks(FALSE);
    ReadTracks(m_pToc);
    return 0;
}

int CAudioDatabase::ReadDisc(toc_cl* toc)
{
    toc->m_discId = FieldHex(m_discs, "DISK_SIG");
    toc->m_artist = FieldText(m_discs, "ARTIST", true);
    toc->m_title = FieldText(m_discs, "DISK", true);
    return 0;
}

// Record numbers and track numbers drift apart when a title needs more than one record. If track 1
// has 50 characters, record 1 starts it, record 2 carries the 0x80 mark and is added to it, and
// record 3 starts track 2. The variable entry is the track expected next, so a continuation
// belongs to entry - 1.
int CAudioDatabase::ReadTracks(toc_cl* toc)
{
    const int count = toc->m_nTracks;
    int entry = 1;
    // Goes one past the last track, so that continuations of the last title are still read.
    for (int record = 1; entry <= count + 1; ++record) {
        if (SeekTitleRecord(record) != 0) {
            // A missing record counts as a track passed, which ends the loop for a disc without
            // title records.
            ++entry;
            continue;
        }
        const uint32_t mode = FieldHex(m_titles, "MODE");
        // The parts of a title are joined as stored; only the whole title loses its trailing blanks.
        const CString name = FieldText(m_titles, "NAME", false);
        if (mode & 0x80) {
            if (entry > 1)
                toc->GetTrack(entry - 1)->m_title += name;
            continue;
        }
        if (entry > count)
            break;
        toc->GetTrack(entry)->m_title = name;
        ++entry;
    }
    for (int t = 1; t <= count; ++t)
        toc->GetTrack(t)->m_title.TrimRight();
    return 0;
}

uint32_t CAudioDatabase::IniDiscId(const toc_cl& toc)
{
    auto packed = [](int frames) {
        // 75 frames make a second and 4500 a minute. Frame 15032 is 3 minutes, 20 seconds and 32
        // frames, packed as 0x031420.
        const uint32_t minutes = uint32_t(frames / 4500);
        const uint32_t seconds = uint32_t(frames % 4500 / 75);
        const uint32_t rest = uint32_t(frames % 75);
        return (minutes << 16) + ((seconds << 8) + rest);
    };
    if (toc.m_nTracks == 0)
        return 0;
    uint32_t sum = 0;
    for (int t = 1; t <= toc.m_nTracks; ++t)
        sum += packed(toc.GetTrack(t)->m_start);
    // With one or two tracks the starts say little about the disc, so the lead-out goes into the
    // sum too.
    if (toc.m_nTracks < 3)
        sum += packed(toc.m_leadOut + 1);
    return sum;
}

int CAudioDatabase::LookupIni(toc_cl* toc)
{
    CString section;
    section.Format("%lu", static_cast<unsigned long>(IniDiscId(*toc)));
    char windows[129] = {};
    GetWindowsDirectoryA(windows, 128);
    const CString file = CString(windows) + "\\TUNECHEST.INI";
    if (!FileExists(file))
        return 1;
    char title[129] = {};
    GetPrivateProfileStringA(section, "DiscTitle", "", title, 128, file);
    // A missing section, a missing entry and an empty title all look the same here and mean that
    // the disc is unknown.
    if (title[0] == '\0')
        return 1;
    // One text is read for the disc, so it serves as both artist and title.
    toc->m_artist = title;
    toc->m_title = title;
    for (int n = 1; n <= toc->m_nTracks; ++n) {
        CString key;
        key.Format("Track%u", unsigned(n));
        char text[129] = {};
        GetPrivateProfileStringA(section, key, "", text, 128, file);
        if (text[0] != '\0')
            toc->GetTrack(n)->m_title = text;
    }
    // Lets the next lookup find the disc in the tables. The result is ignored: the titles are
    // already in toc, so the lookup has succeeded either way.
    StoreTitles(toc);
    return 0;
}

int CAudioDatabase::StoreTitles(toc_cl* toc)
{
    // A disc record without its title records would hide the INI titles for good.
    if (!m_discs || !m_titles)
        return 1;
    // Makes both writers leave existing records alone. If the disc record exists, WriteDisc
    // returns 2 and no title is written. The flag is cleared again for later direct writes.
    m_bKeepExisting = TRUE;
    int result = WriteDisc(toc);
    if (result == 0)
        result = WriteTracks(toc);
    m_bKeepExisting = FALSE;
    return result;
}

int CAudioDatabase::WriteDisc(toc_cl* toc)
{
    if (!m_discs)
        return 1;
    const int found = SeekDisc();
    if (found == 0 && m_bKeepExisting)
        return 2;
    // A disc found is overwritten in place, on the record SeekDisc left current; otherwise a new
    // record is started and added at the end.
    const bool append = found != 0;
    if (append)
        xbStartAppend(m_discs, 0);
    // Blanking first removes what an overwritten record held, so fields not assigned below do not
    // keep old values.
    xbBlankRecord(m_discs);
    Assign(m_discs, "DISK_SIG", Hex8(toc->m_discId));
    if (XB_FIELD* tracks = xbFieldByName(m_discs, "TRACKS"))
        xbAssignLong(tracks, toc->m_nTracks);
    Assign(m_discs, "TOTAL", Hex8(uint32_t(toc->m_discLength)));
    Assign(m_discs, "ARTIST", toc->m_artist.Left(40));
    Assign(m_discs, "DISK", toc->m_title.Left(40));
    const int result = append ? xbAppend(m_discs) : 0;
    xbEndWrite(m_discs);
    return result;
}

int CAudioDatabase::WriteTracks(toc_cl* toc)
{
    if (!m_titles)
        return 1;
    int record = 1, result = 0;
    bool leftUnchanged = false;
    for (int t = 1; t <= toc->m_nTracks; ++t) {
        const track_cl* track = toc->GetTrack(t);
        const CString& title = track->m_title;
        // Rounds up: 40 characters need one record, 41 need two, and an empty title needs none.
        const int parts = (title.GetLength() + kTitlePart - 1) / kTitlePart;
        for (int p = 0; p < parts; ++p) {
            const int found = SeekTitleRecord(record);
            if (found == 0 && m_bKeepExisting) {
                leftUnchanged = true;
                continue;
            }
            if (found != 0)
                xbStartAppend(m_titles, 0);
            xbBlankRecord(m_titles);
            Assign(m_titles, "TRACK_SIG", Hex8(toc->m_discId));
            if (XB_FIELD* number = xbFieldByName(m_titles, "TRACK"))
                xbAssignLong(number, record);
            // 0x80 marks a continuation, the bit ReadTracks tests. The first part of a title gets
            // 0 or 1 from the track's flags instead, and just that part carries START and LENGTH.
            int mode = 0x80;
            if (p == 0) {
                Assign(m_titles, "START", Hex8(uint32_t(track->m_start)));
                Assign(m_titles, "LENGTH", Hex8(uint32_t(track->m_length)));
                mode = track->m_flags ? 1 : 0;
            }
            CString modeText;
            modeText.Format("%2X", unsigned(mode));
            Assign(m_titles, "MODE", modeText);
            Assign(m_titles, "NAME", title.Mid(p * kTitlePart, kTitlePart));
            result = found != 0 ? xbAppend(m_titles) : 0;
            xbEndWrite(m_titles);
            ++record;
        }
    }
    return leftUnchanged ? 2 : result;
}

// Brings the list into the stored order by swapping, then sets which entries play. With tracks 1,
// 2, 3 and stored bytes 3, 1, 2, the first swap gives 3, 2, 1 and the second 3, 1, 2.
int CAudioDatabase::ReadPlaylist(CTrackList& list)
{
    if (!m_playlists || !m_pToc)
        return 1;
    const int count = list.GetSize();
    char order[41] = {};
    for (int i = 0; i < count; ++i) {
        // A new record is needed at places 0, 40, 80 and so on; order then holds the bytes of the
        // current 40.
        if (i % 40 == 0) {
            const int r = SeekPlaylistRecord(i / 40);
            if (r != 0)
                return r;
            FieldBytes(m_playlists, "PLAYLIST", order, sizeof order, 40);
        }
        // Only tracks of this disc that are not yet placed move; anything else the byte names is skipped.
        const int at = list.FindTrack(uint8_t(order[i % 40]));
        if (at > i) {
            CObject* moved = list.GetAt(at);
            list.SetAt(at, list.GetAt(i));
            list.SetAt(i, moved);
        }
    }
    char exclude[41] = {};
    // Taken from the record sought last: for a list of 50 tracks that is record 1.
    FieldBytes(m_playlists, "EXCLUDE", exclude, sizeof exclude, 13);
    for (int i = 0; i < count; ++i) {
        CTrackEntry* entry = list.GetEntry(i);
        // In spite of the field's name, a set bit means that the entry plays. Bits go by place in
        // the reordered list, not by track number: place 10 is bit 2 of byte 1.
        const BOOL play = (uint8_t(exclude[i / 8]) >> (i % 8)) & 1;
        // Both sides are reduced to true or false first, since a BOOL may hold any nonzero value.
        if ((entry->IsSelected() != FALSE) != (play != 0))
            entry->ToggleSelected();
    }
    return 0;
}
