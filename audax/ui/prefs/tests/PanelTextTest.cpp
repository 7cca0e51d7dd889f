// The file panel's number and duration texts.
#include "WavePreview.h"

#include <gtest/gtest.h>

// 1002003 shows that inner groups keep their zeros, and 4294967295 is the largest 32-bit unsigned
// value.
TEST(PanelText, ThousandsAreGroupedWithLeadingZeros)
{
    const std::pair<unsigned, const char*> cases[]
        = {{0, "0"}, {7, "7"}, {999, "999"}, {8000, "8,000"}, {22050, "22,050"}, {44100, "44,100"},
            {1000000, "1,000,000"}, {1002003, "1,002,003"}, {4294967295u, "4,294,967,295"}};
    for (const auto& [number, text] : cases)
        EXPECT_STREQ(FormatThousands(number), text) << number;
}

TEST(PanelText, DurationHasTwoDecimalsAndNoLeadingZero)
{
    // Rounding can carry into the whole part: 0.996 becomes 1.00, while 3600.004 rounds down.
    // Below one second the zero before the point is dropped.
    const std::pair<double, const char*> cases[] = {{0.5, ".50"}, {2.5, "2.50"}, {61.2, "61.20"}, {0.05, ".05"},
        {0.0, ".00"}, {0.996, "1.00"}, {3600.004, "3600.00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_STREQ(FormatDuration(seconds), text) << seconds;
}
