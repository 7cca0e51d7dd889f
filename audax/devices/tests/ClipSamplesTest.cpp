// The clipboard record is followed only to a live view of this process that owns the clipboard.
#include "devices/ClipSamples.h"

#include <gtest/gtest.h>

namespace {
// CClipSources takes the view type as a template parameter, so a plain struct is enough and no
// real window is needed.
struct View {
    int id;
};
} // namespace

TEST(ClipSamples, NamesOnlyALiveViewWhoseWindowOwnsTheClipboard)
{
    View a {1}, b {2};
    HWND windowA = reinterpret_cast<HWND>(0x1010), windowB = reinterpret_cast<HWND>(0x2020);
    CClipSources<View> sources;
    sources.Add(&a, windowA);
    sources.Add(&b, windowB);
    const ClipSamplesRecord copied = CClipSources<View>::Record(&a, 30000, 40000);
    ClipSamplesRecord foreign = copied;
    // Only the view field changes, so the frames and size stay acceptable and the unknown pointer
    // is the sole reason for a refusal.
    foreign.view ^= 0x5A5A0; // a pointer another instance wrote

    // 20 bytes is the smallest accepted size: 19 finds nothing, while 32 is taken with the extra
    // bytes ignored.
    struct Case {
        const char* name;
        const ClipSamplesRecord* data;
        size_t size;
        HWND owner;
        const View* found;
    } cases[] = {
        {"whole, owned by the copying view", &copied, 20, windowA, &a},
        {"a longer block of data", &copied, 32, windowA, &a},
        {"short", &copied, 19, windowA, nullptr},
        {"no data", nullptr, 20, windowA, nullptr},
        {"another view owns the clipboard", &copied, 20, windowB, nullptr},
        {"no owner", &copied, 20, nullptr, nullptr},
        {"another process's view", &foreign, 20, windowA, nullptr},
    };
    for (const Case& c : cases) {
        ClipSamplesRecord record {};
        EXPECT_EQ(sources.Find(c.data, c.size, c.owner, &record), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(record.firstFrame, 30000u) << c.name;
            EXPECT_EQ(record.lastFrame, 40000u) << c.name;
        }
    }
    // The same record, size and owner found the view in the first case, so only the removal can
    // turn the answer to null.
    sources.Remove(&a);
    ClipSamplesRecord record {};
    EXPECT_EQ(sources.Find(&copied, 20, windowA, &record), nullptr) << "the view was closed";
}
