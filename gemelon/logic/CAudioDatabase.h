#pragma once
// The audio-CD title database shared with Burnwell: a disc table, a track-title table and a
// play-list table (xBase tables named by a ".cdb" file), with TUNECHEST.INI in the Windows folder
// as the fallback whose titles are then copied into the tables. Works on one table of contents at
// a time. While a table is not open, lookups in it find nothing and nothing is stored in it.
#include "cdrom/toc_cl.h"
#include "xbtables/xbtables.h"

#include <classlib/CObject.h>
#include <classlib/CString.h>

class CTrackList;

class CAudioDatabase : public CObject {
    DECLARE_DYNAMIC(CAudioDatabase)
public:
    explicit CAudioDatabase(toc_cl* toc);
    ~CAudioDatabase() override;

    // The library context, once a process: 0, or -1 when it cannot be had. Release closes every
    // table and frees it.
    static int InitTableLibrary();
    static void ReleaseTableLibrary();

    virtual BOOL IsReady();
    virtual int GetError();
    virtual int Open(LPCSTR path);
    virtual int Create(LPCSTR path);
    // Opens (mode 0) or creates (mode 1) the three tables, stopping at the first nonzero result.
    virtual int OpenAll(int mode, LPCSTR path);
    virtual void CloseAll();
    virtual XB_TABLE* OpenTable(LPCSTR path, const XB_FIELD_DEF* fields, const XB_TAG_DEF* tags);
    virtual XB_TABLE* CreateTable(LPCSTR path, const XB_FIELD_DEF* fields, const XB_TAG_DEF* tags);
    virtual int CloseTable(XB_TABLE* table);
    virtual int ReadDisc(toc_cl* toc);
    virtual int WriteDisc(toc_cl* toc);
    virtual int ReadTracks(toc_cl* toc);
    virtual int WriteTracks(toc_cl* toc);

    // 0 when the titles were found (in the tables or the INI file), else not found.
    int LookupDisc();
    // Reorders the list and sets its play flags from the stored play list; 0 when it was complete.
    int ReadPlaylist(CTrackList& list);
    int LookupIni(toc_cl* toc);
    int StoreTitles(toc_cl* toc);
    // 0 found, -1 error, 1 not found.
    int SeekDisc();
    int SeekTitleRecord(int record);
    int SeekPlaylistRecord(int index);

    void SetToc(toc_cl* toc) { m_pToc = toc; }
    // The INI file's section number for the disc.
    static uint32_t IniDiscId(const toc_cl& toc);

private:
    XB_TABLE* m_discs = nullptr;
    XB_TABLE* m_titles = nullptr;
    XB_TABLE* m_playlists = nullptr;
    int m_openType = 0;
    BOOL m_bRepair = TRUE;
    toc_cl* m_pToc;
    BOOL m_bKeepExisting = FALSE;
};
