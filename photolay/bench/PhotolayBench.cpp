// Opening a catalog disc per entry at 1,000 and 10,000 entries (the cost must stay linear), and
// scaling a 1536 x 1024 picture to screen size and dithering it, against single-threaded ImageMagick
// doing the same operation (its reading and writing left out).
#include "../sources/tests/CatalogWriter.h"
#include "layout/CPcdLayout.h"
#include "pictures/Dither236.h"
#include "pictures/Resample.h"
#include "sources/ClcSource.h"

#include <classlib/CFile.h>

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Only the difference between two calls means anything, because the epoch of steady_clock is
// unspecified. That clock never steps back, so a change of the system time during a run cannot
// distort a result.
double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each run is timed separately and the middle time is returned, so a few runs slowed by other
// processes do not shift the result. `runs` must be at least 1, as the vector is indexed without a
// check for empty.
double MedianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = Seconds();
        work();
        times.push_back((Seconds() - start) * 1000);
    }
    // nth_element puts only the middle element in its sorted place, which is all the return needs.
    // With 21 runs that is index 10, with ten times on either side; an even count would give the
    // upper of the two middle values.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Answers every request without a window, a progress object or text, so the timed opening contains
// no user interface work.
struct QuietHost : CSourceHost {
    BOOL IsPaletteDisplay() const override { return FALSE; }
    void ShowMessage(UINT, UINT) override { }
    void ShowText(const CString&) override { }
    std::unique_ptr<CSourceProgress> StartProgress(const CString&) override { return nullptr; }
    CSourceCombo* SourceCombo() override { return nullptr; }
    int ThumbnailSizeOption() const override { return 0; }
    CString LoadString(UINT) const override { return CString(); }
};

// Microseconds an entry for opening a catalog of `count` entries with their INFO.INI briefs.
double CatalogUsPerEntry(const testkit::TempDir& dir, int count)
{
    // The count is part of the folder name, so the small and the large catalog live side by side
    // in one temporary directory. The folder has to exist before UTILS can be created inside it.
    const std::string folder = "CAT" + std::to_string(count);
    CreateDirectoryA(dir.File(folder).c_str(), nullptr);
    CreateDirectoryA(dir.File(folder + "\\UTILS").c_str(), nullptr);
    std::vector<TestEntry> entries;
    std::string ini = "[Briefs]\r\n";
    // One thumbnail serves every entry, so the entries differ only in name and brief and the
    // catalog grows in step with the count.
    const std::string thumb = TestDib24(8, 6, 1);
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "IMG%05d.PCD", i + 1);
        entries.push_back({name, thumb});
        ini += std::string(name) + "=Picture number " + std::to_string(i + 1) + "\r\n";
    }
    dir.Write(folder + "\\PHOTOS.CLC", WriteCatalog(entries));
    dir.Write(folder + "\\UTILS\\INFO.INI", ini);
    const std::string path = dir.File(folder + "\\PHOTOS.CLC");
    QuietHost host;
    int found = 0;
    // The source is constructed and destroyed inside the timed call, so both costs count. The
    // larger catalog gets fewer runs to keep the total time down.
    const double ms = MedianMs(count >= 10000 ? 5 : 21, [&] {
        CClcSource source(path.c_str(), host);
        found = source.GetImageCount();
    });
    // A wrong image count gives -1, which Row treats as a failure, so a catalog that opened only
    // in part cannot pass as a fast one. Otherwise 2 ms for 1000 entries becomes 2 us an entry.
    return found == count ? ms * 1000 / count : -1;
}

// A Burnwell that takes every call and keeps nothing, and windows that show nothing: opening a
// layout then costs what the layout itself does.
struct NullBurnwell : CBurnwellLink {
    void Start() override { }
    BOOL AttachLayout() override { return TRUE; }
    void Close() override { }
    void SetOwnerWindow(long) override { }
    void ShowAbout() override { }
    void SetVisible(BOOL) override { }
    // 681,574,400, which still fits the 32-bit long of Windows.
    long GetSpaceRemaining() override { return 650L << 20; }
    void ClearLayout() override { }
    BOOL PrepareRecording() override { return TRUE; }
    BOOL RecordLayout() override { return TRUE; }
    BOOL SetCurrentFolder(LPCSTR) override { return TRUE; }
    BOOL AddFile(LPCSTR, LPCSTR, LPCSTR, LPCSTR, long, long, BOOL) override { return TRUE; }
    BOOL RemoveFile(LPCSTR, LPCSTR) override { return TRUE; }
    BOOL RenameFile(LPCSTR, LPCSTR, LPCSTR) override { return TRUE; }
    void SetFileFlag(LPCSTR, LPCSTR, BOOL) override { }
    CString GetFileSystemName() override { return "ISO9660"; }
    void SetFileSystemName(LPCSTR) override { }
    CString GetActiveFileSystemName() override { return "ISO9660"; }
    void SetVolumeLabel(LPCSTR, LPCSTR) override { }
    void SetOriginText(LPCSTR, LPCSTR) override { }
    short GetNameMode(LPCSTR) override { return 0; }
    void SetNameMode(LPCSTR, short) override { }
    void SetRecordDefaults() override { }
    void ConnectJewelCase() override { }
    void GetInsertOrigin(double&, double&) override { }
    void ClearJewelPage() override { }
    void PlacePicture(LPCSTR, LPCSTR, double, double, double, double) override { }
};

