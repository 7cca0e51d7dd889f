#include "JolietVolume.h"

#include "JolietRecords.h"
#include "PrimaryVolume.h"

#include "generation/Sizing.h"
#include "names/JolietFileName.h"

#include "volbuild/DirFile.h"
#include "volbuild/DiscReader.h"
#include "volbuild/PtFile.h"

#include <algorithm>
#include <vector>

namespace joliet {

using namespace volbuild;

namespace {

constexpr uint32_t kSupplementarySector = 17, kTerminatorSector = 18;

uint32_t RoundedSize(uint32_t bytes)
{
    return std::max<uint32_t>(2048, (bytes + 2047) / 2048 * 2048);
}

std::string Format(const std::string& pattern, const std::string& name)
{
    std::string out = pattern;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, name);
    return out;
}

class Writer {
public:
    Writer(ImageFile& image, JolietVolumeSettings& s, GenerationProgress* progress)
        : m_image(image)
        , m_s(s)
        , m_progress(progress)
        , m_start(uint32_t(uint64_t(s.startLBN) * kUserBytes / s.blockSize))
        , m_typeL(uint32_t(GetNumBlocksIn(s.pathTableOffset, s.blockSize)) + m_start)
        , m_typeM(m_typeL + uint32_t(GetNumBlocksIn(s.pathTableBytes, s.blockSize)))
        , m_firstDirOffset(uint64_t(s.pathTableOffset) + 2 * uint64_t(s.pathTableBytes))
        , m_d0(uint32_t(GetNumBlocksIn(m_firstDirOffset, s.blockSize)))
        , m_dirs(image, m_firstDirOffset, s.xa)
        , m_tableL(image, s.pathTableOffset, s.xa, false, s.pathTableSize)
        , m_tableM(image, uint64_t(s.pathTableOffset) + s.pathTableBytes, s.xa, true, s.pathTableSize)
    {
    }

    int Run(JolietWalk& walk);

private:
    CDFileTime TimeOf(time_t entryTime) const
    {
        return CDFileTime::FromTime(m_s.dateSource == DateSource::Original ? entryTime : m_s.dateToUse);
    }
    uint32_t DirExtent(uint32_t lbn) const { return m_d0 + lbn + m_start; }
    // The record is built in one model kept from record to record, whose identifier block is
    // reused; it is valid until the next call.
    const CDDirRecord& Record(
        const std::string& id, uint32_t extent, uint32_t length, time_t time, bool dir, bool hidden)
    {
        CDDirRecord& r = m_record;
        m_format.SetFileId(r, id);
        r.extentLBN = extent;
        r.dataLength = length;
        r.time = TimeOf(time);
        r.flags.Clear();
        r.flags.SetSubdir(dir);
        r.flags.SetHidden(hidden);
        r.xa = m_s.xa;
        return r;
    }
    bool StartDirectory(const JolietDirectory& d, const std::string& pathId);
    bool WriteDescriptors(const CDDirRecord& rootSelf);
    bool Cancelled() { return m_progress && m_progress->IsCancelled(); }

