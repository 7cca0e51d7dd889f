// cifmake SOURCE.cue|SOURCE.iso IMAGE.cif: makes a disc image file from a cue sheet with its BINARY
// files or from an ISO image. Exit status 0 when the image was written, 1 when the source or the
// image failed (with the reason), 2 for a wrong command line.
#include "DiscLayout.h"
#include "imagefile/ImageWriter.h"

#include <cstdio>
#include <string>

namespace {

using optidrv::TrackMode;

// Mode 1 user data is kept as the source keeps it; every other track as raw sectors, which for a
// Mode 2 track of 2336-byte sectors adds the sync and header.
uint16_t StoredSize(TrackMode mode)
{
    return mode == TrackMode::Mode1_2048 ? 2048 : 2352;
}

uint8_t ModeOf(TrackMode mode)
{
    switch (mode) {
    case TrackMode::Audio:
        return imagefile::kModeAudio;
    case TrackMode::Mode1_2048:
    case TrackMode::Mode1_2352:
        return imagefile::kMode1;
    default:
        return imagefile::kMode2;
    }
}

imagefile::DiscPlan PlanOf(const optidrv::DiscLayout& layout)
{
    imagefile::DiscPlan plan;
    plan.sessionCount = uint16_t(layout.Sessions().size());
    plan.leadOut = layout.LeadOut();
    for (const optidrv::LayoutTrack& t : layout.Tracks()) {
        imagefile::TrackPlan p;
        p.record.number = uint8_t(t.number);
        p.record.mode = ModeOf(t.mode);
        p.record.session = uint8_t(t.session);
        p.record.control = t.IsData() ? 0x40 : 0;
        p.record.sectorSize = StoredSize(t.mode);
        p.record.pregapStart = t.pregapStart;
        p.record.start = t.start;
        p.record.end = t.end;
        if (t.file >= 0) {
            p.storedFrom = t.fileFrom;
            p.storedTo = t.fileTo;
        } else {
            p.storedFrom = p.storedTo = t.start;
        }
        plan.tracks.push_back(p);
    }
    return plan;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: cifmake SOURCE.cue|SOURCE.iso IMAGE.cif\n");
        return 2;
    }
    optidrv::DiscLayout layout;
    std::string error;
    if (!optidrv::DiscLayout::FromImage(argv[1], &layout, &error)) {
        std::fprintf(stderr, "cifmake: %s\n", error.c_str());
        return 1;
    }
    const imagefile::DiscPlan plan = PlanOf(layout);
    auto frames = [&](size_t index, uint32_t frame, uint32_t count, uint8_t* out) {
        const bool raw = plan.tracks[index].record.sectorSize == 2352;
        return layout.Read(frame, count, raw, out) == optidrv::DiscLayout::ReadResult::Ok;
    };
    if (!imagefile::WriteImage(argv[2], plan, frames, &error)) {
        std::fprintf(stderr, "cifmake: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu tracks in %u sessions\n", argv[2], plan.tracks.size(), unsigned(plan.sessionCount));
    return 0;
}
