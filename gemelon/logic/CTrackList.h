#pragma once
// The tracks of the disc in the source reader, in display order (a stored play list may reorder
// them), each with its play flag, and the title database that names them.
#include "cdrom/cdrom_cl.h"

#include <classlib/CString.h>
#include <classlib/Collections.h>

#include <cstdint>

class CAudioDatabase;

class CTrackEntry : public CObject {
    DECLARE_DYNAMIC(CTrackEntry)
public:
    CTrackEntry(uint8_t track, int flags);

    uint8_t GetTrack() const { return m_track; }
    BOOL IsSelected() const { return m_selected; }
    void ToggleSelected() { m_selected = !m_selected; }
    // A track whose table-of-contents flags are 0.
    BOOL IsAudio() const { return m_flags == 0; }
    int GetFlags() const { return m_flags; }

private:
    uint8_t m_track;
    int m_flags;
    BOOL m_selected;
};

// Owns its entries.
class CTrackList : public CObArray {
public:
    CTrackList() = default;
    ~CTrackList() override;
    CTrackList(const CTrackList&) = delete;
    CTrackList& operator=(const CTrackList&) = delete;

    // Rebuilds the list from the drive's table of contents and looks its titles up.
    void Build(cdrom_cl* drive);
    void Clear();
    // The index of the entry of track number `track`, or -1.
    int FindTrack(uint8_t track) const;
    // Frames of the selected audio tracks.
    int TotalSelectedLength() const;
    // Binds the database to a table of contents; opens (or creates) it on the first call or with
    // `reopen`. 0 on success.
    int OpenDatabase(toc_cl* toc, LPCSTR path, BOOL reopen);

    CTrackEntry* GetEntry(int i) const { return static_cast<CTrackEntry*>(GetAt(i)); }
    CString GetTrackTitle(int i) const;
    int GetTrackLength(int i) const;
    int GetTrackStart(int i) const;
    CString GetArtist() const;
    CString GetTitle() const;
    toc_cl* GetToc() const { return m_pToc; }
    int TitlesNotFound() const { return m_titlesNotFound; }
    const CString& GetDatabasePath() const { return m_databasePath; }

private:
    const track_cl* TrackOf(int i) const;

    int m_totalLength = 0;
    int m_titlesNotFound = 1;
    toc_cl* m_pToc = nullptr;
    CAudioDatabase* m_pDatabase = nullptr;
    CString m_databasePath;
};
