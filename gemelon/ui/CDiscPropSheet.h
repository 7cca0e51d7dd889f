#pragma once
// The Disc Properties sheet of the source-disc page: what the program knows of the disc in the
// reader, its name, sessions and tracks. It only shows.
#include "logic/CDPlayer.h"

#include <classlib/CPropertySheet.h>

#include <memory>
#include <vector>

class CCDGenPage : public CPropertyPage {
public:
    CCDGenPage();
    void DoDataExchange(CDataExchange* pDX) override;
    CString m_strName;
    CString m_strSessions;
    CString m_strTracks;
};

struct TrackItem {
    uint8_t number = 0;
    int length = 0; // frames
    CString name;
    CString type;
};

class CCDTracksPage : public CPropertyPage {
public:
    CCDTracksPage();
    BOOL OnInitDialog() override;
    std::vector<TrackItem> m_tracks;
};

class CDiscPropSheet : public CPropertySheet {
public:
    CDiscPropSheet();
    // Fills both pages; FALSE when memory ran out while the tracks were listed.
    BOOL Fill(const CString& discName, CDPlayer& player);
    // The text of a track's type.
    static UINT TypeTextId(cdrom_cl* drive, uint8_t track);

protected:
    int OnCreate(LPCREATESTRUCT create);

private:
    CCDGenPage m_general;
    CCDTracksPage m_tracks;
    DECLARE_MESSAGE_MAP()
};
