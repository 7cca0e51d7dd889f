#pragma once
// Writes the Joliet volume of a session into its image: the supplementary descriptor (session
// sector 17), the terminator (18), both path tables and every directory, with UCS-2 names. The
// layout comes from a breadth-first walk whose sizes and block numbers an earlier pass planned;
// a directory that does not land where it was planned is an error, never a silent shift.

#include "volbuild/ImageFile.h"

#include <ctime>
#include <string>

namespace joliet {

constexpr int kResultCancelled = 1;

enum class DateSource { Original = 0, Specific = 1, Now = 2 };

struct JolietEntry {
    bool directory = false;
    std::string name; // already valid for Joliet
    uint32_t lbn = 0; // file: session-relative (absolute when already on the disc); directory: blocks after D0
    uint32_t size = 0; // file: bytes; directory: its planned bytes
    time_t time = 0;
    bool hidden = false;
    bool alreadyOnDisc = false;
};

struct JolietDirectory {
    std::string name;
    uint32_t lbn = 0; // blocks after the first directory block
    uint32_t size = 0;
    time_t time = 0;
    uint16_t parentNumber = 1;
    uint32_t parentLbn = 0;
    uint32_t parentSize = 0;
};

// The breadth-first walk below the root, in the order pass 1 numbered it.
class JolietWalk {
public:
    virtual ~JolietWalk() = default;
    // 0 at the end; 1 with the next entry; 1 with null for a directory without entries.
    virtual int GetNext(const JolietEntry*& entry) = 0;
    // The last GetNext began listing a directory other than the one before.
    virtual bool IsNewDirectory() const = 0;
    // The directory whose entries the walk is listing.
    virtual JolietDirectory Listed() const = 0;
};

// How a long write reports and learns of a cancellation.
class GenerationProgress {
public:
    virtual ~GenerationProgress() = default;
    virtual bool IsCancelled() = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetProgress(int percent) = 0;
};

struct JolietVolumeSettings {
    uint32_t blockSize = 2048;
    bool xa = false;
    uint32_t startLBN = 0;
    uint32_t volumeSpaceSize = 0;
    uint32_t pathTableOffset = 24 * 2048; // session bytes
    uint32_t pathTableBytes = 2048; // one table, rounded to sectors
    uint32_t pathTableSize = 10; // one table, exact
    bool addVersion = true;
    DateSource dateSource = DateSource::Original;
    time_t dateToUse = 0; // Specific; Now sets it to the time of writing
    time_t now = 0;
    uint32_t fileCount = 0;
    std::string volumeLabel, systemId, volumeSetId, publisherId, preparerId, applicationId;
    std::string copyrightFileId, abstractFileId, biblioFileId;
    std::string statusFormat = "%s"; // the status line for a directory, %s its name
    JolietDirectory root;
};

// 0, 1 when cancelled, 12 on a failed write or a directory off its plan. With DateSource::Now,
// settings.dateToUse holds the time used afterwards.
int WriteJolietVolume(
    volbuild::ImageFile& image, JolietVolumeSettings& settings, JolietWalk& walk, GenerationProgress* progress);

} // namespace joliet
