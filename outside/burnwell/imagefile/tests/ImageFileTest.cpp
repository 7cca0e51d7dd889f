// The image file through the real cifmake: mixed and multi-session cue sheets and an ISO image
// round-trip byte for byte, CD tools read the unpacked cue sheet as they read the source, and
// damaged files of every kind are refused.
#include "imagefile/CueExtract.h"
#include "imagefile/ImageReader.h"
#include "imagefile/ImageWriter.h"
#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include "testkit/WindowDriver.h"
#else
#include <sys/wait.h>
#endif

namespace {

using imagefile::FormSpan;
using imagefile::ImageReader;
using testkit::HostPath;
using testkit::Quote;
using testkit::RunJudge;

// Returns the tool's exit code, or -1 when there is none to report: on Windows no code from the
// two-minute wait, elsewhere a process that did not exit normally. The tests expect 0, 1 or 2, so
// -1 fails them. The relative path needs a working directory that sits beside bin.
int RunCifmake(const std::string& args)
{
#ifdef _WIN32
    testkit::Process tool("cifmake.exe " + args);
    const auto code = tool.WaitForExit(testkit::Millis(120000));
    return code ? int(*code) : -1;
#else
    const int status = std::system(("../bin/cifmake " + args).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

std::string Arg(const std::string& path)
{
    return "\"" + path + "\"";
}

// One track of a disc to build; MakeCue stores pregap + frames sectors for it in the BIN. Sessions
// start at 1 and must keep to one digit, since MakeCue writes a 0 before the number.
struct TrackSpec {
    const char* mode; // "AUDIO", "MODE1/2352", "MODE2/2352"
    int pregap; // frames of INDEX 00 stored in the BIN
    int frames;
    int session = 1;
};

// Turns a frame count into minutes, seconds and frames at 75 frames a second, 4500 a minute. 1150
// frames are 15 seconds and 25 frames, so the text is 00:15:25.
std::string Msf(int frames)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / 4500, frames / 75 % 60, frames % 75);
    return text;
}

// A cue sheet and one BIN of raw sectors: data sectors carry a pattern, audio a sox sine.
std::string MakeCue(const testkit::TempDir& dir, const std::vector<TrackSpec>& tracks)
{
    std::ostringstream cue;
    cue << "FILE \"source.bin\" BINARY\n";
    std::string bin;
    // at counts frames from the start of the BIN, not of the disc, as the cue sheet's INDEX times
    // do.
    int at = 0, session = 1;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const TrackSpec& t = tracks[i];
        const int frames = t.pregap + t.frames;
        std::string bytes;
        if (std::strcmp(t.mode, "AUDIO") == 0) {
            const std::string part = dir.File("part.raw");
            // A CD frame holds 44100 / 75 = 588 stereo samples, or 2352 bytes at 4 bytes each. The
            // pitch rises by 40 Hz from track to track, so swapped audio tracks would not compare
            // equal.
            const auto made = RunJudge("sox -r 44100 -c 2 -n -b 16 -e signed -t raw " + Quote(HostPath(part))
                + " synth " + std::to_string(frames * 588) + "s sine " + std::to_string(300 + 40 * i) + " vol 0.7");
            EXPECT_EQ(made.exitCode, 0) << made.output;
            bytes = testkit::ReadFile(part);
        } else {
            bytes.assign(size_t(frames) * 2352, '\0');
            for (int s = 0; s < frames; ++s) {
                uint8_t* sector = reinterpret_cast<uint8_t*>(&bytes[size_t(s) * 2352]);
                // The pattern shifts by 7 from sector to sector and by 1 from track to track, so a
                // sector put in its neighbour's place shows up: byte 16 is 16 in the first sector
                // of track 1 and 23 in the second.
                for (int b = 16; b < 2352; ++b)
                    sector[b] = uint8_t(s * 7 + b + int(i));
                // Bytes 0 to 11 form the CD sync pattern, ten 0xFF between two zeros; the zeros
                // remain from assign.
                std::memset(sector + 1, 0xFF, 10);
                // The fifth letter of the mode name is its digit, and byte 15 of a raw sector
                // holds the mode.
                sector[15] = t.mode[4] == '2' ? 2 : 1;
            }
        }
        bin += bytes;
        if (t.session != session) {
            session = t.session;
            cue << "REM SESSION 0" << session << "\n";
        }
        cue << "  TRACK 0" << i + 1 << " " << t.mode << "\n";
        if (t.pregap > 0)
            cue << "    INDEX 00 " << Msf(at) << "\n";
        cue << "    INDEX 01 " << Msf(at + t.pregap) << "\n";
        at += frames;
    }
    dir.Write("source.bin", bin);
    return dir.Write("source.cue", cue.str());
}

