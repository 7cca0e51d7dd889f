#pragma once
// A folder read into a layout, as the authoring core records it: every name fitted by the file
// system and made unique in its directory, each change reported. The folders are listed on a
// thread of their own while the layout takes the entries listed so far, since under Wine the
// listing costs as much as the insertion.
#include "RecordSession.h"

#include <string>

class Database;
class DNode;
class IsoFileSys;

struct FolderReading {
    // The layout holds an earlier session, and a name of the folder may meet one of its entries: a
    // file replaces it, a folder joins it.
    bool merge = false;
    // The files are marked as on removable media, whose sources the generation does not look at
    // again (it does look at others: a source that changed or went meanwhile is asked about).
    bool removableMedia = false;
};

// Adds the folder's entries below dir. False with report.error set when the folder cannot be read
// or the layout cannot take it; sources are not opened here.
bool AddFolderToLayout(IsoFileSys& fs, DNode* dir, const std::string& folder, const FolderReading& reading,
    RecordReport& report, const RecordCallbacks& callbacks);
