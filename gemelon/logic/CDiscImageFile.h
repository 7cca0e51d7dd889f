#pragma once
// One disc image file, reached through multimedia file I/O: the check that it holds the three forms
// a recording needs, and the writer of its track table. The wizard only reads image files; the
// writing side serves whatever makes them.
#include "UserMessages.h"
#include "imagefile/ImageFormat.h"

#include <classlib/CObject.h>
#include <classlib/CString.h>

#include <windows.h>

#include <mmsystem.h>

#include <vector>

class CDiscImageFile : public CObject {
public:
    // Kinds of form CreateForm starts.
    enum FormKind { kImage = 0, kDisc = 1, kInfo = 2, kAudio = 3, kOffsets = 4 };

    // Only stores the path; messages go to `messages`.
    CDiscImageFile(LPCSTR path, UserMessages& messages);
    ~CDiscImageFile() override;

    // Worked out on the first call (opening and closing the file) and kept.
    BOOL IsValid();
    // FALSE, after message 1405, when the file cannot be opened.
    BOOL OpenForReading();
    // Opens a new file for writing; FALSE when it cannot be created.
    BOOL OpenForWriting();
    // Closes the file; for a file opened for writing and `writeOffsets`, writes the track table
    // first. Reports and returns FALSE when that or the close fails; TRUE when nothing is open.
    BOOL Close(BOOL writeOffsets);
    // Starts a RIFF form of the kind with the given size and moves to its payload.
    BOOL CreateForm(int kind, MMCKINFO* chunk, DWORD size);
    // Leaves a form that CreateForm started, fixing its size.
    BOOL EndForm(MMCKINFO* chunk);
    // Writes bytes at the current position; FALSE on a short write.
    BOOL Write(const void* data, LONG size);
    // Sets track `index` (0-based, below 99) of the table that Close writes; tracks are written up
    // to the highest index set. At most 100 offset entries.
    BOOL SetTrack(int index, const imagefile::TrackRecord& record, const imagefile::Extent* entries, int count);
    // Shows message `id` formatted with the path.
    void ReportError(UINT id);

    const CString& GetPath() const { return m_strPath; }

private:
    struct TrackEntry {
        imagefile::TrackRecord record {};
        std::vector<imagefile::Extent> entries;
    };
    BOOL WriteOffsets();

    CString m_strPath;
    UserMessages& m_messages;
    HMMIO m_hFile = nullptr;
    MMCKINFO m_chunk {};
    WORD m_nTracks = 0;
    std::vector<TrackEntry> m_tracks; // room for 99
    BOOL m_bValid = FALSE;
    BOOL m_bValidated = FALSE;
    BOOL m_bForReading = FALSE;
};

// The check behind the image-file page's "Select..." and the command line: the path made absolute
// in place, then extension, content and place on a local hard disk. Shows the first failure's
// message; TRUE when the file may be recorded.
BOOL ValidateImageFile(CString& path, UserMessages& messages);