// cd-info's track list, without the lines that name the file it read.
std::string TrackListing(const std::string& cue)
{
    const auto info = RunJudge("cd-info --no-header --no-device-info --no-cddb --no-analyze --cue-file "
        + Quote(HostPath(cue)) + " 2>&1 | sed -n '/^CD-ROM Track List/,/leadout/p'");
    EXPECT_EQ(info.exitCode, 0) << info.output;
    // A pipeline normally reports the status of its last command, here sed, so a cd-info that
    // fails and prints no list is caught by this search and not by the exit code.
    EXPECT_NE(info.output.find("leadout"), std::string::npos) << info.output;
    return info.output;
}

TEST(ImageFile, MixedAndMultiSessionDiscsRoundTripByteForByte)
{
    const std::vector<std::vector<TrackSpec>> discs = {
        {{"MODE1/2352", 0, 600}, {"AUDIO", 0, 400}, {"AUDIO", 150, 450}},
        {{"AUDIO", 0, 500}, {"AUDIO", 75, 320}, {"MODE2/2352", 0, 700, 2}},
    };
    for (const auto& spec : discs) {
        testkit::TempDir dir;
        const std::string cue = MakeCue(dir, spec);
        const std::string image = dir.File("disc.cif");
        ASSERT_EQ(RunCifmake(Arg(cue) + " " + Arg(image)), 0);

        ImageReader reader;
        std::string error;
        ASSERT_TRUE(reader.Open(image, &error)) << error;
        ASSERT_EQ(reader.Tracks().size(), spec.size());
        // Track 1 begins at frame 150, two seconds into the disc's count. On the second disc the
        // tracks, pregaps included, begin at 150, 650 and 1045 + 11250 = 12295.
        int start = 150;
        for (size_t i = 0; i < spec.size(); ++i) {
            const imagefile::TrackRecord& t = reader.Tracks()[i].record;
            // A new session starts after the lead-out and the lead-in, with a pregap of 2 s at least.
            const bool opens = i > 0 && spec[i].session != spec[i - 1].session;
            if (opens)
                start += 6750 + 4500;
            // A track that opens a later session without an INDEX 00 still gets 150 frames of
            // pregap on the disc. The BIN does not hold them, and the cmp below shows that they
            // are not unpacked into the copy.
            const int pregap = opens && spec[i].pregap == 0 ? 150 : spec[i].pregap;
            EXPECT_EQ(t.number, i + 1);
            EXPECT_EQ(t.pregapStart, uint32_t(start));
            EXPECT_EQ(t.start, uint32_t(start + pregap));
            EXPECT_EQ(t.session, spec[i].session);
            EXPECT_EQ(t.control, std::strcmp(spec[i].mode, "AUDIO") == 0 ? 0 : 0x40);
            start += pregap + spec[i].frames;
        }
        EXPECT_EQ(reader.Disc().sessionCount, spec.back().session);

        const std::string copy = dir.File("copy.cue");
        ASSERT_TRUE(imagefile::ExtractCueSheet(reader, copy, &error)) << error;
        const auto same
            = RunJudge("cmp " + Quote(HostPath(dir.File("source.bin"))) + " " + Quote(HostPath(dir.File("copy.bin"))));
        EXPECT_EQ(same.exitCode, 0) << same.output;
        const std::string sheet = testkit::ReadFile(copy);
        EXPECT_EQ(sheet.find("REM SESSION 02") != std::string::npos, spec.back().session == 2) << sheet;
        // The unpacked cue sheet describes the same disc.
        ImageReader again;
        // Feeding the copy back through the tool tests the sheet as well as the bytes: a lost
        // pregap or session would move the frame numbers.
        ASSERT_EQ(RunCifmake(Arg(copy) + " " + Arg(dir.File("again.cif"))), 0);
        ASSERT_TRUE(again.Open(dir.File("again.cif"), &error)) << error;
        ASSERT_EQ(again.Tracks().size(), spec.size());
        for (size_t i = 0; i < spec.size(); ++i)
            EXPECT_EQ(
                std::memcmp(&again.Tracks()[i].record, &reader.Tracks()[i].record, sizeof(imagefile::TrackRecord)), 0);
        if (spec.back().session == 1) {
            EXPECT_EQ(TrackListing(copy), TrackListing(cue));
        }
    }
}