// The modified flag is the one thing kept, so IsModified repeats what the layout last set; message
// boxes are answered with IDOK at once.
struct QuietLayoutHost : CLayoutHost {
    BOOL modified = FALSE;
    int ShowMessage(UINT, UINT) override { return IDOK; }
    int ShowText(const CString&, UINT, UINT) override { return IDOK; }
    CString LoadString(UINT) const override { return CString(); }
    void SetStatusText(const CString&) override { }
    std::unique_ptr<CSourceProgress> StartProgress(const CString&) override { return nullptr; }
    void BeginWaitCursor() override { }
    void EndWaitCursor() override { }
    void StopPolling() override { }
    void StartPolling() override { }
    CImageMarks* SourceMarks() override { return nullptr; }
    BOOL LongNames() const override { return FALSE; }
    long MainWindow() const override { return 0; }
    BOOL ChooseCreateCd(CCreateCdChoice&) override { return FALSE; }
    BOOL ChooseRenameBase(CString&) override { return FALSE; }
    BOOL IsModified() const override { return modified; }
    void SetModifiedFlag(BOOL b) override { modified = b; }
    CString GetTitle() const override { return "Untitled"; }
    void SetTitle(const CString&) override { }
    void UpdateAllViews(int) override { }
    void SelectRange(int, int) override { }
    void ForgetLayoutPane() override { }
};

// Microseconds an entry for opening a .pcl layout of `count` images, each with its thumbnail.
double LayoutUsPerEntry(const testkit::TempDir& dir, int count)
{
    const std::string path = dir.File("layout" + std::to_string(count) + ".pcl");
    {
        // The writing layout lives in its own block, so it and its records are gone before the
        // reading layout is made and timed.
        NullBurnwell burnwell;
        QuietLayoutHost host;
        CPcdLayout doc(burnwell, host);
        // The disc goes in before the images: their disc index stays at its default 0, and
        // InsertRecord refuses an index that is not a disc of the layout.
        auto* disc = new CDiskInfo;
        disc->m_nKind = kindCatalog;
        disc->m_strRoot = "D:\\";
        disc->m_strImageFolder = "VELTRIX\\";
        doc.m_cat.m_discs.push_back(disc);
        const CDib thumb(124, 82, 8);
        for (int i = 0; i < count; ++i) {
            auto* image = new CImageInfo;
            image->m_nImage = WORD(i + 1);
            image->m_strName.Format("IMG%05d.PCD", i + 1);
            // Distinct names in 8.3 form, such as I0000001.PCD, so the name check on opening finds
            // no clashes to repair.
            image->m_strLayoutName.Format("I%07d.PCD", i + 1);
            image->m_strDescription.Format("Picture number %d", i + 1);
            image->m_dwSize = 788480;
            // Each record owns its thumbnail, so each gets its own copy instead of a pointer to
            // the shared one.
            image->m_pThumb = new CDib(thumb);
            doc.m_cat.InsertRecord(image, -1);
        }
        if (!doc.SaveFile(path.c_str()))
            return -1;
    }
    NullBurnwell burnwell;
    QuietLayoutHost host;
    CPcdLayout doc(burnwell, host);
    int found = 0;
    const double ms = MedianMs(count >= 10000 ? 5 : 21, [&] {
        // The result is not looked at here: a failed load leaves the catalog empty, and the count
        // comparison below then gives -1. From the second run on, the time includes discarding the
        // records of the run before.
        doc.OpenFile(path.c_str());
        found = doc.m_cat.ImageCount();
    });
    return found == count ? ms * 1000 / count : -1;
}

