#include "PrimaryVolume.h"

#include "volbuild/DirFile.h"
#include "volbuild/PtFile.h"
#include "volbuild/RecordFormat.h"
#include "volbuild/VolumeDescriptor.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace joliet {

using namespace volbuild;

namespace {

constexpr uint32_t kTypeLSector = 19, kTypeMSector = 20, kRootSector = 21, kReadmeSector = 22;
constexpr uint32_t kDescriptorSector = 16;
constexpr uint32_t kPathTableSize = 10; // the root's one record

CDDirRecord DirectoryRecord(
    const std::string& id, uint32_t lbn, uint32_t length, bool directory, bool xa, const CDFileTime& time)
{
    CDDirRecord r;
    IsoDirRec().SetFileId(r, id);
    r.extentLBN = lbn;
    r.dataLength = length;
    r.time = time;
    r.flags.Clear();
    r.flags.SetSubdir(directory);
    r.xa = xa;
    return r;
}

} // namespace

PrimaryVolumeBlocks PrimaryBlocks(const PrimaryVolumeSettings& s)
{
    const uint32_t bs = s.blockSize;
    const uint32_t start = uint32_t(uint64_t(s.startLBN) * kUserBytes / bs);
    PrimaryVolumeBlocks b;
    b.root = uint32_t(GetNumBlocksIn(kRootSector * kUserBytes, bs)) + start;
    b.typeL = uint32_t(GetNumBlocksIn(kTypeLSector * kUserBytes, bs)) + start;
    b.typeM = b.typeL + uint32_t(GetNumBlocksIn(kUserBytes, bs));
    b.readme = b.root + uint32_t(GetNumBlocksIn(kUserBytes, bs));
    return b;
}

int WritePrimaryVolume(ImageFile& image, const PrimaryVolumeSettings& s)
{
    const PrimaryVolumeBlocks blocks = PrimaryBlocks(s);
    const CDFileTime now = CDFileTime::FromTime(s.now);
    const std::string readmeId = s.readmeName + ";1";
    const uint32_t readmeBytes = uint32_t(std::min<size_t>(s.readmeText.size(), kUserBytes));

    CDPtFileOnDisk typeL(image, kTypeLSector * kUserBytes, s.xa, false, kPathTableSize);
    CDPtFileOnDisk typeM(image, kTypeMSector * kUserBytes, s.xa, true, kPathTableSize);
    CDPtRecord root;
    root.extentLBN = blocks.root;
    typeL << root;
    typeM << root;

    CDDirFileOnDisk dir(image, kRootSector * kUserBytes, s.xa);
    const CDDirRecord readme = DirectoryRecord(readmeId, blocks.readme, readmeBytes, false, s.xa, now);
    dir.StartNewDirFile(uint32_t(readme.Size()) + CDDirRecord::GetEmptyDirFileSize());
    const CDDirRecord self = DirectoryRecord("", blocks.root, kUserBytes, true, s.xa, now);
    dir << self << DirectoryRecord("\1", blocks.root, kUserBytes, true, s.xa, now) << readme;
    if (!dir.Flush() || !typeL.IsComplete() || !typeM.IsComplete())
        return kResultTempWriteFailed;

    CDIsoPrimaryVd vd;
    vd.volumeId = s.volumeLabel;
    vd.volumeSetId = s.volumeSetId;
    vd.publisherId = s.publisherId;
    vd.preparerId = s.preparerId;
    vd.applicationId = s.applicationId;
    vd.volumeSpaceSize = s.volumeSpaceSize;
    vd.logicalBlockSize = uint16_t(s.blockSize);
    vd.pathTableSize = kPathTableSize;
    vd.typeLTable = blocks.typeL;
    vd.typeMTable = blocks.typeM;
    vd.root = self;
    vd.creation = vd.modification = CDVdDate::FromTime(s.now);
    vd.xa = s.xa;
    std::vector<uint8_t> sector(kSectorBytes, 0);
    FormatIsoPrimeVd format(sector.data());
    format << vd;
    if (!format.Ok())
        return kResultTempWriteFailed;
    if (!WriteSessionSector(image, kDescriptorSector, sector.data(), s.xa, submode::kDescriptor))
        return kResultTempWriteFailed;

    // README.TXT's one sector: the file's last, so its subheader marks the end of the file.
    std::fill(sector.begin(), sector.end(), 0);
    std::memcpy(sector.data(), s.readmeText.data(), readmeBytes);
    if (!WriteSessionSector(image, kReadmeSector, sector.data(), s.xa, submode::kLast))
        return kResultTempWriteFailed;
    return kResultOk;
}

} // namespace joliet