TEST(ImageFile, IsoImageKeepsItsUserDataAndItsFiles)
{
    testkit::TempDir dir;
    dir.Write("tree/README.TXT", "A file on the disc.\n");
    // 70003 bytes fill 34 sectors of 2048 and 371 bytes of one more, so the marker at the end sits
    // in a part-filled sector, and a cut there would show in the diff.
    dir.Write("tree/SUB/DATA.BIN", std::string(70000, 'x') + "end");
    const std::string iso = dir.File("source.iso");
    const auto made = RunJudge(
        "xorriso -outdev " + Quote(HostPath(iso)) + " -map " + Quote(HostPath(dir.File("tree"))) + " / -commit 2>&1");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string image = dir.File("disc.cif");
    ASSERT_EQ(RunCifmake(Arg(iso) + " " + Arg(image)), 0);

    ImageReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(image, &error)) << error;
    ASSERT_EQ(reader.Tracks().size(), 1u);
    EXPECT_EQ(reader.Tracks()[0].record.mode, imagefile::kMode1);
    // The track keeps 2048 bytes of user data a sector and no raw sector headers, which lets the
    // unpacked BIN equal the ISO byte for byte.
    EXPECT_EQ(reader.Tracks()[0].record.sectorSize, 2048);
    ASSERT_TRUE(imagefile::ExtractCueSheet(reader, dir.File("copy.cue"), &error)) << error;
    EXPECT_NE(testkit::ReadFile(dir.File("copy.cue")).find("MODE1/2048"), std::string::npos);
    const auto same = RunJudge("cmp " + Quote(HostPath(iso)) + " " + Quote(HostPath(dir.File("copy.bin"))));
    EXPECT_EQ(same.exitCode, 0) << same.output;
    // xorriso reads the unpacked BIN as an ISO and extracts its tree; diff runs if that succeeded,
    // and its status then becomes the command's.
    const auto files = RunJudge("xorriso -osirrox on -indev " + Quote(HostPath(dir.File("copy.bin"))) + " -extract / "
        + Quote(HostPath(dir.File("out"))) + " 2>&1 && diff -r " + Quote(HostPath(dir.File("tree"))) + " "
        + Quote(HostPath(dir.File("out"))));
    EXPECT_EQ(files.exitCode, 0) << files.output;
}

TEST(ImageFile, ToolReportsItsFailures)
{
    testkit::TempDir dir;
    // Exit code 1 stands for a job that failed, here on a missing input, and 2 for a wrong command
    // line, here one path in place of two.
    EXPECT_EQ(RunCifmake(Arg(dir.File("missing.cue")) + " " + Arg(dir.File("x.cif"))), 1);
    EXPECT_FALSE(testkit::FileExists(dir.File("x.cif")));
    EXPECT_EQ(RunCifmake(Arg(dir.File("only-one.cue"))), 2);
}