    ImageFile& m_image;
    JolietVolumeSettings& m_s;
    GenerationProgress* m_progress;
    const uint32_t m_start, m_typeL, m_typeM;
    const uint64_t m_firstDirOffset;
    const uint32_t m_d0;
    CDDirFileOnDisk m_dirs;
    CDPtFileOnDisk m_tableL, m_tableM;
    JolietDirRec m_format;
    JolietTypeLPtRec m_ptFormat;
    std::string m_identifier; // one block for every file's identifier
    CDDirRecord m_record;
};

// Starts a directory's extent where pass 1 planned it, and adds its path-table record.
bool Writer::StartDirectory(const JolietDirectory& d, const std::string& pathId)
{
    if (m_dirs.NextOffset() != uint64_t(DirExtent(d.lbn) - m_start) * m_s.blockSize)
        return false;
    if (!m_dirs.StartNewDirFile(d.size))
        return false;
    CDPtRecord pt;
    m_ptFormat.SetDirId(pt, pathId);
    pt.extentLBN = DirExtent(d.lbn);
    pt.parent = d.parentNumber;
    m_tableL << pt;
    m_tableM << pt;
    return m_tableL.Good() && m_tableM.Good();
}

bool Writer::WriteDescriptors(const CDDirRecord& rootSelf)
{
    CDIsoSupplimentVd vd;
    vd.volumeSpaceSize = m_s.volumeSpaceSize;
    vd.logicalBlockSize = uint16_t(m_s.blockSize);
    vd.pathTableSize = m_s.pathTableSize;
    vd.typeLTable = m_typeL;
    vd.typeMTable = m_typeM;
    vd.root = rootSelf;
    vd.systemId = m_s.systemId;
    vd.volumeId = m_s.volumeLabel;
    vd.volumeSetId = m_s.volumeSetId;
    vd.publisherId = m_s.publisherId;
    vd.preparerId = m_s.preparerId;
    vd.applicationId = m_s.applicationId;
    vd.copyrightFileId = m_s.copyrightFileId;
    vd.abstractFileId = m_s.abstractFileId;
    vd.biblioFileId = m_s.biblioFileId;
    const time_t created = m_s.dateSource == DateSource::Now ? m_s.dateToUse : m_s.now;
    vd.creation = vd.modification = CDVdDate::FromTime(created);
    vd.xa = m_s.xa;
    SetJolietEscapes(vd);

    std::vector<uint8_t> sector(kSectorBytes, 0);
    FormatIsoSupplimentVd svd(sector.data());
    svd << vd;
    if (!svd.Ok())
        return false;
    if (!WriteSessionSector(m_image, kSupplementarySector, sector.data(), m_s.xa, submode::kDescriptor))
        return false;
    FormatIsoTermVd term(sector.data());
    term.Format();
    return WriteSessionSector(m_image, kTerminatorSector, sector.data(), m_s.xa, submode::kLast);
}

int Writer::Run(JolietWalk& walk)
{
    const JolietDirectory& root = m_s.root;
    if (!StartDirectory(root, ""))
        return kResultTempWriteFailed;
    const CDDirRecord self = Record("", DirExtent(root.lbn), RoundedSize(root.size), root.time, true, false);
    m_dirs << self;
    if (!WriteDescriptors(self))
        return kResultTempWriteFailed;
    m_dirs << Record("\1", DirExtent(root.lbn), RoundedSize(root.size), root.time, true, false);

    const uint32_t filesPerStep = std::max<uint32_t>(1, (m_s.fileCount + 4) / 5);
    uint32_t filesSinceStep = 0;
    int percent = 75;
    bool first = true, cancelled = false;
    for (int batch = 0; !cancelled; batch = (batch + 1) % 10) {
        if (batch == 0 && Cancelled()) {
            cancelled = true;
            break;
        }
        const JolietEntry* e = nullptr;
        if (walk.GetNext(e) == 0)
            break;
        // The walk lists the root first, which is already started; an empty root shows as a
        // null entry there and adds nothing.
        const bool newDirectory = !first && (!e || walk.IsNewDirectory());
        first = false;
        if (newDirectory) {
            if (!m_dirs.Flush())
                return kResultTempWriteFailed;
            if (Cancelled()) {
                cancelled = true;
                break;
            }
            const JolietDirectory d = walk.Listed();
            if (m_progress)
                m_progress->SetStatusText(Format(m_s.statusFormat, d.name));
            if (!StartDirectory(d, d.name))
                return kResultTempWriteFailed;
            m_dirs << Record("", DirExtent(d.lbn), RoundedSize(d.size), d.time, true, false);
            m_dirs << Record("\1", DirExtent(d.parentLbn), RoundedSize(d.parentSize), d.time, true, false);
        }
        if (!e)
            continue;
        if (e->directory) {
            m_dirs << Record(e->name, DirExtent(e->lbn), RoundedSize(e->size), e->time, true, e->hidden);
        } else {
            const uint32_t extent = e->alreadyOnDisc ? e->lbn : e->lbn + m_start;
            FileIdentifier(e->name, m_s.addVersion, m_identifier);
            m_dirs << Record(m_identifier, extent, e->size, e->time, false, e->hidden);
            if (++filesSinceStep >= filesPerStep) {
                percent = std::min(100, percent + 5);
                if (m_progress)
                    m_progress->SetProgress(percent);
                filesSinceStep = 0;
                if (Cancelled()) {
                    cancelled = true;
                    break;
                }
            }
        }
        if (!m_dirs.Good())
            return kResultTempWriteFailed;
    }
    if (!cancelled && !m_dirs.Flush())
        return kResultTempWriteFailed;
    if (!m_tableL.Good() || !m_tableM.Good())
        return kResultTempWriteFailed;
    if (cancelled)
        return kResultCancelled;
    return m_tableL.IsComplete() && m_tableM.IsComplete() ? kResultOk : kResultTempWriteFailed;
}

} // namespace

int WriteJolietVolume(ImageFile& image, JolietVolumeSettings& settings, JolietWalk& walk, GenerationProgress* progress)
{
    if (!IsCdBlockSize(settings.blockSize) || settings.pathTableOffset % kUserBytes
        || settings.pathTableBytes % kUserBytes)
        return kResultTempWriteFailed;
    if (settings.dateSource == DateSource::Now)
        settings.dateToUse = settings.now;
    Writer writer(image, settings, progress);
    return writer.Run(walk);
}

} // namespace joliet
