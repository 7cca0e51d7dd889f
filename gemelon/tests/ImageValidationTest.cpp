// Validating an image file before it is handed to Burnwell, and the image file's track-table writer.
#include "Fixtures.h"
#include "Recorder.h"
#include "imagefile/ImageReader.h"
#include "imagefile/ImageWriter.h"
#include "logic/CDiscImageFile.h"
#include "optidrv/Tray.h"
#include "res/Ids.h"
#include "testkit/HostPath.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// A valid image of one short audio track.
std::string GoodImage(const testkit::TempDir& dir, const std::string& name)
{
    const std::string path = fixtures::OneTrackImage(dir, name, 0x11);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string. After a failure the caller gets the empty path.
    EXPECT_FALSE(path.empty());
    return path;
}

// Overwrites four bytes in place, lowest first, as RIFF sizes are stored: 0xFFFFFFF8 becomes F8 FF
// FF FF. The string must already reach to at + 4.
void Put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char(v >> (8 * i));
}

TEST(ImageValidation, OnlyWholeImagesOnAHardDiskPass)
{
    testkit::TempDir dir;
    const std::string good = testkit::ReadFile(GoodImage(dir, "good.cif"));
    const size_t discAt = 8 + 50; // the image form and its pad byte
    // The track table is the last form, so its start is counted back from the end: 8 + 12 + 2 + 22
    // + 16 = 60 bytes. The check for "ofs " below, after the form's id and size, stops the test if
    // this sum no longer fits the writer.
    const size_t offsetsAt = good.size() - (8 + 12 + 2 + 22 + 16);
    const std::string imagePart = good.substr(0, discAt);
    const std::string discPart = good.substr(discAt, offsetsAt - discAt);
    const std::string offsetsPart = good.substr(offsetsAt);
    ASSERT_EQ(offsetsPart.substr(8, 4), "ofs ");

    // Each entry damages one thing. Byte 22 is the header's second 16-bit word, and its text
    // starts at 24. The size 0xFFFFFFF8 is chosen for overflow: adding the 8 bytes of a chunk
    // header gives 0 in 32 bits, so a careless sum would look small enough to fit.
    const std::vector<std::pair<const char*, std::function<void(std::string&)>>> bad = {
        {"word 1", [](std::string& s) { s[22] = 1; }},
        {"changed text", [](std::string& s) { s[30] = 'x'; }},
        {"text in another case", [](std::string& s) { s[24] = 'p'; }},
        {"track table before the disc", [&](std::string& s) { s = imagePart + offsetsPart + discPart; }},
        {"no disc", [&](std::string& s) { s = imagePart + offsetsPart; }},
        {"size 0", [](std::string& s) { Put32(s, 4, 0); }},
        {"size 0xFFFFFFF8", [](std::string& s) { Put32(s, 4, 0xFFFFFFF8u); }},
        {"cut short", [](std::string& s) { s.resize(s.size() - 3); }},
    };
    for (const auto& [what, change] : bad) {
        // A fresh copy and a fresh recorder per entry, so that each damage is judged alone and
        // must give exactly one message.
        std::string bytes = good;
        change(bytes);
        CString path = dir.Write("bad.cif", bytes).c_str();
        MessageRecorder messages;
        EXPECT_FALSE(ValidateImageFile(path, messages)) << what;
        EXPECT_EQ(messages.Ids(), std::vector<UINT> {IDS_IMAGE_INVALID}) << what;
    }

    // The right file under another extension, and a file that is not there.
    MessageRecorder messages;
    CString renamed = dir.Write("good.cifx", good).c_str();
    EXPECT_FALSE(ValidateImageFile(renamed, messages));
    CString missing = dir.File("missing.cif").c_str();
    EXPECT_FALSE(ValidateImageFile(missing, messages));
    // The wrong extension gives one message, the missing file two: first that it could not be
    // opened, with its path, then the general verdict. Hence shown[1] and shown[2] both belong to
    // the missing file.
    EXPECT_EQ(messages.Ids(), (std::vector<UINT> {IDS_IMAGE_INVALID, IDS_IMAGE_NOT_OPENED, IDS_IMAGE_INVALID}));
    EXPECT_EQ(messages.shown[1].arg, std::string(missing));
    EXPECT_EQ(messages.shown[1].type, UINT(MB_OK));
    EXPECT_EQ(messages.shown[2].type, UINT(MB_ICONEXCLAMATION));

    // A good file given relative to the current folder is taken by its full path.
    MessageRecorder quiet;
    char folder[MAX_PATH];
    // The current folder belongs to the whole process, so it is put back before any expectation is
    // checked.
    GetCurrentDirectoryA(MAX_PATH, folder);
    SetCurrentDirectoryA(dir.Path().c_str());
    // The upper-case extension is accepted too, and the full path written back into the string
    // keeps the caller's spelling.
    CString relative = "good.CIF";
    const BOOL valid = ValidateImageFile(relative, quiet);
    SetCurrentDirectoryA(folder);
    EXPECT_TRUE(valid);
    EXPECT_TRUE(quiet.shown.empty());
    EXPECT_STREQ(relative, dir.File("good.CIF").c_str());

    // The same file on a CD-ROM drive is refused as not local.
    testkit::TempDir cd;
    std::string error;
    ASSERT_TRUE(optidrv::DefineCdromLetter('M', testkit::HostPath(cd.Path()), &error)) << error;
    // These bytes passed above from the temporary folder, so the refusal must come from the drive.
    cd.Write("good.cif", good);
    CString onCd = "M:\\good.cif";
    MessageRecorder refused;
    EXPECT_FALSE(ValidateImageFile(onCd, refused));
    EXPECT_EQ(refused.Ids(), std::vector<UINT> {IDS_IMAGE_NOT_LOCAL});
}