// A small valid image built through the writer: audio track 1 with a stored pregap, data track 2.
std::string SmallImage(const testkit::TempDir& dir)
{
    // Other tests count on these numbers. Audio covers frames 150 to 170, end excluded, with all
    // 20 stored; data covers 170 to 200, and the lead-out follows at 200.
    imagefile::DiscPlan plan;
    plan.leadOut = 150 + 20 + 30;
    imagefile::TrackPlan audio;
    audio.record = {1, imagefile::kModeAudio, 1, 0, 2352, 0, 150, 160, 170};
    audio.storedFrom = 150;
    audio.storedTo = 170;
    imagefile::TrackPlan data;
    data.record = {2, imagefile::kMode1, 1, 0x40, 2048, 0, 170, 170, 200};
    // Frames 170 to 174 belong to the track but are not stored, so the reader has to supply them
    // as zeros.
    data.storedFrom = 175;
    data.storedTo = 200;
    plan.tracks = {audio, data};
    const std::string path = dir.File("small.cif");
    std::string error;
    EXPECT_TRUE(imagefile::WriteImage(
        path, plan,
        [](size_t index, uint32_t frame, uint32_t count, uint8_t* out) {
            const size_t size = index == 0 ? 2352 : 2048;
            // A frame is filled with one value made from its track and number: audio frame 150
            // with 50, data frame 175 with 175. The highest value is 199, so it fits a byte.
            for (uint32_t i = 0; i < count; ++i)
                std::memset(out + i * size, int(index * 100 + (frame + i) % 100), size);
            return true;
        },
        &error))
        << error;
    return testkit::ReadFile(path);
}

// Serves an image from memory under the same bounds rule as FileSource, so tests can change bytes
// without writing a file.
class Bytes : public imagefile::ByteSource {
public:
    explicit Bytes(std::string bytes)
        : m_bytes(std::move(bytes))
    {
    }
    uint64_t Size() override { return m_bytes.size(); }
    bool ReadAt(uint64_t offset, void* out, size_t count) override
    {
        if (offset > m_bytes.size() || count > m_bytes.size() - offset)
            return false;
        std::memcpy(out, m_bytes.data() + offset, count);
        return true;
    }
    std::string m_bytes;
};

FormSpan Span(std::string bytes, const char (&type)[4])
{
    Bytes source(std::move(bytes));
    FormSpan span;
    EXPECT_TRUE(imagefile::FindForm(source, 0, type, &span));
    return span;
}

void Put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char(v >> (8 * i));
}

TEST(ImageFile, ReadsFramesWithUnstoredOnesAsZeros)
{
    testkit::TempDir dir;
    Bytes source(SmallImage(dir));
    ImageReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(source, &error)) << error;
    std::vector<uint8_t> frames(10 * 2048);
    // Crosses from unstored to stored frames: 170 to 174 come back as zeros, and 175 to 179 are
    // filled with their own numbers.
    ASSERT_TRUE(reader.ReadFrames(1, 170, 10, frames.data()));
    EXPECT_EQ(frames[0], 0);
    EXPECT_EQ(frames[5 * 2048 - 1], 0);
    EXPECT_EQ(frames[5 * 2048], 175 % 100 + 100);
    EXPECT_EQ(frames[10 * 2048 - 1], 179 % 100 + 100);
    // These fail at the edges: 195 + 6 = 201 passes the track's end at 200, 169 lies before its
    // first frame, and index 2 would be a third track.
    EXPECT_FALSE(reader.ReadFrames(1, 195, 6, frames.data()));
    EXPECT_FALSE(reader.ReadFrames(1, 169, 1, frames.data()));
    EXPECT_FALSE(reader.ReadFrames(2, 170, 1, frames.data()));
}