// ImageMagick's milliseconds for one operation on the file: the best iteration rate with the
// operation against the best without, on one thread.
double ImageMagickMs(const std::string& hostPath, const std::string& operation)
{
    // Turns the highest rate printed into milliseconds, so 25 ips becomes 40 ms. Without any rate
    // in the output atof yields 0 and the result is -1.
    auto best = [&](const std::string& op) {
        const auto run = testkit::RunJudge("convert -limit thread 1 -bench 20 " + testkit::Quote(hostPath) + " " + op
                + " null: 2>&1 | grep -o '[0-9.]*ips' | sort -n | tail -1",
            120);
        const double ips = run.exitCode == 0 ? std::atof(run.output.c_str()) : 0;
        return ips > 0 ? 1000 / ips : -1;
    };
    // The empty operation measures reading and overhead alone. With 100 ms for the full command
    // and 40 ms for the empty one, the operation itself is charged 60 ms.
    const double with = best(operation), without = best("");
    return with > 0 && without > 0 ? with - without : -1;
}

// Prints the row whether or not it passes. A time that is zero or negative makes the ratio -1 and
// fails the row; 3 against 2 gives 1.5, which passes a goal of 2.0 but not one of 1.0.
bool Row(const char* measure, double ours, double theirs, double goal, const char* unit)
{
    const double ratio = ours > 0 && theirs > 0 ? ours / theirs : -1;
    char goalText[16];
    std::snprintf(goalText, sizeof goalText, "<= %.2f", goal);
    std::printf("%-40s %12.3f%s %12.3f%s %8.2f %10s\n", measure, ours, unit, theirs, unit, ratio, goalText);
    return ratio > 0 && ratio <= goal;
}

} // namespace

int main()
{
    testkit::TempDir dir;
    bool ok = true;

    const double small = CatalogUsPerEntry(dir, 1000);
    const double large = CatalogUsPerEntry(dir, 10000);
    // Here the small catalog takes the place of the rival. Linear opening gives a ratio near 1,
    // while quadratic opening would give about 10, so 2.0 tells them apart with room for noise.
    ok &= Row("photolay: catalog per entry, 10k vs 1k", large, small, 2.0, "us");
    const double smallLayout = LayoutUsPerEntry(dir, 1000);
    const double largeLayout = LayoutUsPerEntry(dir, 10000);
    ok &= Row("photolay: layout per entry, 10k vs 1k", largeLayout, smallLayout, 2.0, "us");

    // The picture: a 1536 x 1024 gradient with noise, so that the dither has work in every cell.
    const std::string bmp = dir.File("big.bmp");
    const auto made = testkit::RunJudge("convert -size 1536x1024 gradient:red-blue -attenuate 0.3 +noise uniform "
                                        "-type truecolor bmp3:"
        + testkit::Quote(testkit::HostPath(bmp)));
    if (made.exitCode != 0) {
        std::printf("cannot make the picture: %s\n", made.output.c_str());
        return 1;
    }
    const std::string file = testkit::ReadFile(bmp);
    // Skips the 14-byte BITMAPFILEHEADER; the info header and the pixels after it form the packed
    // DIB, which is checked before anything is timed.
    const pictures::Bytes dib(file.begin() + 14, file.end());
    if (!pictures::CheckPackedDib(dib.data(), dib.size())) {
        std::printf("ImageMagick's picture is not a packed DIB\n");
        return 1;
    }
    // The target is allocated once, outside the timing, and overwritten by each run. Its height
    // keeps the proportions: 1024 x 1024 / 1536 is 682.67, rounded to 683.
    pictures::Bytes screen = pictures::MakeBlankDib(1024, 683, 24);
    const double scale = MedianMs(51, [&] { pictures::StretchInto(screen, dib.data(), dib.size()); });
    // The exclamation mark makes ImageMagick use exactly this size instead of fitting the picture
    // within it, so both sides produce the same number of pixels.
    const double imScale = ImageMagickMs(testkit::HostPath(bmp), "-sample 1024x683!");
    ok &= Row("photolay: scale 1536x1024 to 1024x683", scale, imScale, 1.0, "ms");

    // Collects the result sizes and is tested in the exit code, so the dithering cannot be
    // optimised away as unused.
    std::size_t sink = 0;
    const double dither = MedianMs(21, [&] { sink += pictures::DitherTo236(dib.data(), dib.size()).size(); });
    const double imDither = ImageMagickMs(testkit::HostPath(bmp), "-ordered-dither o8x8,6");
    ok &= Row("photolay: dither 1536x1024 to 236 colours", dither, imDither, 1.0, "ms");
    return ok && sink != 0 ? 0 : 1;
}