TEST(ImageValidation, TheTrackTableWriterMakesAFileTheReaderTakes)
{
    testkit::TempDir dir;
    const std::string path = dir.File("written.cif");
    MessageRecorder messages;
    {
        CDiscImageFile file(path.c_str(), messages);
        ASSERT_TRUE(file.OpenForWriting());
        // The same MMCKINFO goes to CreateForm and EndForm, so it has to live until its form is
        // ended. The image form is ended before the disc form begins.
        MMCKINFO chunk {};
        ASSERT_TRUE(file.CreateForm(CDiscImageFile::kImage, &chunk, 0));
        uint8_t header[imagefile::kImageHeaderBytes] = {1, 0, 2, 0};
        std::memcpy(header + 4, imagefile::kImageHeaderText, sizeof imagefile::kImageHeaderText);
        ASSERT_TRUE(file.Write(header, sizeof header));
        ASSERT_TRUE(file.EndForm(&chunk));
        MMCKINFO disc {};
        ASSERT_TRUE(file.CreateForm(CDiscImageFile::kDisc, &disc, 0));
        const imagefile::DiscHeader discHeader {1, 1, 1, 0, 160};
        ASSERT_TRUE(file.Write(&discHeader, sizeof discHeader));
        // Ten frames of 2352 bytes, matching the range 150 to 160 in the track record and the
        // count of 10 in the extent.
        std::vector<char> frames(10 * 2352, 0x5A);
        ASSERT_TRUE(file.Write(frames.data(), LONG(frames.size())));
        ASSERT_TRUE(file.EndForm(&disc));
        // The frames start right after the disc header, 32 bytes into the form.
        const imagefile::TrackRecord track {1, imagefile::kModeAudio, 1, 0, 2352, 0, 150, 150, 160};
        const imagefile::Extent extent {150, 10, imagefile::kPayloadOffset + sizeof discHeader};
        ASSERT_TRUE(file.SetTrack(0, track, &extent, 1));
        EXPECT_FALSE(file.SetTrack(99, track, &extent, 1));
        // Just one extent stands behind the pointer, so the count must be refused before the array
        // is read. The reader below still finds one intact track, so neither refusal disturbed
        // track 0.
        EXPECT_FALSE(file.SetTrack(0, track, &extent, 101));
        EXPECT_TRUE(file.Close(TRUE));
    }
    EXPECT_TRUE(messages.shown.empty());
    imagefile::ImageReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(path, &error)) << error;
    ASSERT_EQ(reader.Tracks().size(), 1u);
    EXPECT_EQ(reader.Tracks()[0].record.end, 160u);
    std::vector<uint8_t> back(10 * 2352);
    ASSERT_TRUE(reader.ReadFrames(0, 150, 10, back.data()));
    // The first and last byte together show that the extent's offset and length both lead to the
    // frames written.
    EXPECT_EQ(back[0], 0x5A);
    EXPECT_EQ(back.back(), 0x5A);
    CString validPath = path.c_str();
    EXPECT_TRUE(ValidateImageFile(validPath, messages));

    // A table without tracks is not written, and says so.
    {
        CDiscImageFile empty(dir.File("empty.cif").c_str(), messages);
        ASSERT_TRUE(empty.OpenForWriting());
        EXPECT_FALSE(empty.Close(TRUE));
    }
    // The recorder has served the whole test, so this also proves that validating the written file
    // gave no message.
    EXPECT_EQ(messages.Ids(), std::vector<UINT> {IDS_OFFSETS_NOT_WRITTEN});
}

} // namespace