TEST(ImageFile, DamagedFilesAreRefused)
{
    testkit::TempDir dir;
    const std::string good = SmallImage(dir);
    const FormSpan image = Span(good, imagefile::kFormImage);
    const FormSpan disc = Span(good, imagefile::kFormDisc);
    const FormSpan offsets = Span(good, imagefile::kFormOffsets);
    const std::string imagePart = good.substr(0, disc.chunk);
    const std::string discPart = good.substr(disc.chunk, offsets.chunk - disc.chunk);
    const std::string offsetsPart = good.substr(offsets.chunk);
    const size_t table = offsets.payload; // the track count, then track 1's record

    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
        bool formsGood; // what the check before recording says
    };
    // Positions counted from table: the track count takes 2 bytes, a record 20, its run count 2
    // and a run 16. Track 1's record is thus at 2, its run count at 22, its run at 24, and track
    // 2's record at 40.
    const std::vector<Case> cases = {
        {"header word 1", [&](std::string& s) { s[image.payload + 2] = 1; }, false},
        {"header text changed", [&](std::string& s) { s[image.payload + 4 + 3] = 'C'; }, false},
        {"header text unterminated", [&](std::string& s) { s[image.payload + 4 + 32] = '!'; }, false},
        {"no disc form", [&](std::string& s) { s = imagePart + offsetsPart; }, false},
        {"track table before the disc", [&](std::string& s) { s = imagePart + offsetsPart + discPart; }, false},
        {"image form of size 0", [&](std::string& s) { Put32(s, 4, 0); }, false},
        {"image form of size 3", [&](std::string& s) { Put32(s, 4, 3); }, false},
        {"image form of size 48", [&](std::string& s) { Put32(s, 4, 48); }, false},
        {"image form of size 0xFFFFFFF8", [&](std::string& s) { Put32(s, 4, 0xFFFFFFF8u); }, false},
        {"image form larger than the file",
            [&](std::string& s) {
                s = s.substr(0, 38);
                Put32(s, 4, 65535);
            },
            false},
        {"cut inside the track table", [&](std::string& s) { s.resize(s.size() - 10); }, false},
        {"cut inside the disc", [&](std::string& s) { s.resize(disc.chunk + 100); }, false},
        {"empty", [&](std::string& s) { s.clear(); }, false},
        {"no tracks", [&](std::string& s) { s[table] = 0; }, true},
        {"100 tracks", [&](std::string& s) { s[table] = 100; }, true},
        {"count differs from the disc's", [&](std::string& s) { s[table] = 1; }, true},
        {"track numbers skip", [&](std::string& s) { s[table + 2 + 20 + 2 + 16] = 3; }, true},
        {"mode and size disagree", [&](std::string& s) { s[table + 2 + 4] = char(2048 & 0xFF); }, true},
        {"track beyond the lead-out", [&](std::string& s) { Put32(s, table + 2 + 16, 9999); }, true},
        {"extent outside the disc form", [&](std::string& s) { Put32(s, table + 2 + 22 + 8, 4); }, true},
        {"extent beyond its track", [&](std::string& s) { Put32(s, table + 2 + 22 + 4, 21); }, true},
        {"101 extents", [&](std::string& s) { s[table + 2 + 20] = 101; }, true},
        {"unknown disc revision", [&](std::string& s) { s[disc.payload] = 7; }, true},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.change(bytes);
        Bytes source(bytes);
        EXPECT_EQ(imagefile::HasImageForms(source), c.formsGood) << c.what;
        ImageReader reader;
        std::string error;
        EXPECT_FALSE(reader.Open(source, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }

    // Chunks of other kinds before and between the forms are stepped over.
    const std::string junk = std::string("JUNK\x03\0\0\0abc\0", 12);
    // The junk chunk is 8 + 3 bytes and a pad byte, 12 in all. Run offsets count from the disc
    // chunk, so they stay right although that form has moved.
    Bytes padded(junk + imagePart + junk + discPart + offsetsPart);
    ImageReader reader;
    std::string error;
    EXPECT_TRUE(reader.Open(padded, &error)) << error;
}

TEST(ImageFile, WriterRefusesImpossiblePlansAndLeavesNoFile)
{
    testkit::TempDir dir;
    imagefile::TrackPlan one;
    one.record = {1, imagefile::kModeAudio, 1, 0, 2352, 0, 150, 150, 450};
    one.storedFrom = 150;
    one.storedTo = 450;
    // Starts from a valid disc, one audio track of 300 frames all stored, and applies one change,
    // so that each case departs from a plan the writer would accept.
    auto plan = [&](std::function<void(imagefile::DiscPlan&)> change) {
        imagefile::DiscPlan p;
        p.leadOut = 450;
        p.tracks = {one};
        change(p);
        return p;
    };
    const std::vector<std::pair<const char*, imagefile::DiscPlan>> bad = {
        {"no tracks", plan([](auto& p) { p.tracks.clear(); })},
        {"audio of 2048 bytes", plan([](auto& p) { p.tracks[0].record.sectorSize = 2048; })},
        {"stored beyond the track", plan([](auto& p) { p.tracks[0].storedTo = 451; })},
        {"track beyond the lead-out", plan([](auto& p) { p.leadOut = 449; })},
        {"overlapping tracks", plan([&](auto& p) {
             // Number and lead-out are adjusted to fit, which leaves the overlap as the rule that
             // fails: track 2 begins at 150, before track 1 ends at 450.
             p.tracks.push_back(one);
             p.tracks[1].record.number = 2;
             p.leadOut = 900;
         })},
        {"two sessions claimed", plan([](auto& p) { p.sessionCount = 2; })},
        {"a first track in session 2", plan([](auto& p) {
             // With one session claimed, session 2 would also exceed the count; raising the count
             // leaves the first-track rule as the one that refuses.
             p.sessionCount = 2;
             p.tracks[0].record.session = 2;
         })},
    };
    auto zeros = [](size_t, uint32_t, uint32_t count, uint8_t* out) {
        std::memset(out, 0, count * 2352);
        return true;
    };
    for (const auto& [what, p] : bad) {
        std::string error;
        EXPECT_FALSE(imagefile::WriteImage(dir.File("bad.cif"), p, zeros, &error)) << what;
        EXPECT_FALSE(testkit::FileExists(dir.File("bad.cif"))) << what;
    }
    // A source that fails midway leaves no file either.
    std::string error;
    // Batches of 64 start at frames 150, 214, 278 and 342. Three succeed and the fourth fails, so
    // the file has been created by then and has to be removed again.
    EXPECT_FALSE(imagefile::WriteImage(
        dir.File("bad.cif"), plan([](auto&) {}),
        [](size_t, uint32_t frame, uint32_t count, uint8_t* out) {
            std::memset(out, 0, count * 2352);
            return frame < 300;
        },
        &error));
    EXPECT_FALSE(testkit::FileExists(dir.File("bad.cif")));
}

} // namespace

