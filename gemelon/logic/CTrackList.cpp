/*
 * Holds one entry per track in playing order and takes titles, lengths and starts from the drive's
 * table of contents by track number. OpenDatabase sets that table and must come before Build,
 * which makes the entries and then applies the stored titles and play list. The list owns its
 * entries and the database object.
 */
#include "CTrackList.h"

#include "CAudioDatabase.h"
#include "Registration.h"

IMPLEMENT_DYNAMIC(CTrackEntry, CObject)

CTrackEntry::CTrackEntry(uint8_t track, int flags)
    : m_track(track)
    , m_flags(flags)
    , m_selected(flags == 0)
{
}

CTrackList::~CTrackList()
{
    Clear();
    if (m_pDatabase) {
        m_pDatabase->CloseAll();
        delete m_pDatabase;
    }
    // The library context goes last, after the tables that depend on it are closed.
    CAudioDatabase::ReleaseTableLibrary();
}

void CTrackList::Build(cdrom_cl* drive)
{
    Clear();
    uint8_t count = 0;
    int firstStart = 0, discLength = 0;
    if (drive->GetTocSummary(&count, &firstStart, &discLength) != 0)
        count = 0;
    for (int t = 1; t <= count; ++t) {
        int start = 0, length = 0;
        uint8_t flags = 0;
        drive->GetTrackEntry(uint8_t(t), &start, &length, &flags);
        Add(new CTrackEntry(uint8_t(t), flags));
    }
    // The entries must exist by now, because ReadPlaylist reorders them and sets their play flags;
    // the total is taken after that for the same reason. A result of 0 also proves that
    // m_pDatabase is set.
    m_titlesNotFound = m_pDatabase ? m_pDatabase->LookupDisc() : 1;
    if (m_titlesNotFound == 0)
        m_pDatabase->ReadPlaylist(*this);
    m_totalLength = TotalSelectedLength();
}

void CTrackList::Clear()
{
    for (int i = 0; i < GetSize(); ++i)
        delete GetAt(i);
    RemoveAll();
    m_totalLength = 0;
}

int CTrackList::FindTrack(uint8_t track) const
{
    // Gives the position, not the track number: in the order 3, 1, 2, track 1 is at position 1.
    for (int i = 0; i < GetSize(); ++i) {
        if (GetEntry(i)->GetTrack() == track)
            return i;
    }
    return -1;
}

const track_cl* CTrackList::TrackOf(int i) const
{
    if (!m_pToc || i < 0 || i >= GetSize())
        return nullptr;
    return m_pToc->GetTrack(GetEntry(i)->GetTrack());
}

int CTrackList::TotalSelectedLength() const
{
    int total = 0;
    for (int i = 0; i < GetSize(); ++i) {
        const CTrackEntry* e = GetEntry(i);
        const track_cl* t = TrackOf(i);
        if (e->IsAudio() && e->IsSelected() && t)
            total += t->m_length;
    }
    return total;
}

int CTrackList::OpenDatabase(toc_cl* toc, LPCSTR path, BOOL reopen)
{
    m_pToc = toc;
    if (m_pDatabase) {
        if (!reopen) {
            m_pDatabase->SetToc(toc);
            return 0;
        }
        m_pDatabase->CloseAll();
    } else {
        m_pDatabase = new CAudioDatabase(toc);
    }
    CString file;
    if (path && *path) {
        file = path;
    } else {
        gemelon::ShortModulePath(nullptr, file);
        // A module path of C:\X\G.EXE gives C:\X\CAUDIODB.CDB.
        file = file.Left(file.ReverseFind('\\')) + "\\CAUDIODB.CDB";
    }
    int result = m_pDatabase->Open(file);
    if (result != 0) {
        // Open may have failed after opening some of the tables, so these are closed before all
        // are created anew.
        m_pDatabase->CloseAll();
        result = m_pDatabase->Create(file);
    }
    m_databasePath = file;
    m_databasePath.MakeUpper();
    return result;
}

CString CTrackList::GetTrackTitle(int i) const
{
    const track_cl* t = TrackOf(i);
    return t ? t->m_title : CString();
}

int CTrackList::GetTrackLength(int i) const
{
    const track_cl* t = TrackOf(i);
    return t ? t->m_length : 0;
}

int CTrackList::GetTrackStart(int i) const
{
    const track_cl* t = TrackOf(i);
    return t ? t->m_start : 0;
}

CString CTrackList::GetArtist() const
{
    return m_pToc ? m_pToc->m_artist : CString();
}

CString CTrackList::GetTitle() const
{
    return m_pToc ? m_pToc->m_title : CString();
}