// Cuts of the file at every byte of its header and track table (and through its frames), and seeded
// changes to those bytes, either open as an image whose every frame reads or are refused with a reason.
TEST(ImageFile, EveryCutAndSeededChangeOpensWhollyOrIsRefused)
{
    testkit::TempDir dir;
    const std::string good = SmallImage(dir);
    // Taken at the chunk and not the payload, so changes reach the form's own header too.
    const size_t table = Span(good, imagefile::kFormOffsets).chunk;
    int opened = 0, refused = 0;
    // An ASSERT in here leaves the lambda and not the test, so the loops below go on after a
    // failure.
    auto openOnce = [&](std::string bytes, const std::string& what) {
        Bytes source(std::move(bytes));
        ImageReader reader;
        std::string error;
        if (!reader.Open(source, &error)) {
            ++refused;
            ASSERT_FALSE(error.empty()) << what;
            return;
        }
        ++opened;
        for (size_t i = 0; i < reader.Tracks().size(); ++i) {
            const imagefile::TrackRecord& r = reader.Tracks()[i].record;
            // Checked first because the subtraction below is unsigned and would wrap if end came
            // before pregapStart.
            ASSERT_LT(r.pregapStart, r.end) << what;
            std::vector<uint8_t> frames(size_t(r.end - r.pregapStart) * r.sectorSize);
            EXPECT_TRUE(reader.ReadFrames(i, r.pregapStart, r.end - r.pregapStart, frames.data())) << what;
        }
    };
    for (size_t cut = 0; cut < good.size(); cut += (cut < 200 || cut + 200 > good.size() || cut >= table) ? 1 : 997)
        openOnce(good.substr(0, cut), "cut at " + std::to_string(cut));
    // The fixed seed makes the rounds repeat from run to run with the same standard library.
    std::mt19937 random(1229);
    std::uniform_int_distribution<size_t> header(0, 99), tail(table, good.size() - 1), coin(0, 1);
    for (int round = 0; round < 600; ++round) {
        std::string bytes = good;
        // Makes 1 to 4 changes, depending on the round. A change can hit the same byte twice or
        // write the value already there, so a round may leave a readable image.
        for (int i = 0; i <= round % 4; ++i)
            bytes[coin(random) ? header(random) : tail(random)] = static_cast<char>(random());
        openOnce(bytes, "seeded round " + std::to_string(round));
    }
    // Both outcomes must occur, or one half of openOnce would have gone untested.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}
